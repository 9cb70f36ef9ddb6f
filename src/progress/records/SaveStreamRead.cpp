// Reads a save or screen file laid out as the game writes it, straight into the game's records.
// Each record is parsed into a flat table of its class as it comes (a block into a Block, a list
// into its item ids), and the tables are joined from the root once the file is read.
//
// It only takes what the general reader would take and read the same way, so it gives up on
// anything outside the layouts the game writes: every class must be described exactly as the
// game describes it, every record but a string or the dictionaries' shared comparer must be
// referred to exactly once, nulls stand only where the game leaves them, and so on. Giving up
// costs one more read the general way.
#include <bit>
#include <span>
#include <unordered_set>

#include "progress/nrbf/Bytes.h"
#include "progress/nrbf/Shapes.h"
#include "progress/records/SaveStream.h"
#include "progress/records/SaveStreamClasses.h"

namespace Lyren::SaveStream {
namespace {

using Nrbf::BinaryType;
using Nrbf::RecordType;

// Thrown from any depth of the parse and caught only in Attempt, so no reading method has to pass
// a failure back.
struct GiveUp {};

[[noreturn]] void Quit() {
    throw GiveUp{};
}

void Require(bool ok) {
    if (!ok) Quit();
}

// What a record id names: a record of one of the classes, an array, a string, or a struct
// (which nothing may refer to).
enum class Kind : uint8_t {
    // Zero, so entries that a resize adds to the id table count as unclaimed.
    Free,
    Struct,
    String,
    Save,
    World,
    Screen,
    Block,
    WorldSave,
    Deer,
    Inventory,
    Quantity,
    List,        // any of the three lists; the list table says which
    Dictionary,  // either dictionary
    Comparer,
    Array,  // any array; the array table says of what
};

// One slot of the id table. index is the record's place in the table of its kind; a struct has no
// table and leaves it 0.
struct Entry {
    Kind kind = Kind::Free;
    bool used = false;
    uint32_t index = 0;
};

// A member that holds a string: its string's id, or 0 for null.
using TextRef = int32_t;

// Members here and in the records below that name another record hold its id, because a file may
// refer to a record before it comes. The joining methods swap the ids for the records once all are
// read; 0 stands for null.
struct SaveRec {
    SaveData d;  // its plain members
    int32_t world = 0, collected = 0, worlds = 0, inventory = 0;
};

struct WorldRec {
    TextRef name = 0, id = 0, author = 0;
    int32_t screens = 0;
    int32_t environment = 0, startingAltitude = 0;
};

struct ScreenRec {
    int32_t blocks = 0, width = 0, height = 0;
};

struct WorldSaveRec {
    float bestTime = 0;
    int32_t leastJumps = 0, leastFalls = 0, deer = 0;
};

struct DeerRec {
    DeerSaveData d;  // all but the guid
    TextRef guid = 0;
};

struct ListRec {
    Cls cls;
    int32_t items = 0, size = 0;
};

struct DictionaryRec {
    Cls cls;  // the filled or the empty layout
    int32_t comparer = 0, pairs = 0;
};

enum class Element : uint8_t { Screen, Block, Deer, String, WorldPair, ItemPair };

// Items are ids (0 for null); a pair array's items come two by two, key then value.
struct ArrayRec {
    // first and length mark a stretch of the parser's items_; for a pair array length counts
    // pairs, so the stretch is twice as long.
    Element element;
    uint32_t first = 0, length = 0;
};

// Use it once: construct it, call Run, then call Save or ScreenRoot. It reads from the caller's
// bytes without copying them, so they must outlive it. Run fills one table per kind of record, and
// the joining methods start at the root and follow the ids through Use.
class Parser {
  public:
    // Both limits grow with the file, so the tables can't outgrow it by much whatever ids or
    // counts it names: 1000 bytes allow ids up to 2064 and 250 null slots.
    explicit Parser(std::string_view in)
        : c_(GetClasses()),
          in_(reinterpret_cast<const unsigned char*>(in.data())),
          size_(in.size()),
          idLimit_(2 * in.size() + 64),
          nullLimit_(in.size() / 4) {
        ids_.reserve(in.size() / 9 + 16);
    }

