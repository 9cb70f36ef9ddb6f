// The record tree of a file onto the game's records, by class and member name. A null where a
// record, list or string may stand reads as an empty one, as the game's records cannot be null;
// a null text member is noted beside it, so that saving gives it back as null. Anything of
// another class than the member asks for fails the whole read.
//
// Blocks are the bulk of a save, so their classes are checked once per class description rather
// than once per block.
#include <span>

#include "progress/nrbf/Fields.h"
#include "progress/records/SaveCodec.h"
#include "progress/records/SaveCodecSchema.h"

namespace Lyren {
namespace {

using namespace Nrbf;

struct MapFailure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw MapFailure{std::move(message)};
}

void Check(const Fields& f) {
    if (!f.ok()) Fail(f.error());
}

std::string NameOf(const Object& o) {
    return Printable(CanonicalTypeName(o.ClassName()));
}

// The canonical names of the containers the records hold, worked out once.
struct Containers {
    std::string screens, deer, strings, worldData, items;
};

const Containers& ContainerNames() {
    static const Containers names = [] {
        const auto& s = SaveSchema::Get();
        return Containers{CanonicalTypeName(ListTypeName(s.screenRef)),
                          CanonicalTypeName(ListTypeName(s.deerRef)),
                          CanonicalTypeName(ListTypeName(s.string)),
                          CanonicalTypeName(DictionaryTypeName(s.string, s.worldSaveRef)),
                          CanonicalTypeName(DictionaryTypeName(s.string, s.itemQuantityRef))};
    }();
    return names;
}

// Where the members of one class description sit.
struct Layout {
    const ClassInfo* cls = nullptr;
    int first = -1, second = -1;
};

class TreeReader {
  public:
    SaveData Save(const Value& v) {
        SaveData d;
        Fields f(v, SaveSchema::kSaveData);
        d.version = f.Int32("version");
        d.screenIndex = f.Int32("screenIndex");
        d.posX = f.Single("posX");
        d.posY = f.Single("posY");
        d.saveTime = f.Single("saveTime");
        d.lastTrinketTime = f.Single("lastTrinketTime");
        d.jumps = f.Int32("jumps");
        d.falls = f.Int32("falls");
        d.finishedCurrentWorld = f.Boolean("finishedCurrentWorld");
        d.feathers = f.Int32("feathers");
        d.metMerchant = f.Boolean("metMerchant");
        d.playedTutorial = f.Boolean("playedTutorial");
        const Value& world = f.Get("world");
        const Value& collected = f.Get("collectedItems");
        const Value& worlds = f.Get("allWorldData");
        const Value& inventory = f.Get("inventory");
        const Value& colour = f.Get("cloakColour");
        Check(f);

        d.world = WorldOf(world);
        for (const Value& item : List(collected, ContainerNames().strings, "collectedItems")) {
            if (!item.IsNull() && !item.AsString())
                Fail("SaveData.collectedItems holds something other than a string");
            d.collectedItems.push_back(item.IsNull() ? std::string() : *item.AsString());
        }
        for (auto [key, value] : Dictionary(worlds, ContainerNames().worldData, "allWorldData"))
            d.allWorldData[Key(*key, "allWorldData")] = WorldData(*value);
        d.inventory = Inventory(inventory);
        d.cloakColour = CloakColour(Enum(colour, colourLayout_, SaveSchema::kColour));
        return d;
    }

    Screen ScreenOf(const Value& v) {
        Fields f(v, SaveSchema::kScreen);
        int width = f.Int32("width");
        int height = f.Int32("height");
        const Value& blocks = f.Get("blocks");
        Check(f);
        std::vector<Block> out;
        if (!blocks.IsNull()) {
            const Array* a = blocks.AsArray();
            if (!a || a->shape != ArrayShape::Single || a->element.kind != BinaryType::Class ||
                CanonicalTypeName(a->element.className) != SaveSchema::kBlock)
                Fail("Lyren.Screen.blocks is not an array of Lyren.Block");
            out.reserve(a->items.size());
            for (size_t i = 0; i < a->items.size(); ++i)
                out.push_back(BlockAt(a->items[i], i, width));
        }
        return Screen(std::move(out), width, height);
    }

