#include "engine/Paths.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
std::string& DataOverride() {
    static std::string s;
    return s;
}
std::string& AssetsOverride() {
    static std::string s;
    return s;
}
}  // namespace

void Paths::SetDataDirOverride(std::string dir) {
    DataOverride() = std::move(dir);
}
void Paths::SetAssetsDirOverride(std::string dir) {
    AssetsOverride() = std::move(dir);
}

std::string Paths::DataDir() {
    std::string dir;
    if (!DataOverride().empty()) {
        dir = DataOverride();
    } else if (const char* env = std::getenv("LYREN_DATA_DIR"); env && *env) {
        dir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::string(xdg) + "/lyren";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::string(home) + "/.local/share/lyren";
    } else {
        dir = "./lyren-data";
    }
    CreateDirectories(dir);
    return dir;
}

std::string Paths::AssetsDir() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    if (const char* env = std::getenv("LYREN_ASSETS"); env && *env) return env;
    // Installed layout: <prefix>/bin/lyren and <prefix>/share/lyren/assets; build tree: beside the
    // exe.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p :
             {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share/lyren/assets"})
            if (fs::is_directory(p / "sheets", ec) || fs::is_directory(p / "tuning", ec))
                return p.string();
    }
    return LYREN_SOURCE_ASSETS;
}

bool Paths::CreateDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        LogErrorF("Couldn't create the folder {}: {}", dir, ec.message());
        return false;
    }
    return true;
}

bool Paths::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> Paths::List(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Paths::ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace eng
