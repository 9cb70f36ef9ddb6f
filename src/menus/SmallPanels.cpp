#include "menus/SmallPanels.h"

#include "engine/Services.h"
#include "engine/ui/TextLabel.h"
#include "menus/Links.h"

namespace Lyren {

// A live-streaming channel, a microblog, a video channel and a chat-server invitation.
void SocialButtons::OpenTwitch() {
    Links::Open("stream");
}
void SocialButtons::OpenTwitter() {
    Links::Open("microblog");
}
void SocialButtons::OpenYoutube() {
    Links::Open("video");
}
void SocialButtons::OpenDiscord() {
    Links::Open("chat");
}

bool SocialButtons::OnMessage(std::string_view m, const std::any&) {
    if (m == "OpenTwitch")
        OpenTwitch();
    else if (m == "OpenTwitter")
        OpenTwitter();
    else if (m == "OpenYoutube")
        OpenYoutube();
    else if (m == "OpenDiscord")
        OpenDiscord();
    else
        return false;
    return true;
}

void VersionDisplay::Start() {
    const std::string v = "v" + eng::Application::version();
    if (text) text->text = v;
    if (textShadow) textShadow->text = v;
}

}  // namespace Lyren
