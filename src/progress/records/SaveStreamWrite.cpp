// Writes the game's records as the formatter lays out their tree: the root first, then every
// referenced record in the order it was first referenced, structs inline where they are held, a
// library record before the first record that needs it. Ids are counted the formatter's way: one
// counter for records, strings and libraries, taken on every request for an id, also for a
// string or record that already has one, except when the same one was asked for just before.
#include <cstring>
#include <unordered_map>

#include "progress/nrbf/Bytes.h"
#include "progress/nrbf/Shapes.h"
#include "progress/records/SaveStream.h"
#include "progress/records/SaveStreamClasses.h"

namespace Lyren::SaveStream {
namespace {

using Nrbf::BinaryType;
using Nrbf::RecordType;

// A record waiting its turn.
struct Pending {
    // The kind settles both the layout WriteRecord produces and the type it casts the record
    // pointer to, so whoever queues an entry must pair the two correctly.
    enum class Kind : uint8_t {
        Save,
        World,
        StringList,
        StringArray,
        ScreenList,
        ScreenArray,
        Screen,
        BlockArray,
        Block,
        WorldDictionary,
        WorldPairs,
        WorldSave,
        DeerList,
        DeerArray,
        Deer,
        Inventory,
        ItemDictionary,
        ItemPairs,
        Quantity,
        Comparer,
    } kind;
    // Handed out when the reference to the record was written, which is before the record itself
    // goes out.
    int32_t id;
    // Borrowed from the data being saved. It is null for the comparer, which has no data behind
    // it, and for a block array it points at the owning screen.
    const void* record;
};
using Kind = Pending::Kind;

// The list capacity after adding `size` items one at a time.
size_t ListCapacity(size_t size) {
    if (size == 0) return 0;
    // Capacity starts at 4 and doubles: 1 to 4 items give 4, 5 give 8, 9 give 16. The array
    // records pad up to this length with nulls.
    size_t capacity = 4;
    while (capacity < size) capacity *= 2;
    return capacity;
}

// Turns one object tree into one byte stream. Run seeds a queue with the root; writing a record
// emits its members in place and, through Ref, appends the records it points to, so the tree comes
// out breadth first. Ids, described classes and known strings build up in the fields, which makes
// an instance good for a single Run. Queue entries and string keys point into the caller's data,
// which must stay alive and unchanged until Run returns.
class Stream {
  public:
    explicit Stream(size_t expected) : c_(GetClasses()) {
        out_.Reserve(expected);
        // A block costs 44 bytes and one queue entry, so dividing by 40 leaves some slack. A lone
        // screen of 1000 blocks expects 45088 bytes and reserves 1143 entries for the 1002 it
        // queues.
        queue_.reserve(expected / 40 + 16);
    }

    std::string Run(Kind rootKind, const void* root) {
        // Taken before anything else, so the root gets id 1, and the header can name it before the
        // record exists.
        int32_t rootId = ObjectId();
        out_.U8(uint8_t(RecordType::SerializedStreamHeader));
        out_.I32(rootId);
        out_.I32(-1);
        out_.I32(1);  // major version
        out_.I32(0);  // minor version
        queue_.push_back({rootKind, rootId, root});
        // Writing a record can append to the queue, so the size is read again on each turn. The
        // loop ends because records lead down the tree, and the shared comparer is queued once.
        for (size_t next = 0; next < queue_.size(); ++next) {
            // A copy, not a reference: WriteRecord may push to the queue, and a reallocation would
            // leave a reference dangling.
            Pending p = queue_[next];
            WriteRecord(p);
        }
        out_.U8(uint8_t(RecordType::MessageEnd));
        return std::move(out_.bytes());
    }

  private:
    // Tags for lastKey_. The top two bits tell strings, objects and the comparer apart, and the
    // low 32 bits carry the id for the first two. The library key shares its top bits with the
    // comparer's but differs below them. No key is 0, so the initial lastKey_ matches nothing.
    static constexpr uint64_t kStringKey = uint64_t(1) << 62, kObjectKey = uint64_t(2) << 62,
                              kComparerKey = uint64_t(3) << 62, kLibraryKey = ~uint64_t(0);

    int32_t Advance() { return current_++; }

    // Every record but the comparer is referred to once, so it always takes a fresh id.
    int32_t ObjectId() {
        int32_t id = Advance();
        // Recorded even though nothing compares against an object key: it ends a run of equal
        // requests, so a string asked for before and after a Ref takes a number the second time.
        lastKey_ = kObjectKey | uint32_t(id);
        lastId_ = id;
        return id;
    }

