// A debug stub kept in scenes for quick checks from buttons.
#pragma once

#include "engine/Component.h"
#include "engine/Log.h"

namespace eng {
class TextLabel;
}

namespace Lyren {

class DeveloperDebug : public eng::Component {
  public:
    eng::TextLabel* text = nullptr;
    float movingAvgRate = 0;
    void DoDebug() { eng::LogInfo("DBUG"); }
    bool OnMessage(std::string_view m, const std::any&) override {
        if (m != "DoDebug") return false;
        DoDebug();
        return true;
    }
};

}  // namespace Lyren
