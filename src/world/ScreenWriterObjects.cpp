// The objects that go with the terrain: ground colliders, grass tufts and ivy, taken from the
// writer's pools, registered by cell, and given back when a screen goes.
#include <algorithm>

#include "archer/ContactFoliage.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/ObjectPool.h"
#include "world/ScreenWriter.h"

namespace Lyren {

namespace {
constexpr eng::Vec2i kBelow{0, -1}, kLeftOf{-1, 0}, kRightOf{1, 0};
}  // namespace

eng::Vec3 ScreenWriter::S2W(eng::Vec2 screenPos) const {
    return (placing_.on ? placing_.writer : object->position()) +
           eng::Vec3(screenPos.x, screenPos.y, 0) * Block::size;
}

namespace {
bool Flat(const eng::Object* o) {
    for (; o; o = o->parent())
        if (o->localRotation != 0 || o->localScale.x != 1 || o->localScale.y != 1) return false;
    return true;
}
}  // namespace

void ScreenWriter::StartPlacing() {
    placing_ = {};
    placing_.writer = object->position();
    if (colliderContainer) {
        placing_.container = colliderContainer->position();
        placing_.flat = Flat(colliderContainer);
        for (const ObjectPool* pool : {colliderPool, grassPool, ivyPool})
            if (pool && !Flat(pool->object)) placing_.flat = false;
    }
    placing_.on = true;
}

void ScreenWriter::LoadPoolObjects() {
    if (!screen) return;
    const Screen& s = *screen;
    for (int i = 0; i < int(s.blocks.size()); ++i) {
        const Block& b = s.blocks[size_t(i)];
        if (b.pos.x < 0 || b.pos.x >= Screen::w || b.pos.y < 0 || b.pos.y >= Screen::h) continue;
        const eng::Vec3i cell{b.pos.x, b.pos.y, 0};
        if (b.kind == Block::Kind::empty) {
            const Block* below = s.GetNeighbourBlock(i, kBelow);
            if (!below || below->kind == Block::Kind::filled) SpawnGrass(cell);
        } else if (b.kind == Block::Kind::filled) {
            SpawnColliderAtTileIndex(cell);
            const Block* left = s.GetNeighbourBlock(i, kLeftOf);
            if (left && left->kind == Block::Kind::solution) SpawnIvy(cell, false);
            const Block* right = s.GetNeighbourBlock(i, kRightOf);
            if (right && right->kind == Block::Kind::solution) SpawnIvy(cell, true);
        }
    }
}

eng::Object* ScreenWriter::Place(ObjectPool* pool, const char* what,
                                 std::vector<eng::Object*>& list, CellRegistry& registry,
                                 eng::Vec3i cell, eng::Vec3 at) {
    if (!pool) {
        eng::LogErrorF("ScreenWriter '{}' has no pool for {}", object->name, what);
        return nullptr;
    }
    eng::Object* o = placing_.on && placing_.flat
                         ? pool->SpawnObjectLocal(colliderContainer, at - placing_.container)
                         : pool->SpawnObject(colliderContainer, at);
    if (!o) return nullptr;
    list.push_back(o);
    registry.TryAdd({cell.x, cell.y, 0}, o);
    return o;
}

eng::Object* ScreenWriter::SpawnColliderAtTileIndex(eng::Vec3i pos) {
    return Place(colliderPool, "colliders", colliderList, collidersByPos, pos,
                 S2W(eng::Vec2(float(pos.x), float(pos.y))) + colliderOffset);
}

eng::Object* ScreenWriter::SpawnColliderAtMapIndex(eng::Vec3i pos) {
    return SpawnColliderAtTileIndex(pos - mapOrigin());
}

eng::Object* ScreenWriter::SpawnGrass(eng::Vec3i pos) {
    eng::Object* o = Place(grassPool, "grass", grassList, grassByPos, pos,
                           S2W(eng::Vec2(float(pos.x), float(pos.y))) + grassOffset);
    // Without a wind of the writer's, a tuft keeps the scene's wind that it found when it started.
    if (o && wind)
        if (auto* foliage = o->GetComponentInChildren<ContactFoliage>(true)) foliage->wind = wind;
    return o;
}

eng::Object* ScreenWriter::SpawnIvy(eng::Vec3i pos, bool faceRight) {
    eng::Vec3 at = S2W(eng::Vec2(float(pos.x), float(pos.y))) + ivyOffset;
    if (faceRight) at += eng::Vec3(kIvyFlipShift, 0, 0);
    eng::Object* o = Place(ivyPool, "ivy", ivyList, ivyByPos, pos, at);
    if (o) o->localScale = faceRight ? eng::Vec3(-1, 1, 1) : eng::Vec3(1, 1, 1);
    return o;
}

void ScreenWriter::Remove(ObjectPool* pool, std::vector<eng::Object*>& list, CellRegistry& registry,
                          eng::Vec3i cell) {
    eng::Object* o = registry.Get(cell);
    if (!o) return;
    if (pool) pool->Despawn(o);
    std::erase(list, o);
    registry.Remove(cell);
}

void ScreenWriter::ClearTile(eng::Vec3i pos) {
    Remove(colliderPool, colliderList, collidersByPos, pos);
    Remove(grassPool, grassList, grassByPos, pos);
    Remove(ivyPool, ivyList, ivyByPos, pos);
}

void ScreenWriter::RefreshTile(eng::Vec3i pos) {
    const eng::Vec3i local = pos - mapOrigin();
    if (!IsInMapBounds(local) || !map) return;
    ClearTile(local);
    eng::TileBase* here = map->GetTile(pos);
    eng::TileBase* rule = ruleTile();
    if (rule && here == rule) SpawnColliderAtTileIndex(local);
    if (!here && rule && map->GetTile(pos + eng::Vec3i(0, -1, 0)) == rule) SpawnGrass(local);
    // On the marker's own cell; a full load puts ivy on the ground beside the marker instead.
    if (here && here == solutionTile) SpawnIvy(local, true);
}

void ScreenWriter::TakeBackGrassAndIvy() {
    if (grassPool) grassPool->Clear();
    if (ivyPool) ivyPool->Clear();
    // What the pools took back is no longer placed, so the writer stops listing it; a later
    // unload or ClearTile would otherwise hand the same copy back twice.
    grassList.clear();
    ivyList.clear();
    grassByPos.Clear();
    ivyByPos.Clear();
}

void ScreenWriter::UnloadScreen() {
    early_.Forget(map, rule_, true);
    ClearMap();
    for (eng::Object* o : colliderList)
        if (colliderPool) colliderPool->Despawn(o);
    for (eng::Object* o : ivyList)
        if (ivyPool) ivyPool->Despawn(o);
    for (eng::Object* o : grassList)
        if (grassPool) grassPool->Despawn(o);
    collidersByPos.Clear();
    ivyByPos.Clear();
    grassByPos.Clear();
    colliderList.clear();
    ivyList.clear();
    grassList.clear();
}

void ScreenWriter::GenerateScreen() {
    UnloadScreen();
    SetupEmptyScreen();
}

}  // namespace Lyren