    // Structs are written inline and not referred to, and carry negative ids drawn from the same
    // counter: at 7 the struct gets -7 and the next object 8. lastKey_ is left alone, so a struct
    // between two requests for the same string does not count as something in between.
    int32_t StructId() { return -Advance(); }

    int32_t EnsureLibrary(Library library) {
        if (library == Library::None) return 0;
        // Relies on the two libraries being numbered 1 and 2. A library that already has an id
        // returns here without moving the counter or touching lastKey_.
        int32_t& id = libraries_[size_t(library) - 1];
        if (id) return id;
        id = Advance();
        lastKey_ = kLibraryKey;
        lastId_ = id;
        // The record goes out at once, at the current position. A first request must therefore
        // come between records; made halfway through one, it would split that record.
        out_.U8(uint8_t(RecordType::BinaryLibrary));
        out_.I32(id);
        out_.String(library == Library::Game ? Nrbf::kGameLibrary : Nrbf::kEngineLibrary);
        return id;
    }

    // The description the first time a class is written, its id after that.
    void ClassHeader(Cls cls, int32_t id) {
        // Zero means not yet described, which works because ids start at 1. Struct ids are
        // negative and so count as set too.
        int32_t& meta = meta_[size_t(cls)];
        if (meta) {
            out_.U8(uint8_t(RecordType::ClassWithId));
            out_.I32(id);
            out_.I32(meta);
            return;
        }
        const ClassDescription& d = c_[cls];
        bool system = d.library == Library::None;
        // Must precede the record type byte, since it may write a library record of its own. The
        // caller has already taken the class's id, so a root with id 1 whose class sits in a
        // library gives that library id 2.
        int32_t library = EnsureLibrary(d.library);
        out_.U8(uint8_t(system ? RecordType::SystemClassWithMembersAndTypes
                               : RecordType::ClassWithMembersAndTypes));
        out_.I32(id);
        out_.String(d.name);
        out_.I32(int32_t(d.members.size()));
        // The format wants three separate runs: all the names, then all the type bytes, then the
        // extra details of those types that have any. Merging the loops would break the layout.
        for (const auto& m : d.members) out_.String(m.name);
        for (const auto& m : d.members) out_.U8(uint8_t(m.type.kind));
        for (size_t i = 0; i < d.members.size(); ++i) {
            const Nrbf::MemberType& t = d.members[i].type;
            switch (t.kind) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    out_.U8(uint8_t(t.primitive));
                    break;
                case BinaryType::SystemClass:
                    out_.String(t.className);
                    break;
                case BinaryType::Class:
                    out_.String(t.className);
                    // The library id is needed in the middle of the description, so that library
                    // must have been written already. Block and Deer request the engine library
                    // beforehand for this reason.
                    out_.I32(EnsureLibrary(d.memberLibraries[i]));
                    break;
                default:
                    break;
            }
        }
        // A system class record has no library field, so writing one would shift every value after
        // it.
        if (!system) out_.I32(library);
        // Later records of the class cite this id in place of the description. If the first block
        // had id 12, each later one starts with a type byte, its own id and 12: 9 bytes.
        meta = id;
    }

    void Ref(Kind kind, const void* record) {
        // The id is taken at the moment of reference, so numbering follows the order of references
        // and not the order in which records are written.
        int32_t id = ObjectId();
        queue_.push_back({kind, id, record});
        Reference(id);
    }

    void Reference(int32_t id) {
        out_.U8(uint8_t(RecordType::MemberReference));
        out_.I32(id);
    }

    void Null() { out_.U8(uint8_t(RecordType::ObjectNull)); }

    // Every dictionary keyed by strings shares the platform's one default comparer.
    void ComparerRef() {
        // Asked for twice in a row, the comparer costs no number. After anything else that sets
        // lastKey_ it does, and from the second time on that number is dropped while the reference
        // still uses comparerId_.
        if (lastKey_ == kComparerKey) return Reference(lastId_);
        int32_t candidate = Advance();
        lastKey_ = kComparerKey;
        if (!comparerId_) {
            comparerId_ = candidate;
            queue_.push_back({Kind::Comparer, candidate, nullptr});
        }
        lastId_ = comparerId_;
        Reference(comparerId_);
    }

