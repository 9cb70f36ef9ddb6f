// The cloak dyes on the archer: each colour's five shades reach her material, every setting is
// saved, a number outside the seven shows red and is kept as given, and the saved colour is on
// from the start.
#include "ItemsScene.h"
#include "engine/render/SpriteRenderer.h"
#include "progress/records/SaveFile.h"

using namespace Lyren;

TEST_F(ItemsScene, EachColourRecoloursTheCloaksOwnMaterialAndIsSavedAtOnce) {
    Load();
    DyeHandler& cloak = *Cloak();
    auto* renderer = cloak.object->GetComponent<eng::SpriteRenderer>();
    ASSERT_EQ(renderer->material, cloak.material) << "the archer draws with the handler's copy";
    const std::string save = GameSystem::GetSavePath() + SaveFile::kFileName;
    struct Case {
        int number;
        const Dye* shown;
    } cases[] = {{0, &cloak.red},    {1, &cloak.blue},   {2, &cloak.green},
                 {3, &cloak.yellow}, {4, &cloak.purple}, {5, &cloak.white},
                 {6, &cloak.black},  {9, &cloak.red},    {-1, &cloak.red}};
    for (const Case& c : cases) {
        cloak.SetNewColour(DyeHandler::Colour(c.number));
        ASSERT_EQ(cloak.current.colours.size(), c.shown->colours.size()) << c.number;
        for (int i = 0; i < DyeHandler::kShades; ++i)
            EXPECT_EQ(cloak.material->GetColor(eng::Material::PaletteProperty(size_t(i))),
                      c.shown->colours[size_t(i)])
                << c.number << " shade " << i;
        auto onDisk = SaveFile::Read(save);
        ASSERT_TRUE(onDisk.ok()) << c.number;
        EXPECT_EQ(int(onDisk.value().cloakColour), c.number);
    }
    // The seven are seven different looks.
    EXPECT_NE(cloak.blue.colours, cloak.red.colours);
    EXPECT_NE(cloak.black.colours, cloak.white.colours);
}

TEST_F(ItemsScene, TheSavedColourIsOnTheCloakFromTheStart) {
    {
        e.LoadSceneNow(Scenes::kPractice);
        Frames(1);
        sys().saveData.cloakColour = CloakColour::green;
        GameSystem::Save();
    }
    e.LoadSceneNow(Scenes::kPractice);
    Frames(2);
    EXPECT_EQ(Cloak()->material->GetColor("_c2"), Cloak()->green.colours[2]);
}