    // The header holds the root's id, a header id that isn't needed, and the format version, 1
    // then 0. After it come records up to MessageEnd. References are only noted here; whether they
    // lead to a record is settled on joining.
    void Run() {
        Require(U8() == uint8_t(RecordType::SerializedStreamHeader));
        rootId_ = I32();
        I32();  // header id
        Require(I32() == 1 && I32() == 0);
        for (;;) {
            uint8_t t = U8();
            if (t == uint8_t(RecordType::MessageEnd)) break;
            TopRecord(t);
        }
        Require(rootId_ > 0);
    }

    // Joins a save from its root record. The plain members are moved out of the table, which works
    // because Use gives each record out once. A null member leaves the default in place: a null
    // dictionary gives an empty map.
    SaveData Save() {
        SaveRec& r = saves_[Use(rootId_, Kind::Save)];
        SaveData d = std::move(r.d);
        if (r.world) d.world = WorldOf(worlds_[Use(r.world, Kind::World)]);
        if (r.collected) {
            auto items = ListItems(r.collected, Cls::StringList, Element::String);
            d.collectedItems.reserve(items.size());
            for (int32_t s : items) d.collectedItems.push_back(s ? Text(s) : std::string());
        }
        if (r.worlds) {
            Pairs(r.worlds, Cls::WorldDictionary, Element::WorldPair, [&](int32_t key, int32_t v) {
                // The value is joined first, then Key checks that the map doesn't hold the key
                // yet, and only then does operator[] add it; a repeated key therefore gives up
                // instead of replacing the earlier entry.
                d.allWorldData[Key(key, d.allWorldData)] =
                    WorldData(worldSaves_[Use(v, Kind::WorldSave)]);
            });
        }
        if (r.inventory) {
            int32_t items = inventories_[Use(r.inventory, Kind::Inventory)];
            Pairs(items, Cls::ItemDictionary, Element::ItemPair, [&](int32_t key, int32_t v) {
                d.inventory.inventory[Key(key, d.inventory.inventory)] =
                    quantities_[Use(v, Kind::Quantity)];
            });
        }
        AllUsed();
        return d;
    }

    Screen ScreenRoot() {
        Screen s = ScreenOf(screens_[Use(rootId_, Kind::Screen)]);
        AllUsed();
        return s;
    }

  private:
    // ---- bytes ----

    void Need(size_t n) const { Require(size_ - pos_ >= n); }

    uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }

    uint32_t U32() {
        Need(4);
        // Put together byte by byte, lowest first, which gives the same number on any host: 2C 01
        // 00 00 is 300.
        uint32_t v = uint32_t(in_[pos_]) | uint32_t(in_[pos_ + 1]) << 8 |
                     uint32_t(in_[pos_ + 2]) << 16 | uint32_t(in_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }

    int32_t I32() { return int32_t(U32()); }
    float Single() { return std::bit_cast<float>(U32()); }
    bool Boolean() { return U8() != 0; }

    // The length comes in groups of seven bits, lowest first, with the top bit set while more
    // follow: AC 02 is 44 + 2 * 128 = 300. The view returned points into the input and isn't a
    // copy.
    std::string_view RawString() {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            uint8_t b = U8();
            // A fifth byte may carry three bits at most, 28 + 3 = 31 in all, so a length can't
            // pass the largest signed 32-bit number.
            Require(!(i == 4 && (b & 0xF8)));
            len |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            Require(i < 4);
        }
        Need(len);
        std::string_view s(reinterpret_cast<const char*>(in_ + pos_), len);
        pos_ += len;
        return s;
    }

    // A name compared with what the game writes there.
    void Expect(std::string_view name) { Require(RawString() == name); }

    // ---- ids ----

    Entry& NewId(int32_t id, Kind kind) {
        Require(id != 0);
        // A struct's negative id shares the table with the positive ones by its magnitude, so -5
        // and 5 in one file clash and give up. Widening before the minus sign keeps the lowest
        // int32_t from overflowing.
        uint64_t mag = id > 0 ? uint64_t(id) : uint64_t(-int64_t(id));
        Require(mag <= idLimit_);
        // At least doubles the table, so ids in rising order don't cost a resize each, and stops
        // at idLimit_ + 1 entries, just enough for the largest id allowed.
        if (ids_.size() <= mag)
            ids_.resize(std::min<size_t>(std::max<size_t>(mag + 1, ids_.size() * 2), idLimit_ + 1));
        Entry& e = ids_[mag];
        Require(e.kind == Kind::Free);
        e.kind = kind;
        // Counts what AllUsed expects to be referred to. Strings may be shared or written in
        // place, and structs sit inside their holder, so neither is counted.
        if (kind != Kind::Struct && kind != Kind::String) ++records_;
        return e;
    }

