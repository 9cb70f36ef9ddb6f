// What terrain is built from, read from assets/tiles/terrain.json: the object templates of
// grass tufts, ivy and ground colliders, the writer's tuning, and builders for the tile map and
// for a screen writer with its three pools and its composite collider — what a scene places to
// get working terrain.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "archer/SurfaceContact.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {
class Tilemap;
}

namespace Lyren {

class Environment;
class ScreenWriter;
class Wind;

namespace TerrainContent {

// The name of the ground collider's template.
inline constexpr const char* kColliderTemplate = "ground collider";

// A grass tuft or an ivy: a contact drawn with one sheet.
struct ContactLook {
    float radius = 0.1f;
    eng::Vec2 offset, anchor;
    std::vector<SurfaceContact::Direction> directions;
    bool snapX = false, snapY = false;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    float swaySpeed = 5;  // grass only
};

struct Tuning {
    int framesToLoad = 120;
    eng::Vec2 grassOffset{0.08f, -0.03f}, ivyOffset{-0.04f, 0.08f}, colliderOffset{0.08f, 0.08f};
    eng::Vec2 trinketOffset{0.08f, 0.1f}, creatureOffset{0.08f, 0.15f}, cageOffset{0.08f, 0.4f};
    std::string windowTile = "window", solutionTile = "solution";
    std::string mapSortingLayer = "Default";
    int mapSortingOrder = 0;
    int grassPool = 200, ivyPool = 200, colliderPool = 300;
    eng::Vec2 groundSize{0.16f, 0.16f};
    eng::PhysicsMaterial2D groundMaterial;
    ContactLook grass, ivy;
    // Template name → its kind ("grass" or "ivy") and sheet (a path for Vanta::Sheets::Get).
    struct Template {
        std::string kind, sheet;
    };
    std::map<std::string, Template> templates;
};

// Read once; a missing or malformed file or field is reported and its default kept.
const Tuning& GetTuning();

// Registers the ground collider's template and every grass and ivy template of the tuning.
void RegisterTemplates(eng::Engine& e);

// A tile map drawn with the tuning's sorting, for the writers of a scene to share.
eng::Tilemap* BuildMap(eng::Engine& e, eng::Object* parent = nullptr);

// A writer as a child of `parent` (normally the map's object, so that the writer's local
// position is in the map's cell space), with its pools, its terrain node ("Terrain": layer
// "Collider", tag "LevelCollider", a static body and the composite collider), the marker tiles
// and the tuning. Templates must be registered first.
ScreenWriter* BuildScreenWriter(eng::Engine& e, eng::Object* parent, eng::Tilemap* map,
                                const Environment* environment, Wind* wind,
                                const std::string& name = "ScreenWriter");

}  // namespace TerrainContent
}  // namespace Lyren