  private:
    Block BlockAt(const Value& item, size_t slot, int width) {
        const Object* o = item.AsObject();
        if (!o) {
            if (!item.IsNull()) Fail("Lyren.Screen.blocks holds something other than a block");
            // A slot never filled: air at its own cell.
            int i = int(slot);
            return Block(width > 0 ? eng::Vec2i{i % width, i / width} : eng::Vec2i{i, 0},
                         Block::empty);
        }
        const Layout& l = LayoutOf(*o, blockLayout_, SaveSchema::kBlock, "pos", "kind");
        return Block(
            Vec(o->values[size_t(l.first)], "Lyren.Block.pos"),
            Block::Kind(Enum(o->values[size_t(l.second)], kindLayout_, SaveSchema::kBlockKind)));
    }

    World WorldOf(const Value& v) {
        World w;
        if (v.IsNull()) return w;
        Fields f(v, SaveSchema::kWorld);
        w.name = f.String("name", &w.nullTexts.name);
        w.id = f.String("id", &w.nullTexts.id);
        w.author = f.String("author", &w.nullTexts.author);
        w.startingAltitude = f.Int32("startingAltitude");
        const Value& screens = f.Get("screens");
        const Value& environment = f.Get("environment");
        Check(f);
        w.environment =
            Environment::kind(Enum(environment, environmentLayout_, SaveSchema::kEnvironmentKind));
        auto items = List(screens, ContainerNames().screens, "Lyren.World.screens");
        w.screens.reserve(items.size());
        for (const Value& s : items) w.screens.push_back(s.IsNull() ? Screen() : ScreenOf(s));
        return w;
    }

    WorldSaveData WorldData(const Value& v) {
        WorldSaveData w;
        if (v.IsNull()) return w;
        Fields f(v, SaveSchema::kWorldSaveData);
        w.bestTime = f.Single("bestTime");
        w.leastJumps = f.Int32("leastJumps");
        w.leastFalls = f.Int32("leastFalls");
        const Value& deer = f.Get("deer");
        Check(f);
        for (const Value& d : List(deer, ContainerNames().deer, "WorldSaveData.deer"))
            w.deer.push_back(Deer(d));
        return w;
    }

    DeerSaveData Deer(const Value& v) {
        DeerSaveData d;
        if (v.IsNull()) return d;
        Fields f(v, SaveSchema::kDeerSaveData);
        d.screen = f.Int32("screen");
        d.saved = f.Boolean("saved");
        d.savedEver = f.Boolean("savedEver");
        d.hue = f.Single("hue");
        d.creatureGUID = f.String("creatureGUID", &d.creatureGUIDNull);
        const Value& position = f.Get("position");
        Check(f);
        d.position = Vec(position, "DeerSaveData.position");
        return d;
    }

    InventoryData Inventory(const Value& v) {
        InventoryData inv;
        if (v.IsNull()) return inv;
        Fields f(v, SaveSchema::kInventoryData);
        const Value& items = f.Get("inventory");
        Check(f);
        for (auto [key, value] : Dictionary(items, ContainerNames().items, "inventory")) {
            ItemQuantity& q = inv.inventory[Key(*key, "inventory")];
            if (value->IsNull()) continue;
            Fields g(*value, SaveSchema::kItemQuantity);
            q.count_ = g.Int32("count_");
            q.collected_ = g.Int32("collected_");
            Check(g);
        }
        return inv;
    }

    static std::span<const Value> List(const Value& v, const std::string& name, const char* where) {
        if (v.IsNull()) return {};
        const Object* o = v.AsObject();
        if (o && CanonicalTypeName(o->ClassName()) != name)
            Fail(std::string(where) + " holds a " + NameOf(*o) + " where " + name +
                 " was expected");
        auto r = ReadList(v);
        if (!r) Fail(std::string(where) + ": " + r.error());
        return r.value();
    }

    static std::vector<std::pair<const Value*, const Value*>> Dictionary(const Value& v,
                                                                         const std::string& name,
                                                                         const char* where) {
        if (v.IsNull()) return {};
        const Object* o = v.AsObject();
        if (o && CanonicalTypeName(o->ClassName()) != name)
            Fail(std::string(where) + " holds a " + NameOf(*o) + " where " + name +
                 " was expected");
        auto r = ReadDictionary(v);
        if (!r) Fail(std::string(where) + ": " + r.error());
        return std::move(r.value());
    }