    template <class T>
    T& Add(int32_t id, Kind kind, std::vector<T>& table) {
        Require(id > 0);
        // The index is taken before the table grows, so it is that of the new element. The
        // reference returned lasts only until the next Add to the same table; a caller may hold it
        // while strings are added, as those go to another one.
        NewId(id, kind).index = uint32_t(table.size());
        return table.emplace_back();
    }

    // The record `id` names, taken by its one holder.
    uint32_t Use(int32_t id, Kind kind) {
        Require(id > 0 && size_t(id) < ids_.size());
        Entry& e = ids_[size_t(id)];
        // A wrong kind or a second holder gives up, which is also what lets the joining code move
        // values out of the tables. The comparer may be taken again, but counts once in used_ so
        // that the total can still equal records_.
        Require(e.kind == kind && (!e.used || kind == Kind::Comparer));
        if (!e.used) ++used_;
        e.used = true;
        return e.index;
    }

    // A record that nothing refers to is read by the general reader all the same; rather than
    // weigh what it would make of it, leave such files to it.
    void AllUsed() const { Require(used_ == records_); }

    // Strings don't go through Use, so many members may name the same one.
    const std::string& Text(TextRef id) {
        Require(id > 0 && size_t(id) < ids_.size() && ids_[size_t(id)].kind == Kind::String);
        return strings_[ids_[size_t(id)].index];
    }

    // ---- libraries and classes ----

    void Library() {
        int32_t id = I32();
        Require(!RawString().empty());
        Require(libraries_.insert(id).second);
    }

    void LibraryId() { Require(libraries_.count(I32()) > 0); }

    // The class of a record's description, compared member for member with the game's.
    void Description(Cls cls, bool system, int32_t id) {
        // A description has the member count, all the names, one kind byte for each member, the
        // extra details of those kinds that have them, and last the class's library. The checks
        // below must keep that order, as each one also moves the position on.
        const ClassDescription& d = c_[cls];
        Require(system == (d.library == Library::None));
        Require(uint32_t(I32()) == d.members.size());
        for (const auto& m : d.members) Expect(m.name);
        Need(d.members.size());
        for (const auto& m : d.members) Require(in_[pos_++] == uint8_t(m.type.kind));
        for (const auto& m : d.members) {
            switch (m.type.kind) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    Require(U8() == uint8_t(m.type.primitive));
                    break;
                case BinaryType::SystemClass:
                    Expect(m.type.className);
                    break;
                case BinaryType::Class:
                    Expect(m.type.className);
                    LibraryId();
                    break;
                default:
                    break;
            }
        }
        if (!system) LibraryId();
        // From here on a ClassWithId record may name this description by the id of the record that
        // carried it.
        metas_.push_back({id, cls});
    }

    Cls ClassOfMeta(int32_t meta) {
        for (const auto& [id, cls] : metas_)
            if (id == meta) return cls;
        Quit();
    }

    // The class of the record whose kind `t` was just read and whose id is `id`.
    Cls ClassOf(uint8_t t, int32_t id) {
        if (t == uint8_t(RecordType::ClassWithId)) return ClassOfMeta(I32());
        bool system = t == uint8_t(RecordType::SystemClassWithMembersAndTypes);
        Require(system || t == uint8_t(RecordType::ClassWithMembersAndTypes));
        std::string_view name = RawString();
        // Looks ahead at the member count and goes back, as Description reads it again. The name
        // alone isn't enough: a filled and an empty dictionary share one, and only the count tells
        // them apart. A negative count turns into a huge number and matches nothing.
        size_t at = pos_;
        int32_t count = I32();
        pos_ = at;
        for (size_t i = 0; i < kClassCount; ++i) {
            const ClassDescription& d = c_.of[i];
            if (d.name == name && d.members.size() == uint32_t(count)) {
                Description(Cls(i), system, id);
                return Cls(i);
            }
        }
        Quit();
    }

