// The archer's two looks: what a switch changes, what it leaves playing, and the clone that
// mirrors her picture. Built from the game's own content, so Bram's sheets are checked too.
#include <algorithm>

#include "ArcherFixture.h"
#include "archer/ArcherContent.h"
#include "archer/Bow.h"
#include "archer/DyeHandler.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "archer/LyrenClone.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/Sheet.h"

namespace archer_test {
namespace {

using Lyren::LyrenAppearanceSwitcher;

// Puts the archer and the switcher that ArcherContent builds on one ledge, then switches looks and
// reads the result from her sheet fields, her animator, her bow and her sprite renderer. Each test
// calls Build first, as the pointers are null until then, and steps the frames itself, because a
// switch changes some things inside the call and others only once a frame has run. Sheets and
// materials are mostly compared by pointer: what counts is which one is in use.
struct Looks : World {
    Archer* archer = nullptr;
    LyrenAppearanceSwitcher* looks = nullptr;
    SurfaceContact* ground = nullptr;

    // The game's archer and switcher on a ledge at the origin; nothing has run a frame yet.
    void Build() {
        Hub();
        ground = Surface({0, 0}, {Dir::Up}, true);
        eng::Object* o = Lyren::ArcherContent::BuildArcher(e);
        archer = o->GetComponent<Archer>();
        archer->SetContact(ground);
        hub->archer = archer;
        looks = Lyren::ArcherContent::BuildAppearanceSwitcher(e);
    }
    const Vanta::Sheet* Playing() const { return archer->animator->mySheet; }
    eng::SpriteRenderer* Sprite() const { return archer->animator->spriteRenderer; }
};

TEST_F(Looks, BramsSheetsMatchLyrensFrameForFrame) {
    Build();
    const std::pair<const Vanta::Sheet*, const Vanta::Sheet*> pairs[] = {
        {looks->lyrenIdle, looks->bramIdle},
        {looks->lyrenJump, looks->bramJump},
        {looks->lyrenLand, looks->bramLand},
        {looks->lyrenPull, looks->bramPull}};
    for (auto [own, other] : pairs) {
        ASSERT_TRUE(own && other);
        SCOPED_TRACE(other->name);
        // Without this, a look that listed her own sheet twice would pass the comparisons below by
        // matching itself.
        EXPECT_NE(own, other);
        ASSERT_EQ(own->FrameCount(), other->FrameCount());
        // Stops the test on a mismatch, because the loop below indexes both lists by the length of
        // hers.
        ASSERT_EQ(own->spriteList.size(), other->spriteList.size());
        for (size_t i = 0; i < own->spriteList.size(); ++i) {
            EXPECT_EQ(own->spriteList[i]->rect.width, other->spriteList[i]->rect.width) << i;
            EXPECT_EQ(own->spriteList[i]->rect.height, other->spriteList[i]->rect.height) << i;
            EXPECT_EQ(own->spriteList[i]->pivot, other->spriteList[i]->pivot) << i;
        }
        // Only the number of properties has to agree; what they hold is not compared.
        EXPECT_EQ(own->propertiesList.size(), other->propertiesList.size());
    }
    ASSERT_TRUE(looks->lyrenMaterial && looks->bramMaterial);
    // If the two offsets were equal, the bow checks in the next test could not tell a switch from
    // no switch.
    EXPECT_NE(looks->bowOffset, looks->lyrenBowOffset);
}

TEST_F(Looks, ASwitchChangesEverySheetTheMaterialAndTheBowRestAndBack) {
    Build();
    // Her own first frame dyes her, so it has to be over before the blue is put on by hand.
    Frames(2);
    archer->cloakDye->current = archer->cloakDye->blue;
    archer->cloakDye->ApplyColour();
    // Read from the bow itself before the switch, so the way back is measured against the rest she
    // really had.
    const eng::Vec2 ownRest = archer->bow->offset;

    looks->AppearAsBram();
    // No frame runs between the switch and the checks down to the bow's position, so the call
    // itself must have made these changes. The sheet being played is the exception and is read
    // after a frame.
    EXPECT_EQ(archer->s_idle, looks->bramIdle);
    EXPECT_EQ(archer->s_jump, looks->bramJump);
    EXPECT_EQ(archer->s_land, looks->bramLand);
    EXPECT_EQ(archer->s_pull, looks->bramPull);
    EXPECT_EQ(Sprite()->material, looks->bramMaterial);
    EXPECT_EQ(archer->bow->offset, looks->bowOffset);
    EXPECT_EQ(Vec2(archer->bow->object->localPosition), looks->bowOffset) << "a resting bow moves";
    Frames();
    EXPECT_EQ(Playing(), looks->bramIdle) << "the resting archer shows Bram from the next frame";

    archer->cloakDye->SetNewColour(Lyren::CloakColour::green);  // dyed while Bram shows
    EXPECT_EQ(Sprite()->material, looks->bramMaterial) << "the dye is not Bram's";

    looks->AppearAsLyren();
    EXPECT_EQ(archer->s_idle, looks->lyrenIdle);
    EXPECT_EQ(archer->s_jump, looks->lyrenJump);
    EXPECT_EQ(archer->s_land, looks->lyrenLand);
    EXPECT_EQ(archer->s_pull, looks->lyrenPull);
    EXPECT_EQ(archer->bow->offset, ownRest);
    EXPECT_EQ(Vec2(archer->bow->object->localPosition), ownRest);
    ASSERT_TRUE(Sprite()->material);
    EXPECT_NE(Sprite()->material, looks->lyrenMaterial) << "the shared material stays undyed";
    EXPECT_EQ(Sprite()->material->paletteKeys, looks->lyrenMaterial->paletteKeys);
    // Blue was on her cloak before the switch, so restoring the colour she left with would not be
    // enough here.
    EXPECT_EQ(Sprite()->material->GetColor("_c0"), archer->cloakDye->green.colours[0])
        << "her cloak comes back in the colour chosen meanwhile";
    Frames();
    EXPECT_EQ(Playing(), looks->lyrenIdle);
}

// The story shows Bram before anyone's first frame, the archer's own included, which dyes her.
TEST_F(Looks, BramShownBeforeTheFirstFrameStaysAfterIt) {
    Build();
    looks->AppearAsBram();
    Frames(3);
    EXPECT_EQ(Sprite()->material, looks->bramMaterial);
    EXPECT_EQ(Playing(), looks->bramIdle);
}

TEST_F(Looks, AFlightPlaysItsSheetOnAndTheLandingIsTheNewLooks) {
    Build();
    auto* grass = Surface({0, 0.6f}, {Dir::Up}, true, 0.12f, 0.05f);
    Frames(3);
    Jump({0, -0.9f});  // straight up past the tuft, caught by it falling
    Frames(3);
    ASSERT_TRUE(archer->isInFlight());
    ASSERT_EQ(Playing(), looks->lyrenJump);
    looks->AppearAsBram();
    // The limit of 300 frames turns a flight that never lands into a failed assertion below
    // instead of an endless loop.
    for (int i = 0; i < 300 && archer->isInFlight(); ++i) {
        Frames();
        // Asked again after the frame, because the frame that lands her may already show the
        // landing sheet.
        if (archer->isInFlight()) {
            ASSERT_EQ(Playing(), looks->lyrenJump) << "in flight " << i;
        }
    }
    ASSERT_FALSE(archer->isInFlight());
    EXPECT_EQ(archer->contact(), grass);
    EXPECT_EQ(Playing(), looks->bramLand);
    // Ends as soon as another sheet plays, or after 100 frames. A landing that never finished
    // would leave bramLand playing and fail the next check.
    for (int i = 0; i < 100 && Playing() == looks->bramLand; ++i) Frames();
    EXPECT_EQ(Playing(), looks->bramIdle) << "and the landing leads into Bram at rest";
}

TEST_F(Looks, TheCloneShowsHerPictureWhereSheIsAndFlipsWithHerWhileSheAims) {
    Build();
    eng::Object* c = e.CreateObject("Clone");
    auto* clone = c->AddComponent<Lyren::LyrenClone>();
    clone->renderer = c->AddComponent<eng::SpriteRenderer>();
    looks->AppearAsBram();
    Frames(3);
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        const eng::Object* her = archer->renderer->object;
        EXPECT_EQ(clone->renderer->sprite, archer->renderer->sprite);
        EXPECT_EQ(Vec2(c->position()), Vec2(her->position()));
        // Only the sign of her x scale carries over: at -0.8 the clone would have to stand at
        // exactly (-1, 1, 1).
        EXPECT_EQ(c->localScale, eng::Vec3(her->localScale.x < 0 ? -1.f : 1.f, 1, 1));
    };
    same("at rest");
    const Vec2 from{0.5f, 0.5f};
    input->SimulateDown(from);
    // Zero matches neither 1 nor -1, so the first drag passes the turn check whichever way she
    // faces. The drags then go right and left again, and each must flip the scale of the one
    // before.
    float facing = 0;
    for (float dx : {-0.4f, 0.4f, -0.4f}) {
        input->SimulateDrag(from + Vec2(dx, -0.3f));
        Frames();
        const auto& aiming = looks->bramPull->spriteList;
        // Any frame of the sheet will do, since the frame shown depends on the aim.
        EXPECT_NE(std::find(aiming.begin(), aiming.end(), clone->renderer->sprite), aiming.end())
            << "an aiming frame set on her renderer";
        EXPECT_NE(c->localScale.x, facing) << "it turns as she does";
        facing = c->localScale.x;
        same("aiming");
    }
}

}  // namespace
}  // namespace archer_test