    // Equal strings are written once and referred to afterwards.
    void String(const std::string& s) {
        // The key is a view into the caller's string, so a temporary must not be passed in. The 0
        // is a placeholder, replaced below once the id is known.
        auto [it, isNew] = strings_.try_emplace(std::string_view(s), 0);
        if (!isNew && lastKey_ == (kStringKey | uint32_t(it->second))) return Reference(lastId_);
        // Taken even when the string is known. With the counter at 5, asking for "a", "a", "b",
        // "a" writes "a" as 5, refers to 5 for free, writes "b" as 6, then uses up 7 and refers to
        // 5; the next id is 8.
        int32_t candidate = Advance();
        if (isNew) it->second = candidate;
        lastKey_ = kStringKey | uint32_t(it->second);
        lastId_ = it->second;
        if (!isNew) return Reference(lastId_);
        out_.U8(uint8_t(RecordType::BinaryObjectString));
        out_.I32(candidate);
        out_.String(s);
    }

    // A text member as the file had it: null when it was null there and nothing has filled it.
    void Text(const std::string& s, bool wasNull) {
        if (wasNull && s.empty())
            Null();
        else
            String(s);
    }

    void Int32(int32_t v) { out_.I32(v); }
    void Single(float v) {
        // Copies the bit pattern, so the value goes out exactly, without rounding or formatting.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        out_.Fixed(bits, 4);
    }
    void Boolean(bool v) { out_.U8(v ? 1 : 0); }

    void Enum(Cls cls, int32_t value) {
        // An enum is an inline struct record holding one integer, so it uses up an id and has a
        // class description like any other.
        ClassHeader(cls, StructId());
        out_.I32(value);
    }

    void Vec(eng::Vec2i v) {
        ClassHeader(Cls::Vec2i, StructId());
        out_.I32(v.x);
        out_.I32(v.y);
    }

    // An array record of a game class, with its element type.
    void ClassArray(int32_t id, const std::string& element, Library library, size_t length) {
        out_.U8(uint8_t(RecordType::BinaryArray));
        out_.I32(id);
        out_.U8(uint8_t(Nrbf::ArrayShape::Single));
        // One dimension, followed by its length.
        out_.I32(1);
        out_.I32(int32_t(length));
        out_.U8(uint8_t(library == Library::None ? BinaryType::SystemClass : BinaryType::Class));
        out_.String(element);
        // Comes at the very end of the array header, so the library must have been written
        // earlier; a new library record here would land inside the array record.
        if (library != Library::None) out_.I32(EnsureLibrary(library));
    }

    // Runs of nulls are packed by length: 0 writes nothing, 1 a plain null, 2 to 255 a one-byte
    // count and 256 upwards a four-byte count. A list of 5 has capacity 8 and ends in one record
    // for 3 nulls.
    void Nulls(size_t n) {
        if (n == 1) {
            out_.U8(uint8_t(RecordType::ObjectNull));
        } else if (n > 1 && n < 256) {
            out_.U8(uint8_t(RecordType::ObjectNullMultiple256));
            out_.U8(uint8_t(n));
        } else if (n >= 256) {
            out_.U8(uint8_t(RecordType::ObjectNullMultiple));
            out_.I32(int32_t(n));
        }
    }

    template <class T>
    void List(Cls cls, int32_t id, Kind items, const std::vector<T>& v) {
        ClassHeader(cls, id);
        Ref(items, &v);
        out_.I32(int32_t(v.size()));
        // The second number is the list's version, which rises by one with each Add and so equals
        // the size for a list filled item by item.
        out_.I32(int32_t(v.size()));
    }

    template <class T>
    void Dictionary(Cls filled, Cls empty, int32_t id, Kind pairs, const T& map) {
        auto count = int32_t(map.size());
        // An empty dictionary has no pairs member. That makes its member list differ, so it needs
        // a description, and a remembered id, separate from the filled one.
        ClassHeader(count > 0 ? filled : empty, id);
        out_.I32(count);
        ComparerRef();
        out_.I32(Nrbf::DictionaryHashSize(count));
        if (count > 0) Ref(pairs, &map);
    }

    template <class T>
    void Pairs(Cls pair, const std::string& pairName, int32_t id, Kind value, const T& map) {
        out_.U8(uint8_t(RecordType::BinaryArray));
        out_.I32(id);
        out_.U8(uint8_t(Nrbf::ArrayShape::Single));
        out_.I32(1);
        out_.I32(int32_t(map.size()));
        out_.U8(uint8_t(BinaryType::SystemClass));
        out_.String(pairName);
        // Key and value must be bound by reference: the queue keeps the address of v and strings_
        // a view of the key, both used long after this loop. Pairs come out in the map's key
        // order.
        for (const auto& [key, v] : map) {
            ClassHeader(pair, StructId());
            String(key);
            Ref(value, &v);
        }
    }