    // A struct inside its holder: the formatter gives those negative ids.
    void Struct(Cls expected) {
        uint8_t t = U8();
        int32_t id = I32();
        Require(id < 0);
        NewId(id, Kind::Struct);
        if (t == uint8_t(RecordType::ClassWithId)) {
            int32_t meta = I32();
            // Each block holds two structs, and these tend to refer to the same two descriptions,
            // so the last id matched for a class is remembered to spare the search through metas_.
            if (meta == lastStructMeta_[size_t(expected)]) return;
            Require(ClassOfMeta(meta) == expected);
            lastStructMeta_[size_t(expected)] = meta;
            return;
        }
        Require(t == uint8_t(RecordType::ClassWithMembersAndTypes) ||
                t == uint8_t(RecordType::SystemClassWithMembersAndTypes));
        Expect(c_[expected].name);
        Description(expected, t == uint8_t(RecordType::SystemClassWithMembersAndTypes), id);
    }

    int32_t Enum(Cls cls) {
        Struct(cls);
        return I32();
    }

    eng::Vec2i Vec() {
        Struct(Cls::Vec2i);
        int32_t x = I32();
        return {x, I32()};
    }

    // ---- member values ----

    // The first byte of a value, past any library records before it.
    uint8_t ValueStart() {
        for (;;) {
            uint8_t t = U8();
            if (t != uint8_t(RecordType::BinaryLibrary)) return t;
            Library();
        }
    }

    // A member holding a record of its own: its id, 0 for null.
    int32_t Reference(bool nullable) {
        uint8_t t = ValueStart();
        if (nullable && t == uint8_t(RecordType::ObjectNull)) return 0;
        Require(t == uint8_t(RecordType::MemberReference));
        // The record may come later in the file, so only the sign is checked here; Use checks that
        // it exists and is of the right kind.
        int32_t id = I32();
        Require(id > 0);
        return id;
    }

    // Takes a kind byte already read, because StringArray must look at it first for runs of nulls.
    // The text may be null, a reference to a string elsewhere in the file, or the string itself in
    // place.
    TextRef StringValue(uint8_t t) {
        if (t == uint8_t(RecordType::ObjectNull)) return 0;
        if (t == uint8_t(RecordType::MemberReference)) {
            int32_t id = I32();
            Require(id > 0);
            return id;
        }
        Require(t == uint8_t(RecordType::BinaryObjectString));
        int32_t id = I32();
        StringRecord(id);
        return id;
    }

    TextRef TextMember() { return StringValue(ValueStart()); }

    void StringRecord(int32_t id) {
        std::string_view raw = RawString();
        Add(id, Kind::String, strings_) = Nrbf::Utf8OrReplaced(std::string(raw));
    }

    // ---- records ----

