// Where files live: the per-user data directory (XDG; --data-dir or LYREN_DATA_DIR override it)
// and the assets folder. Directory creation and listing by pattern.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Paths {
  public:
    static std::string DataDir();  // created on first use
    static void SetDataDirOverride(std::string dir);
    static std::string AssetsDir();
    static void SetAssetsDirOverride(std::string dir);
    static std::string Asset(const std::string& relative) { return AssetsDir() + "/" + relative; }

    static bool CreateDirectories(const std::string& dir);  // logs and returns false on failure
    static bool Exists(const std::string& path);
    // Files (not folders) in `dir` whose names match the shell pattern `pattern` ("screen *.dat"),
    // sorted by name. A missing folder gives an empty list.
    static std::vector<std::string> List(const std::string& dir, const std::string& pattern);
    static bool ReadFile(const std::string& path, std::string& out);  // false when unreadable
};

}  // namespace eng