    void WriteRecord(const Pending& p) {
        // Each case must write its members in the order the class description lists them, since
        // the values carry no names and a reader goes by position.
        switch (p.kind) {
            case Kind::Save:
                return Save(*static_cast<const SaveData*>(p.record), p.id);
            case Kind::World:
                return WorldOf(*static_cast<const World*>(p.record), p.id);
            case Kind::StringList:
                return List(Cls::StringList, p.id, Kind::StringArray,
                            *static_cast<const std::vector<std::string>*>(p.record));
            case Kind::StringArray: {
                const auto& items = *static_cast<const std::vector<std::string>*>(p.record);
                size_t capacity = ListCapacity(items.size());
                out_.U8(uint8_t(RecordType::ArraySingleString));
                out_.I32(p.id);
                out_.I32(int32_t(capacity));
                // Strings are written in place as array elements, or as references when seen
                // before, and do not pass through the queue.
                for (const std::string& s : items) String(s);
                return Nulls(capacity - items.size());
            }
            case Kind::ScreenList:
                return List(Cls::ScreenList, p.id, Kind::ScreenArray,
                            *static_cast<const std::vector<Screen>*>(p.record));
            case Kind::ScreenArray: {
                const auto& screens = *static_cast<const std::vector<Screen>*>(p.record);
                size_t capacity = ListCapacity(screens.size());
                ClassArray(p.id, c_.screen, Library::Game, capacity);
                for (const Screen& s : screens) Ref(Kind::Screen, &s);
                return Nulls(capacity - screens.size());
            }
            case Kind::Screen:
                return ScreenOf(*static_cast<const Screen*>(p.record), p.id);
            case Kind::BlockArray: {
                // The entry holds the screen, not the vector. The array is exactly as long as the
                // blocks, with no spare slots, because this is a plain array and not a list's
                // storage.
                const auto& blocks = static_cast<const Screen*>(p.record)->blocks;
                ClassArray(p.id, c_.block, Library::Game, blocks.size());
                for (const Block& b : blocks) Ref(Kind::Block, &b);
                return;
            }
            case Kind::Block: {
                const Block& b = *static_cast<const Block*>(p.record);
                // Makes sure the engine library is out before the class description can mention
                // it. From the second block on it does nothing and takes no id.
                EnsureLibrary(Library::Engine);
                ClassHeader(Cls::Block, p.id);
                Vec(b.pos);
                return Enum(Cls::BlockKind, int32_t(b.kind));
            }
            case Kind::WorldDictionary:
                return Dictionary(Cls::WorldDictionary, Cls::WorldDictionaryEmpty, p.id,
                                  Kind::WorldPairs, *static_cast<const Worlds*>(p.record));
            case Kind::WorldPairs:
                return Pairs(Cls::WorldPair, c_.worldPair, p.id, Kind::WorldSave,
                             *static_cast<const Worlds*>(p.record));
            case Kind::WorldSave: {
                const auto& w = *static_cast<const WorldSaveData*>(p.record);
                ClassHeader(Cls::WorldSaveData, p.id);
                Single(w.bestTime);
                Int32(w.leastJumps);
                Int32(w.leastFalls);
                return Ref(Kind::DeerList, &w.deer);
            }
            case Kind::DeerList:
                return List(Cls::DeerList, p.id, Kind::DeerArray,
                            *static_cast<const std::vector<DeerSaveData>*>(p.record));
            case Kind::DeerArray: {
                const auto& deer = *static_cast<const std::vector<DeerSaveData>*>(p.record);
                size_t capacity = ListCapacity(deer.size());
                ClassArray(p.id, c_.deer, Library::Game, capacity);
                for (const DeerSaveData& d : deer) Ref(Kind::Deer, &d);
                return Nulls(capacity - deer.size());
            }
            case Kind::Deer: {
                const auto& d = *static_cast<const DeerSaveData*>(p.record);
                // Needed before the header for the same reason as in a block: the position is an
                // engine type.
                EnsureLibrary(Library::Engine);
                ClassHeader(Cls::Deer, p.id);
                Int32(d.screen);
                Vec(d.position);
                Boolean(d.saved);
                Boolean(d.savedEver);
                Single(d.hue);
                return Text(d.creatureGUID, d.creatureGUIDNull);
            }
            case Kind::Inventory:
                ClassHeader(Cls::Inventory, p.id);
                return Ref(Kind::ItemDictionary,
                           &static_cast<const InventoryData*>(p.record)->inventory);
            case Kind::ItemDictionary:
                return Dictionary(Cls::ItemDictionary, Cls::ItemDictionaryEmpty, p.id,
                                  Kind::ItemPairs, *static_cast<const Items*>(p.record));
            case Kind::ItemPairs:
                return Pairs(Cls::ItemPair, c_.itemPair, p.id, Kind::Quantity,
                             *static_cast<const Items*>(p.record));
            case Kind::Quantity: {
                const auto& q = *static_cast<const ItemQuantity*>(p.record);
                ClassHeader(Cls::Quantity, p.id);
                Int32(q.count_);
                return Int32(q.collected_);
            }
            case Kind::Comparer:
                return ClassHeader(Cls::Comparer, p.id);
        }
    }