    void TopRecord(uint8_t t) {
        // A library record isn't an object and its id is not an object id, so it is handled before
        // one is read.
        if (t == uint8_t(RecordType::BinaryLibrary)) return Library();
        int32_t id = I32();
        switch (RecordType(t)) {
            case RecordType::BinaryObjectString:
                return StringRecord(id);
            case RecordType::BinaryArray:
                return ClassArray(id);
            case RecordType::ArraySingleString:
                return StringArray(id);
            default:
                break;
        }
        Require(id > 0);
        // ClassOf also reads the description, if the record carries one, so the position then
        // stands at the first member value. The cases below read the members in file order;
        // swapping two reads would mix up their bytes.
        Cls cls = ClassOf(t, id);
        switch (cls) {
            case Cls::SaveData:
                return SaveRecord(id);
            case Cls::World: {
                WorldRec& w = Add(id, Kind::World, worlds_);
                w.name = TextMember();
                w.id = TextMember();
                w.author = TextMember();
                w.screens = Reference(false);
                w.environment = Enum(Cls::EnvironmentKind);
                w.startingAltitude = I32();
                return;
            }
            case Cls::Screen: {
                ScreenRec& s = Add(id, Kind::Screen, screens_);
                s.blocks = Reference(false);
                s.width = I32();
                s.height = I32();
                return;
            }
            case Cls::Block: {
                Block& b = Add(id, Kind::Block, blocks_);
                b.pos = Vec();
                b.kind = Block::Kind(Enum(Cls::BlockKind));
                return;
            }
            case Cls::WorldSaveData: {
                WorldSaveRec& w = Add(id, Kind::WorldSave, worldSaves_);
                w.bestTime = Single();
                w.leastJumps = I32();
                w.leastFalls = I32();
                w.deer = Reference(false);
                return;
            }
            case Cls::Deer: {
                DeerRec& r = Add(id, Kind::Deer, deer_);
                r.d.screen = I32();
                r.d.position = Vec();
                r.d.saved = Boolean();
                r.d.savedEver = Boolean();
                r.d.hue = Single();
                r.guid = TextMember();
                return;
            }
            case Cls::Inventory:
                Add(id, Kind::Inventory, inventories_) = Reference(false);
                return;
            case Cls::Quantity: {
                ItemQuantity& q = Add(id, Kind::Quantity, quantities_);
                q.count_ = I32();
                q.collected_ = I32();
                return;
            }
            case Cls::StringList:
            case Cls::ScreenList:
            case Cls::DeerList: {
                ListRec& l = Add(id, Kind::List, lists_);
                l.cls = cls;
                l.items = Reference(false);
                l.size = I32();
                I32();  // _version
                return;
            }
            case Cls::WorldDictionary:
            case Cls::WorldDictionaryEmpty:
            case Cls::ItemDictionary:
            case Cls::ItemDictionaryEmpty: {
                DictionaryRec& r = Add(id, Kind::Dictionary, dictionaries_);
                r.cls = cls;
                I32();  // Version
                r.comparer = Reference(false);
                I32();  // HashSize
                // The empty layout has no such member, and reading one would eat into the next
                // record; pairs then stays 0.
                if (r.cls == Cls::WorldDictionary || r.cls == Cls::ItemDictionary)
                    r.pairs = Reference(false);
                return;
            }
            case Cls::Comparer:
                Add(id, Kind::Comparer, comparers_);
                return;
            default:
                Quit();  // a struct's class as a record of its own
        }
    }

    void SaveRecord(int32_t id) {
        SaveRec& r = Add(id, Kind::Save, saves_);
        SaveData& d = r.d;
        d.version = I32();
        // The world, the collected items, the world results and the inventory may be null here;
        // each then leaves a 0, and Save keeps the default.
        r.world = Reference(true);
        d.screenIndex = I32();
        d.posX = Single();
        d.posY = Single();
        d.saveTime = Single();
        d.lastTrinketTime = Single();
        d.jumps = I32();
        d.falls = I32();
        d.finishedCurrentWorld = Boolean();
        d.feathers = I32();
        d.metMerchant = Boolean();
        r.collected = Reference(true);
        r.worlds = Reference(true);
        r.inventory = Reference(true);
        d.cloakColour = CloakColour(Enum(Cls::Colour));
        d.playedTutorial = Boolean();
    }

    // The caller must add the items directly after this, with no other array begun in between,
    // since first marks where they start in items_.
    ArrayRec& NewArray(int32_t id, Element element, uint32_t length) {
        ArrayRec& a = Add(id, Kind::Array, arrays_);
        a.element = element;
        a.first = uint32_t(items_.size());
        a.length = length;
        return a;
    }

    // A run of nulls takes at most five bytes in the file but may claim billions of slots, so it
    // must fit in what is left of the array, and all runs together must stay within nullLimit_,
    // before items_ grows.
    void Nulls(uint32_t n, uint32_t& left) {
        Require(n > 0 && n <= left);
        nulls_ += n;
        Require(nulls_ <= nullLimit_);
        items_.insert(items_.end(), n, 0);
        left -= n;
    }

    // One slot of an array of records: a reference or a run of nulls.
    void RefSlot(uint32_t& left, bool nullable) {
        uint8_t t = ValueStart();
        switch (RecordType(t)) {
            case RecordType::MemberReference: {
                int32_t id = I32();
                Require(id > 0);
                items_.push_back(id);
                --left;
                return;
            }
            case RecordType::ObjectNull:
                Require(nullable);
                return Nulls(1, left);
            case RecordType::ObjectNullMultiple256:
                Require(nullable);
                return Nulls(U8(), left);
            case RecordType::ObjectNullMultiple:
                Require(nullable);
                return Nulls(U32(), left);
            default:
                Quit();
        }
    }