    static std::string Key(const Value& key, const char* where) {
        const std::string* s = key.AsString();
        if (!s) Fail(std::string(where) + " has a key that is not a string");
        return *s;
    }

    static const Layout& LayoutOf(const Object& o, Layout& cache, std::string_view name,
                                  const char* first, const char* second) {
        // Trees built in code rather than read may be malformed; the reader never makes these.
        if (!o.cls || o.values.size() != o.cls->members.size())
            Fail("a record whose values do not match its members where " + std::string(name) +
                 " was expected");
        if (o.cls.get() == cache.cls) return cache;
        if (CanonicalTypeName(o.ClassName()) != name)
            Fail(NameOf(o) + " where " + std::string(name) + " was expected");
        Layout l{o.cls.get(), o.cls->IndexOf(first), second ? o.cls->IndexOf(second) : 0};
        if (l.first < 0 || l.second < 0)
            Fail(std::string(name) + " has no member " + (l.first < 0 ? first : second));
        return cache = l;
    }

    eng::Vec2i Vec(const Value& v, const char* where) {
        const Object* o = v.AsObject();
        if (!o) Fail(std::string(where) + " holds no integer vector");
        const Layout& l = VecLayout(*o, where);
        const Primitive* x = o->values[size_t(l.first)].AsPrimitive();
        const Primitive* y = o->values[size_t(l.second)].AsPrimitive();
        if (x && y && x->type == PrimitiveType::Int32 && y->type == PrimitiveType::Int32)
            return {int32_t(x->bits), int32_t(y->bits)};
        auto r = ReadVec2i(v);
        if (!r) Fail(std::string(where) + ": " + r.error());
        return r.value();
    }

    // Ours by name, or another writer's by its shape: each writer's surrogate names the vector
    // after that writer's own type.
    const Layout& VecLayout(const Object& o, const char* where) {
        bool seen = o.cls && o.cls.get() == vecLayout_.cls;
        if (!seen && o.cls && o.values.size() == o.cls->members.size() && IsVec2iShape(*o.cls))
            return vecLayout_ = Layout{o.cls.get(), o.cls->IndexOf("x"), o.cls->IndexOf("y")};
        if (!seen && o.cls && CanonicalTypeName(o.ClassName()) != kVec2iTypeName)
            Fail(std::string(where) + " holds a " + NameOf(o) +
                 ", not an integer vector of 32-bit x and y");
        return LayoutOf(o, vecLayout_, kVec2iTypeName, "x", "y");
    }

    // A bare 32-bit integer is taken too: some writers store enumerations as their value.
    int32_t Enum(const Value& v, Layout& cache, std::string_view name) {
        if (const Primitive* p = v.AsPrimitive(); p && p->type == PrimitiveType::Int32)
            return int32_t(p->bits);
        const Object* o = v.AsObject();
        if (!o) Fail("no " + std::string(name) + " where one was expected");
        const Layout& l = LayoutOf(*o, cache, name, "value__", nullptr);
        if (o->values.size() == 1)
            if (const Primitive* p = o->values[size_t(l.first)].AsPrimitive();
                p && p->type == PrimitiveType::Int32)
                return int32_t(p->bits);
        auto r = ReadEnum(v);
        if (!r) Fail(std::string(name) + ": " + r.error());
        return r.value();
    }

    Layout blockLayout_, vecLayout_, kindLayout_, environmentLayout_, colourLayout_;
};

template <class T, class F>
Result<T> Mapped(F&& map) {
    try {
        return Result<T>::Ok(map());
    } catch (const MapFailure& f) {
        return Result<T>::Fail(f.message);
    }
}

}  // namespace

Result<SaveData> SaveCodec::SaveFromValue(const Value& root) {
    return Mapped<SaveData>([&] { return TreeReader().Save(root); });
}

Result<Screen> SaveCodec::ScreenFromValue(const Value& root) {
    return Mapped<Screen>([&] { return TreeReader().ScreenOf(root); });
}

}  // namespace Lyren
