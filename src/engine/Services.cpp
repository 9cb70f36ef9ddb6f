#include "engine/Services.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace eng {

int Application::targetFrameRate = 60;
int Application::vSyncCount = 1;
bool Application::allowPortrait = true, Application::allowPortraitUpsideDown = true;
bool Application::allowLandscapeLeft = false, Application::allowLandscapeRight = false;
bool Application::autoRotate = true;
bool Application::isDesktop = true;

std::string Analytics::FilePath() {
    return Paths::DataDir() + "/analytics.jsonl";
}

void Analytics::CustomEvent(const std::string& name, const nlohmann::json& params) {
    nlohmann::json line{{"event", name}, {"params", params}};
    if (Engine::HasCurrent()) line["time"] = Engine::Current().time.unscaledTime;
    std::ofstream f(FilePath(), std::ios::app);
    if (!f) {
        LogWarningF("Couldn't write analytics to {}", FilePath());
        return;
    }
    f << line.dump() << "\n";
}

std::string Application::version() {
    return LYREN_VERSION;
}

namespace {
std::unique_ptr<WebAddressService>& Service() {
    static std::unique_ptr<WebAddressService> s = std::make_unique<LoggedWebAddresses>();
    return s;
}
}  // namespace

void Application::SetWebAddressService(std::unique_ptr<WebAddressService> service) {
    Service() = service ? std::move(service) : std::make_unique<LoggedWebAddresses>();
}

bool Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        LogWarningF("Refusing to open '{}': only web addresses are opened", url);
        return false;
    }
    Service()->Open(url);
    return true;
}

void LoggedWebAddresses::Open(const std::string& url) {
    LogInfoF("Would open {}", url);
}

void BrowserWebAddresses::Open(const std::string& url) {
    if (std::getenv("LYREN_NO_BROWSER")) {
        LogInfoF("Would open {}", url);
        return;
    }
    LogInfoF("Opening {}", url);
    pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        // Detach so the browser outlives nothing of ours; the address is one argument, never a
        // shell word.
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace eng
