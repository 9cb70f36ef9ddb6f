// The practice scene with its real hub, inventory, notification panel and item assets, on a data
// folder of the test's own; items are found in the library by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "archer/Archer.h"
#include "archer/DyeHandler.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/GameTime.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Inventory.h"
#include "items/InventoryItem.h"
#include "items/InventoryMenu.h"
#include "items/NewItemIndicator.h"
#include "items/Notification.h"
#include "items/records/ShopItem.h"
#include "scenes/Practice.h"
#include "scenes/Scenes.h"
#include "world/records/DataLibrary.h"

// A test calls Load() before using the helpers below, since most of them go through static
// pointers to the running hub and don't check for null. Save contents and the inventory's own
// lists are read separately: Held() asks the save, Entry() and Shown() the live entries.
struct ItemsScene : ::testing::Test {
    eng::Engine e;
    std::string dir;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/items-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test, so a rerun would otherwise start from the saves of
        // the last run.
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        Lyren::Scenes::Setup(e);
    }
    void TearDown() override {
        // Time effectors and the folder override are global and outlast the fixture, so both are
        // reset for the next test.
        Lyren::GameTime::ClearTimeEffectors();
        eng::Paths::SetDataDirOverride("");
    }
    void Load() {
        e.LoadSceneNow(Lyren::Scenes::kPractice);
        Frames(2);
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) e.Frame(dt);
    }
    // A full press takes two frames, one with the key down and one after its release, so game code
    // sees both states and 0.04 s pass.
    void Key(eng::Key k) {
        e.input.KeyDown(k);
        Frames(1);
        e.input.KeyUp(k);
        Frames(1);
    }

    static Lyren::GameSystem& sys() { return *Lyren::GameSystem::system; }
    static Lyren::GameEngine& hub() { return *Lyren::GameEngine::e; }
    static Lyren::Inventory& inventory() { return *hub().inventory; }
    static Lyren::Notification& panel() { return *hub().notification; }
    static Lyren::InventoryMenu& menu() {
        // Static helpers can't reach the fixture's engine member, so the engine is taken from the
        // inventory's object.
        return *inventory()
                    .object->engine()
                    .FindObject("Inventory Menu")
                    ->GetComponent<Lyren::InventoryMenu>();
    }
    static const Lyren::ShopItem& Item(const std::string& name) {
        for (const Lyren::ShopItem& i : sys().library->items)
            if (i.name == name) return i;
        // ADD_FAILURE marks the test failed but doesn't return. The static blank item gives
        // callers a valid reference to carry on with.
        ADD_FAILURE() << "no item " << name;
        static Lyren::ShopItem none;
        return none;
    }
    static int Held(const std::string& name) {
        return sys().saveData.inventory.Count(Item(name).GUID);
    }
    static void Give(const std::string& name, int n) {
        // Goes straight into the save's record, without a pickup in the scene.
        sys().saveData.inventory.AddItem(Item(name), n);
    }
    static Lyren::InventoryItem* Entry(const std::string& name) {
        for (Lyren::InventoryItem* i : inventory().allItems)
            if (i->item && i->item->name == name) return i;
        return nullptr;
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> out;
        // Names keep the order of heldItems, and each held entry must have its item set.
        for (Lyren::InventoryItem* i : inventory().heldItems) out.push_back(i->item->name);
        return out;
    }
    static Lyren::DyeHandler* Cloak() {
        return hub().archerObject->GetComponentInChildren<Lyren::DyeHandler>(true);
    }
    // Taps the panel and lets its closing animation play out on the real clock.
    void ClosePanel() {
        panel().OnClick();
        // 30 frames of 0.02 s give 0.6 s of game time.
        Frames(30);
    }
};