    void ClassArray(int32_t id) {
        Require(U8() == uint8_t(Nrbf::ArrayShape::Single) && I32() == 1);
        uint32_t length = U32();
        uint8_t kind = U8();
        std::string_view element = RawString();
        Element e;
        if (kind == uint8_t(BinaryType::Class)) {
            LibraryId();
            if (element == c_.screen)
                e = Element::Screen;
            else if (element == c_.block)
                e = Element::Block;
            else if (element == c_.deer)
                e = Element::Deer;
            else
                Quit();
        } else {
            Require(kind == uint8_t(BinaryType::SystemClass));
            if (element == c_.worldPair)
                e = Element::WorldPair;
            else if (element == c_.itemPair)
                e = Element::ItemPair;
            else
                Quit();
        }
        NewArray(id, e, length);
        if (e == Element::WorldPair || e == Element::ItemPair) {
            Cls pair = e == Element::WorldPair ? Cls::WorldPair : Cls::ItemPair;
            for (uint32_t i = 0; i < length; ++i) {
                // Pairs are structs written in place, and each gives a string id and a value id.
                // Library records before the struct are passed first, as Struct itself doesn't
                // expect any.
                ValueStart();
                --pos_;  // the struct's record kind, read again below
                Struct(pair);
                items_.push_back(TextMember());
                items_.push_back(Reference(false));
            }
            return;
        }
        // The game writes no null blocks; a list's array is null past its size.
        bool nullable = e != Element::Block;
        // The length is only a claim, so the reservation is held to the bytes left: a reference
        // takes five of them, and runs of nulls are limited in Nulls.
        items_.reserve(items_.size() + std::min<size_t>(length, size_ - pos_));
        for (uint32_t left = length; left > 0;) RefSlot(left, nullable);
    }

    void StringArray(int32_t id) {
        uint32_t length = U32();
        NewArray(id, Element::String, length);
        for (uint32_t left = length; left > 0;) {
            uint8_t t = ValueStart();
            if (t == uint8_t(RecordType::ObjectNullMultiple256)) {
                Nulls(U8(), left);
            } else if (t == uint8_t(RecordType::ObjectNullMultiple)) {
                Nulls(U32(), left);
            } else if (t == uint8_t(RecordType::ObjectNull)) {
                Nulls(1, left);
            } else {
                items_.push_back(StringValue(t));
                --left;
            }
        }
    }

    // ---- joining ----

    // The live items of a list: its array's first `size` ids; the rest must be null.
    std::span<const int32_t> ListItems(int32_t id, Cls cls, Element element) {
        // Say the size is 3 and the array's length 4: three ids come back and the fourth must be
        // 0. The span looks into items_, which no longer grows once Run is done.
        const ListRec& l = lists_[Use(id, Kind::List)];
        Require(l.cls == cls);
        const ArrayRec& a = arrays_[Use(l.items, Kind::Array)];
        Require(a.element == element && l.size >= 0 && uint32_t(l.size) <= a.length);
        std::span<const int32_t> all(items_.data() + a.first, a.length);
        for (size_t i = size_t(l.size); i < all.size(); ++i) Require(all[i] == 0);
        std::span<const int32_t> live = all.first(size_t(l.size));
        // Null strings pass, since Save turns them into empty ones; a null screen or creature has
        // no counterpart in the game's records.
        if (element != Element::String)
            for (int32_t item : live) Require(item != 0);
        return live;
    }

    template <class F>
    void Pairs(int32_t id, Cls filled, Element element, F&& add) {
        const DictionaryRec& r = dictionaries_[Use(id, Kind::Dictionary)];
        // Relies on each empty layout standing right after its filled one in Cls.
        Cls empty = Cls(size_t(filled) + 1);
        Require(r.cls == filled || r.cls == empty);
        Use(r.comparer, Kind::Comparer);
        if (r.cls == empty) return;
        const ArrayRec& a = arrays_[Use(r.pairs, Kind::Array)];
        Require(a.element == element);
        for (uint32_t i = 0; i < a.length; ++i) {
            // Key and value lie side by side: with first 10, pair 2 is at 14 and 15.
            int32_t key = items_[a.first + 2 * i], value = items_[a.first + 2 * i + 1];
            Require(key != 0);
            add(key, value);
        }
    }

