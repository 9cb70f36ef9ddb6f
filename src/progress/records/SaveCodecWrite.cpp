// The game's records as a tree of class records. A world holds thousands of blocks, each with a
// vector and a kind; those two are structs, written inline wherever they are held, so one record
// per distinct value serves every block (the writer copies structs, it never shares them).
#include <array>
#include <unordered_map>

#include "progress/records/SaveCodec.h"
#include "progress/records/SaveCodecSchema.h"

namespace Lyren {
namespace {

using namespace Nrbf;

// A text member as the file had it: null when it was null there and nothing has filled it since.
Value TextOrNull(const std::string& text, bool wasNull) {
    // Null and empty text are different values in the file: a null left empty goes back as null,
    // an empty string that was never null stays an empty string, and a null since filled is
    // written as text.
    return wasNull && text.empty() ? Value() : Value(text);
}

// The values must stand in the order of the class's members, since they carry no names here.
// valueType marks the record as a struct, which lets one object be held in many places and still
// be written inline in each.
ObjectPtr Make(const ClassPtr& cls, Values values, bool valueType = false) {
    auto o = std::make_shared<Object>();
    o->cls = cls;
    o->values = std::move(values);
    o->valueType = valueType;
    return o;
}

// The records of one enumeration, one per value met.
class EnumRecords {
  public:
    explicit EnumRecords(ClassPtr cls) : cls_(std::move(cls)) {}
    // Records for 0 to 7 sit in the array and need no hashing; any other value, such as -1 or 9,
    // goes to the map. The reference returned points at the slot itself and stays good while this
    // object lives, because an unordered_map doesn't move its elements when it grows.
    const ObjectPtr& Get(int32_t v) {
        if (v >= 0 && v < int32_t(small_.size())) {
            auto& slot = small_[size_t(v)];
            if (!slot) slot = Make(cls_, {Primitive::Int32(v)}, true);
            return slot;
        }
        auto& slot = other_[v];
        if (!slot) slot = Make(cls_, {Primitive::Int32(v)}, true);
        return slot;
    }

  private:
    ClassPtr cls_;
    std::array<ObjectPtr, 8> small_;
    std::unordered_map<int32_t, ObjectPtr> other_;
};

class TreeBuilder {
  public:
    TreeBuilder()
        : s_(SaveSchema::Get()),
          lib_(kGameLibrary),
          block_(Class(SaveSchema::kBlock, s_.block)),
          kinds_(Class(SaveSchema::kBlockKind, s_.enumeration)),
          blockArray_(s_.blockRef.member) {}

    // Builds the root of a save's tree. World results and collected items are gathered first, then
    // the members are listed in the schema's order; moving a line in that list would put a value
    // under another member's name.
    Value Save(const SaveData& d) {
        std::vector<std::pair<Value, Value>> entries;
        entries.reserve(d.allWorldData.size());
        for (auto& [id, w] : d.allWorldData) entries.emplace_back(id, WorldData(w));
        std::vector<Value> collected(d.collectedItems.begin(), d.collectedItems.end());
        EnumRecords colours(Class(SaveSchema::kColour, s_.enumeration));
        return Make(Class(SaveSchema::kSaveData, s_.saveData),
                    std::vector<Value>{
                        Primitive::Int32(d.version),
                        WorldOf(d.world),
                        Primitive::Int32(d.screenIndex),
                        Primitive::Single(d.posX),
                        Primitive::Single(d.posY),
                        Primitive::Single(d.saveTime),
                        Primitive::Single(d.lastTrinketTime),
                        Primitive::Int32(d.jumps),
                        Primitive::Int32(d.falls),
                        Primitive::Boolean(d.finishedCurrentWorld),
                        Primitive::Int32(d.feathers),
                        Primitive::Boolean(d.metMerchant),
                        // The game never fills it, and a record fresh from the game holds none.
                        collected.empty() ? Value() : shapes_.List(s_.string, std::move(collected)),
                        shapes_.Dictionary(s_.string, s_.worldSaveRef, std::move(entries)),
                        Inventory(d.inventory),
                        colours.Get(int32_t(d.cloakColour)),
                        Primitive::Boolean(d.playedTutorial),
                    });
    }

    // Serves both the screens of a world and the root of a screen file, so the block kinds and
    // cells kept in the builder are shared by all screens of one tree.
    Value ScreenOf(const Screen& screen) {
        // One allocation for the screen's blocks; each handle shares it.
        auto pool = std::make_shared<std::vector<Object>>(screen.blocks.size());
        std::vector<Value> blocks;
        blocks.reserve(screen.blocks.size());
        for (size_t i = 0; i < screen.blocks.size(); ++i) {
            const Block& b = screen.blocks[i];
            // The pool has its full size from the start and is never resized, so this address
            // holds for as long as the pool does.
            Object& o = (*pool)[i];
            o.cls = block_;
            o.values.push_back(Vec(b.pos));
            o.values.push_back(kinds_.Get(int32_t(b.kind)));
            // A shared_ptr that points at one block but counts references on the whole pool: the
            // last block handle to go frees them all.
            blocks.push_back(ObjectPtr(pool, &o));
        }
        // Made for the first screen and kept, so a world with 40 screens refers to one class and
        // not to 40.
        if (!screenCls_) screenCls_ = Class(SaveSchema::kScreen, s_.screen);
        return Make(screenCls_, std::vector<Value>{NewArray(blockArray_, std::move(blocks)),
                                                   Primitive::Int32(screen.width),
                                                   Primitive::Int32(screen.height)});
    }

