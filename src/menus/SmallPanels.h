// Two small panels: the buttons to the maker's social pages, and the build's version.
#pragma once

#include "engine/Component.h"

namespace eng {
class TextLabel;
}

namespace Lyren {

class SocialButtons : public eng::Component {
  public:
    void OpenTwitch();
    void OpenTwitter();
    void OpenYoutube();
    void OpenDiscord();
    bool OnMessage(std::string_view method, const std::any& arg) override;
};

class VersionDisplay : public eng::Component {
  public:
    eng::TextLabel* text = nullptr;
    eng::TextLabel* textShadow = nullptr;
    void Start() override;
};

}  // namespace Lyren