    using Worlds = std::map<std::string, WorldSaveData>;
    using Items = std::map<std::string, ItemQuantity>;

    void Save(const SaveData& d, int32_t id) {
        // Adding, removing or moving a member below needs the same change in the class
        // description, or the values that follow are read as the wrong members.
        ClassHeader(Cls::SaveData, id);
        Int32(d.version);
        Ref(Kind::World, &d.world);
        Int32(d.screenIndex);
        Single(d.posX);
        Single(d.posY);
        Single(d.saveTime);
        Single(d.lastTrinketTime);
        Int32(d.jumps);
        Int32(d.falls);
        Boolean(d.finishedCurrentWorld);
        Int32(d.feathers);
        Boolean(d.metMerchant);
        // The game never fills it, and a record fresh from the game holds none.
        if (d.collectedItems.empty())
            Null();
        else
            Ref(Kind::StringList, &d.collectedItems);
        Ref(Kind::WorldDictionary, &d.allWorldData);
        Ref(Kind::Inventory, &d.inventory);
        Enum(Cls::Colour, int32_t(d.cloakColour));
        Boolean(d.playedTutorial);
    }

    void WorldOf(const World& w, int32_t id) {
        ClassHeader(Cls::World, id);
        Text(w.name, w.nullTexts.name);
        Text(w.id, w.nullTexts.id);
        Text(w.author, w.nullTexts.author);
        Ref(Kind::ScreenList, &w.screens);
        Enum(Cls::EnvironmentKind, int32_t(w.environment));
        Int32(w.startingAltitude);
    }

    void ScreenOf(const Screen& s, int32_t id) {
        ClassHeader(Cls::Screen, id);
        Ref(Kind::BlockArray, &s);
        Int32(s.width);
        Int32(s.height);
    }

    const Classes& c_;
    Nrbf::ByteWriter out_;
    // Entries stay after they are written; Run walks the queue by index.
    std::vector<Pending> queue_;
    int32_t current_ = 1;
    // What the latest tracked id request was for, with its id in lastId_. String and ComparerRef
    // compare against it to spot an immediate repeat.
    uint64_t lastKey_ = 0;
    int32_t lastId_ = 0;
    int32_t comparerId_ = 0;
    std::array<int32_t, 2> libraries_{};
    // For each class, the id of the record that carried its description, or 0 while there is none.
    std::array<int32_t, kClassCount> meta_{};
    std::unordered_map<std::string_view, int32_t> strings_;
};

// Room for the whole file up front: a block takes 44 bytes (its reference, its record and its
// two structs), a creature record under a hundred.
size_t Expected(const Screen& s) {
    // The 44 is 5 for the reference, 9 for the block's header, 17 for the position and 13 for the
    // kind.
    return 44 * s.blocks.size() + 64;
}

size_t TextBytes(const std::string& s) {
    // Besides the text, a string record has a type byte, a four-byte id and a length prefix of up
    // to five bytes.
    return s.size() + 10;
}

}  // namespace

std::string Write(const SaveData& save) {
    size_t expected =
        4096 + TextBytes(save.world.name) + TextBytes(save.world.id) + TextBytes(save.world.author);
    for (const Screen& s : save.world.screens) expected += Expected(s) + 10;
    for (const auto& item : save.collectedItems) expected += TextBytes(item);
    for (const auto& [key, w] : save.allWorldData) {
        expected += TextBytes(key) + 64;
        for (const DeerSaveData& d : w.deer) expected += 96 + d.creatureGUID.size();
    }
    for (const auto& [key, q] : save.inventory.inventory) expected += TextBytes(key) + 40;
    return Stream(expected).Run(Kind::Save, &save);
}

// Makes a complete stream with the screen itself as root, so its ids and class descriptions start
// afresh and it can be read without the rest of the save.
std::string Write(const Screen& screen) {
    return Stream(Expected(screen) + 1024).Run(Kind::Screen, &screen);
}

}  // namespace Lyren::SaveStream
