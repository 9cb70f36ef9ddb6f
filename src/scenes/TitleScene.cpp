/*
 * Builds the title scene's objects from a JSON layout and returns the TitleMenu that answers its
 * buttons. The hub is built first, then the camera, the menu with the scenes it can open, and a
 * canvas with the picture, a column of buttons and a version line. Each button sends the action
 * name from the file to the menu's OnMessage, so the file decides which buttons exist and the menu
 * what they can do.
 */
#include "scenes/TitleScene.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/hub/GameSystem.h"
#include "menus/TitleMenu.h"
#include "scenes/Content.h"
#include "scenes/MenuLayout.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/feedback/ButtonFeedback.h"

namespace Lyren {

TitleMenu* BuildTitleScene(eng::Engine& e) {
    Scenes::BuildHub(e);
    const Scenes::MenuLayout L("ui/title.json");
    Scenes::BuildMainCamera(e, L.Colour("background", eng::Rgba::black()));
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();

    auto* menu = e.CreateObject("Title Menu")->AddComponent<TitleMenu>();
    menu->gameScene.scenePath = Scenes::kGame;
    menu->worldSelect.scenePath = Scenes::kWorldSelect;
    menu->editorScene.scenePath = Scenes::kEditor;
    menu->settingsScene.scenePath = Scenes::kSettings;
    menu->aboutScene.scenePath = Scenes::kAbout;

    eng::Object* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    if (eng::SpritePtr picture = L.Picture("picture")) {
        eng::Object* o = e.CreateObject("Title Picture", canvas);
        o->AddComponent<eng::RectTransform>()->Stretch();
        o->AddComponent<eng::UIImage>(picture)->raycastTarget = false;
    }

    const Scenes::MenuLayout B = L.Section("button");
    eng::SpritePtr face = B.Picture("sprite");
    // The border is set on a copy, since the sheet's sprite may be in use elsewhere. All the
    // buttons share this one copy.
    std::shared_ptr<eng::Sprite> sliced = face ? std::make_shared<eng::Sprite>(*face) : nullptr;
    if (sliced) {
        int border = B.Get("border", 4);
        sliced->border = {border, border, border, border};
    }
    const eng::Vec2 size = B.Vec("size", {96, 18});
    const float spacing = B.Get("spacing", 5.f);
    // Measured downwards from the canvas's top edge, hence negative. With the default values the
    // buttons stand at -176, -199, -222 and so on, each 18 + 5 below the last.
    float y = -B.Get("top", 176.f);
    const eng::Rgba textColour = B.Colour("textColour", eng::Rgba::white());
    const nlohmann::json buttons = L.Get("buttons", nlohmann::json::array());
    for (const nlohmann::json& desc : buttons) {
        // An entry that isn't an object is read as an empty one, so it still takes up its place in
        // the column.
        const Scenes::MenuLayout D(desc.is_object() ? desc : nlohmann::json::object(), L.file);
        const std::string action = D.Text("action"), label = D.Text("label", action);
        eng::Object* o = e.CreateObject("Button " + label, canvas);
        o->AddComponent<eng::RectTransform>()->Place({0.5f, 1}, size, {0, y});
        auto* image = o->AddComponent<eng::UIImage>(sliced);
        image->type = eng::UIImage::Type::Sliced;
        auto* button = o->AddComponent<eng::Button>();
        // The action and file name are captured by value, because the locals they come from are
        // gone by the time of a press.
        button->onClick.AddListener(menu, [menu, action, file = L.file] {
            if (!menu->OnMessage(action, {}))
                eng::LogErrorF("{}: the title has no action '{}'", file, action);
        });
        // Stands when the entry names no kind.
        ButtonFeedback::ButtonType kind = ButtonFeedback::ButtonType::forward;
        if (std::string k = D.Text("kind"); !k.empty() && !ButtonFeedback::TypeFromName(k, kind))
            eng::LogErrorF("{}: '{}' is no button kind", L.file, k);
        ButtonFeedback::Attach(button, kind);
        eng::Object* text = e.CreateObject("Label", o);
        text->AddComponent<eng::RectTransform>()->Stretch();
        auto* t = text->AddComponent<eng::TextLabel>(label);
        t->alignment = {eng::HAlign::Center, eng::VAlign::Middle};
        t->color = textColour;
        y -= size.y + spacing;
    }

    if (std::string version = L.Text("version"); !version.empty()) {
        eng::Object* o = e.CreateObject("Version", canvas);
        o->AddComponent<eng::RectTransform>()->Place({1, 0}, {80, 10}, {-3, 3});
        auto* t = o->AddComponent<eng::TextLabel>(version);
        t->alignment = {eng::HAlign::Right, eng::VAlign::Lower};
        t->color = L.Colour("versionColour", eng::Rgba::white());
    }
    return menu;
}

}  // namespace Lyren
