// Small platform services: analytics (JSON lines in the data directory), opening a web
// address, the version string, the frame-rate and orientation requests.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Analytics {
  public:
    // One line {"event": name, "params": {...}, "time": unscaled seconds} appended to
    // <data>/analytics.jsonl.
    static void CustomEvent(const std::string& name,
                            const nlohmann::json& params = nlohmann::json::object());
    static std::string FilePath();
};

// Where web addresses that pass the check go. The default only logs them, so headless runs and
// tests never start a browser; the desktop window installs the browser.
class WebAddressService {
  public:
    virtual ~WebAddressService() = default;
    virtual void Open(const std::string& url) = 0;
};

class LoggedWebAddresses : public WebAddressService {
  public:
    void Open(const std::string& url) override;
};

// Hands the address to the desktop's opener as one argument, never through a shell.
class BrowserWebAddresses : public WebAddressService {
  public:
    void Open(const std::string& url) override;
};

class Application {
  public:
    static std::string version();
    static std::string platform() { return "Linux"; }
    // Opens http(s) addresses in the desktop's browser without a shell; others are refused.
    static bool OpenURL(const std::string& url);
    // Null puts the logging service back.
    static void SetWebAddressService(std::unique_ptr<WebAddressService> service);
    // Requests the platform honours when it can (a desktop window ignores orientation).
    static int targetFrameRate;
    static int vSyncCount;
    static bool allowPortrait, allowPortraitUpsideDown, allowLandscapeLeft, allowLandscapeRight;
    static bool autoRotate;
    static bool isDesktop;  // true in the desktop player (the Escape key quits)
};

}  // namespace eng
