/*
 * Builds the library page: the hub, the camera, a caption, a back button, and a
 * LibrarySceneManager with the function that makes its thumbnails. No thumbnail is made while the
 * page itself is laid out; the function builds one per call and takes its grid place from the
 * number the manager already holds. Layout values are read through Field, so a missing key falls
 * back on its own and the page is still complete.
 */
#include "scenes/Library.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "editor/EditorLink.h"
#include "engine/Camera.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "frame/Display.h"
#include "frame/hub/GameSystem.h"
#include "scenes/Content.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "tweens/GlobalAnimator.h"
#include "tweens/feedback/ButtonFeedback.h"
#include "world/LibrarySceneManager.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenThumb.h"

namespace Lyren {

namespace {
const char* kFile = "ui/library.json";

// Starts as an empty object because value() throws on a null one; with no file to read, Field can
// then still hand out its fallbacks.
nlohmann::json ReadLayout() {
    nlohmann::json j = nlohmann::json::object();
    eng::ReadJsonAsset(kFile, j, "screen library layout");
    return j;
}

// A missing key gives the fallback silently, a wrong type gives it with a log line. T follows the
// fallback, so 5 reads an int and 2.f a float; text fields name std::string themselves, since a
// literal would make T a const char*.
template <class T>
T Field(const nlohmann::json& j, const char* key, T fallback) {
    try {
        return j.value(key, fallback);
    } catch (const nlohmann::json::exception&) {
        eng::LogErrorF("{}: '{}' has the wrong type", kFile, key);
        return fallback;
    }
}

}  // namespace

void BuildLibraryScene(eng::Engine& e) {
    Scenes::BuildHub(e);
    const nlohmann::json j = ReadLayout();
    eng::Rgba bg = eng::Rgba::black();
    eng::Rgba::FromHex(Field<std::string>(j, "background", "#25203a").c_str(), bg);
    Scenes::BuildMainCamera(e, bg);
    e.CreateObject("Global Animator")->AddComponent<GlobalAnimator>();

    eng::Object* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::Object* caption = e.CreateObject("Caption", canvas);
    caption->AddComponent<eng::RectTransform>()->Place({0.5f, 1}, {180, 24}, {0, -12});
    auto* label =
        caption->AddComponent<eng::TextLabel>(Field<std::string>(j, "caption", "Screens"));
    label->size = 2;
    label->alignment = {eng::HAlign::Center, eng::VAlign::Middle};

    eng::Object* back = e.CreateObject("Back", canvas);
    back->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, {60, 14}, {0, 8});
    back->AddComponent<eng::TextLabel>(Field<std::string>(j, "back", "Back"))->alignment = {
        eng::HAlign::Center, eng::VAlign::Middle};
    // A label takes no presses: the button's whole box does, through a clear image.
    back->AddComponent<eng::UIImage>()->color = {0, 0, 0, 0};
    auto* backButton = back->AddComponent<eng::Button>();
    // The system is looked up when the button is pressed, not when the scene is built, so nothing
    // stale is held and a press without a system does nothing.
    backButton->onClick.AddListener(back, [] {
        if (GameSystem::system) GameSystem::system->LoadTitleScene();
    });
    ButtonFeedback::Attach(backButton, ButtonFeedback::ButtonType::back);

    eng::Object* page = e.CreateObject("Screens Page", canvas);
    page->AddComponent<eng::RectTransform>()->Stretch();

    // At least 1, as the thumbnail function divides by it to find the row and column.
    const int columns = std::max(1, Field(j, "columns", 5));
    // At least 1, so a thumbnail is never laid out smaller than Screen::w by Screen::h.
    const float scale = std::max(1.f, Field(j, "scale", 2.f));
    const float spacing = Field(j, "spacing", 10.f), top = Field(j, "top", 44.f);
    const eng::Vec2 size{Screen::w * scale, Screen::h * scale};
    auto* manager = e.CreateObject("Library")->AddComponent<LibrarySceneManager>();
    manager->screensPage = page;
    // Each new thumbnail takes the next place of the grid, row by row from the top.
    eng::Rgba damagedColour{0.55f, 0.18f, 0.18f, 1};
    eng::Rgba::FromHex(Field<std::string>(j, "damagedColour", "#8c2f2f").c_str(), damagedColour);
    const std::string damagedText = Field<std::string>(j, "damaged", "Damaged");
    // The layout values are captured by copy because the function outlives this call, and
    // references to these locals would dangle.
    manager->screenThumb = [manager, columns, size, spacing, top, damagedColour, damagedText](
                               eng::Engine& en, eng::Object* parent) {
        // The manager has to add each finished thumbnail to `thumbs` before asking for the next,
        // or two of them would get the same place.
        const int i = int(manager->thumbs.size());
        const float rowWidth = float(columns) * size.x + float(columns - 1) * spacing;
        eng::Object* o = en.CreateObject("Screen Thumb", parent);
        // The row is centred on the page. With 5 columns, a width of 40 and a spacing of 10,
        // rowWidth is 240 and the first x is -120 + 20 = -100. Thumbnail 7 falls in column 7 % 5 =
        // 2 and row 7 / 5 = 1, so its x is -100 + 2 * 50 = 0 and it lies one height plus spacing
        // below the first row.
        o->AddComponent<eng::RectTransform>()->Place(
            {0.5f, 1}, size,
            {-rowWidth / 2 + size.x / 2 + float(i % columns) * (size.x + spacing),
             -top - float(i / columns) * (size.y + spacing)});
        auto* thumb = o->AddComponent<ScreenThumb>();
        thumb->renderer = o->AddComponent<eng::UIImage>();
        // A file that can't be read is marked, and its link opens nothing.
        eng::Object* mark = en.CreateObject("Damaged", o);
        mark->AddComponent<eng::RectTransform>()->Stretch();
        auto* cover = mark->AddComponent<eng::UIImage>();
        cover->color = damagedColour;
        // The cover stretches over the whole thumbnail, so it lets presses through to the button
        // on the object beneath.
        cover->raycastTarget = false;
        eng::Object* text = en.CreateObject("Label", mark);
        // Wider than the thumbnail by one spacing, so the text may reach half a spacing into the
        // gap on either side.
        text->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {size.x + spacing, 14});
        text->AddComponent<eng::TextLabel>(damagedText)->alignment = {eng::HAlign::Center,
                                                                      eng::VAlign::Middle};
        // Hidden at first; the thumbnail gets the mark through damagedMark, to be shown when its
        // file turns out to be damaged.
        mark->SetActive(false);
        thumb->damagedMark = mark;
        auto* link = o->AddComponent<EditorLink>();
        link->scene = Scenes::kEditor;
        link->thumb = thumb;
        link->button = o->AddComponent<eng::Button>();
        ButtonFeedback::Attach(link->button, ButtonFeedback::ButtonType::forward);
        return o;
    };
    // Told when the folder holds nothing, so an empty page isn't mistaken for a failure.
    if (eng::Paths::List(ScreenSaveLoader::GetAssetPath(), "*.dat").empty()) {
        // Decided once, while the scene is built, and put on the canvas itself, not among the
        // thumbnails on the page.
        eng::Object* none = e.CreateObject("Empty", canvas);
        none->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {170, 14});
        none->AddComponent<eng::TextLabel>(Field<std::string>(j, "empty", ""))->alignment = {
            eng::HAlign::Center, eng::VAlign::Middle};
    }
}

}  // namespace Lyren