  private:
    ClassPtr Class(std::string_view name, const std::vector<Member>& members) {
        return shapes_.Class(std::string(name), lib_, members);
    }

    // Blocks repeat the same few cells on every screen.
    const ObjectPtr& Vec(eng::Vec2i v) {
        // Cells inside the 16 by 32 grid index the array directly: x 3, y 2 gives slot 35. The
        // bounds are tested first, as x 16, y 0 would otherwise fall on the slot of x 0, y 1.
        if (v.x >= 0 && v.x < kCellsW && v.y >= 0 && v.y < kCellsH) {
            auto& slot = cells_[size_t(v.x + v.y * kCellsW)];
            if (!slot) slot = shapes_.Vec2i(v);
            return slot;
        }
        // Both halves pass through uint32_t so that a negative y can't spill into x's bits: x -1,
        // y 5 gives 0xFFFFFFFF00000005.
        auto key = (uint64_t(uint32_t(v.x)) << 32) | uint32_t(v.y);
        auto& slot = otherVecs_[key];
        if (!slot) slot = shapes_.Vec2i(v);
        return slot;
    }

    Value WorldOf(const World& w) {
        std::vector<Value> screens;
        screens.reserve(w.screens.size());
        for (const Screen& s : w.screens) screens.push_back(ScreenOf(s));
        EnumRecords environments(Class(SaveSchema::kEnvironmentKind, s_.enumeration));
        return Make(Class(SaveSchema::kWorld, s_.world),
                    std::vector<Value>{TextOrNull(w.name, w.nullTexts.name),
                                       TextOrNull(w.id, w.nullTexts.id),
                                       TextOrNull(w.author, w.nullTexts.author),
                                       shapes_.List(s_.screenRef, std::move(screens)),
                                       environments.Get(int32_t(w.environment)),
                                       Primitive::Int32(w.startingAltitude)});
    }

    Value WorldData(const WorldSaveData& w) {
        if (!deerCls_) deerCls_ = Class(SaveSchema::kDeerSaveData, s_.deerSaveData);
        std::vector<Value> deer;
        deer.reserve(w.deer.size());
        for (const DeerSaveData& d : w.deer)
            deer.push_back(
                Make(deerCls_,
                     std::vector<Value>{Primitive::Int32(d.screen), Vec(d.position),
                                        Primitive::Boolean(d.saved),
                                        Primitive::Boolean(d.savedEver), Primitive::Single(d.hue),
                                        TextOrNull(d.creatureGUID, d.creatureGUIDNull)}));
        return Make(Class(SaveSchema::kWorldSaveData, s_.worldSaveData),
                    std::vector<Value>{
                        Primitive::Single(w.bestTime), Primitive::Int32(w.leastJumps),
                        Primitive::Int32(w.leastFalls), shapes_.List(s_.deerRef, std::move(deer))});
    }

    Value Inventory(const InventoryData& inv) {
        ClassPtr quantity = Class(SaveSchema::kItemQuantity, s_.itemQuantity);
        std::vector<std::pair<Value, Value>> entries;
        entries.reserve(inv.inventory.size());
        for (auto& [guid, q] : inv.inventory)
            entries.emplace_back(
                guid, Make(quantity, {Primitive::Int32(q.count_), Primitive::Int32(q.collected_)}));
        return Make(Class(SaveSchema::kInventoryData, s_.inventoryData),
                    {shapes_.Dictionary(s_.string, s_.itemQuantityRef, std::move(entries))});
    }

    static constexpr int kCellsW = 16, kCellsH = 32;

    // Members are set up in this order, and block_ and kinds_ call Class, which reads lib_ and
    // shapes_; those two must stay declared above them.
    const SaveSchema::Schema& s_;
    std::string lib_;
    ShapeBuilder shapes_;
    ClassPtr block_;
    ClassPtr screenCls_, deerCls_;
    EnumRecords kinds_;
    MemberType blockArray_;
    std::array<ObjectPtr, kCellsW * kCellsH> cells_;
    std::unordered_map<uint64_t, ObjectPtr> otherVecs_;
};

}  // namespace

Value SaveCodec::ToValue(const SaveData& save) {
    // Each call gets a new builder, so its caches never tie two trees together. The value returned
    // keeps what it needs alive through shared pointers after the builder is gone.
    return TreeBuilder().Save(save);
}

Value SaveCodec::ToValue(const Screen& screen) {
    return TreeBuilder().ScreenOf(screen);
}

}  // namespace Lyren