    // A dictionary's key, once only.
    template <class Map>
    const std::string& Key(TextRef id, const Map& map) {
        const std::string& key = Text(id);
        Require(!map.count(key));
        return key;
    }

    World WorldOf(const WorldRec& r) {
        World w;
        // Noted so that a text that was null and stays empty can be written as null again.
        w.nullTexts = {r.name == 0, r.id == 0, r.author == 0};
        if (r.name) w.name = Text(r.name);
        if (r.id) w.id = Text(r.id);
        if (r.author) w.author = Text(r.author);
        w.startingAltitude = r.startingAltitude;
        w.environment = Environment::kind(r.environment);
        auto screens = ListItems(r.screens, Cls::ScreenList, Element::Screen);
        w.screens.reserve(screens.size());
        for (int32_t s : screens) w.screens.push_back(ScreenOf(screens_[Use(s, Kind::Screen)]));
        return w;
    }

    Screen ScreenOf(const ScreenRec& r) {
        // Blocks come from a bare array and not a list, so the array's length is their count, with
        // no spare slots to skip.
        const ArrayRec& a = arrays_[Use(r.blocks, Kind::Array)];
        Require(a.element == Element::Block);
        std::vector<Block> blocks;
        blocks.reserve(a.length);
        for (uint32_t i = 0; i < a.length; ++i)
            blocks.push_back(blocks_[Use(items_[a.first + i], Kind::Block)]);
        return Screen(std::move(blocks), r.width, r.height);
    }

    WorldSaveData WorldData(const WorldSaveRec& r) {
        WorldSaveData w;
        w.bestTime = r.bestTime;
        w.leastJumps = r.leastJumps;
        w.leastFalls = r.leastFalls;
        auto deer = ListItems(r.deer, Cls::DeerList, Element::Deer);
        w.deer.reserve(deer.size());
        for (int32_t id : deer) {
            // Taken by reference and then moved from, which saves copying the guid text; Use hands
            // each creature out once, so the emptied record isn't read again.
            DeerRec& d = deer_[Use(id, Kind::Deer)];
            d.d.creatureGUIDNull = d.guid == 0;
            if (d.guid) d.d.creatureGUID = Text(d.guid);
            w.deer.push_back(std::move(d.d));
        }
        return w;
    }

    const Classes& c_;
    const unsigned char* in_;
    size_t size_;
    size_t pos_ = 0;
    size_t idLimit_, nullLimit_, nulls_ = 0;
    int32_t rootId_ = 0;
    size_t records_ = 0, used_ = 0;
    std::vector<Entry> ids_;
    std::unordered_set<int32_t> libraries_;
    std::vector<std::pair<int32_t, Cls>> metas_;
    std::array<int32_t, kClassCount> lastStructMeta_{};

    std::vector<SaveRec> saves_;
    std::vector<WorldRec> worlds_;
    std::vector<ScreenRec> screens_;
    std::vector<Block> blocks_;
    std::vector<WorldSaveRec> worldSaves_;
    std::vector<DeerRec> deer_;
    std::vector<int32_t> inventories_;
    std::vector<ItemQuantity> quantities_;
    std::vector<ListRec> lists_;
    std::vector<DictionaryRec> dictionaries_;
    std::vector<char> comparers_;
    std::vector<ArrayRec> arrays_;
    // The ids of all arrays one after another, cut up by ArrayRec.
    std::vector<int32_t> items_;
    std::vector<std::string> strings_;
};

template <class T, class F>
std::optional<T> Attempt(std::string_view bytes, F&& read) {
    // The record is returned by value and owns its data, so the parser and the input aren't needed
    // afterwards. GiveUp doesn't derive from std::exception, hence the two handlers.
    try {
        Parser p(bytes);
        p.Run();
        return read(p);
    } catch (const GiveUp&) {
        return std::nullopt;
    } catch (const std::exception&) {  // out of memory, say: the general reader words it
        return std::nullopt;
    }
}

}  // namespace

std::optional<SaveData> ReadSave(std::string_view bytes) {
    return Attempt<SaveData>(bytes, [](Parser& p) { return p.Save(); });
}

std::optional<Screen> ReadScreen(std::string_view bytes) {
    return Attempt<Screen>(bytes, [](Parser& p) { return p.ScreenRoot(); });
}

}  // namespace Lyren::SaveStream
