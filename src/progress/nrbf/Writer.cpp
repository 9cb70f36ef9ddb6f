#include "progress/nrbf/Writer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "progress/nrbf/Bytes.h"

namespace Lyren::Nrbf {
namespace {

struct WriteFailure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw WriteFailure{std::move(message)};
}

bool IsArrayKind(BinaryType k) {
    return k == BinaryType::ObjectArray || k == BinaryType::StringArray ||
           k == BinaryType::PrimitiveArray;
}

const std::string kNone;

// Ids by address. A save asks for thousands (every block is an object of its own), so the
// table is open-addressed: one probe into a flat array instead of a node per id.
class IdTable {
  public:
    // The id of `key`, taking `id` for it when it has none yet.
    int32_t Emplace(const void* key, int32_t id, bool& inserted) {
        if ((count_ + 1) * 4 > slots_.size() * 3) Rehash();
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.key == key) {
                inserted = false;
                return s.id;
            }
            if (!s.key) {
                s = {key, id};
                ++count_;
                inserted = true;
                return id;
            }
        }
    }

    // Empty again; the room stays for the next write unless a huge one made it huge.
    void Clear(size_t keep) {
        if (slots_.size() > keep)
            std::vector<Slot>().swap(slots_);
        else if (count_ > 0)
            std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }

  private:
    struct Slot {
        const void* key = nullptr;
        int32_t id = 0;
    };

    static size_t Hash(const void* p) {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(p));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        return size_t(x ^ (x >> 33));
    }

    void Rehash() {
        std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 1024));
        old.swap(slots_);
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.key) continue;
            size_t i = Hash(s.key) & mask;
            while (slots_[i].key) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

const std::string& ArrayLibrary(const Array& a) {
    return a.element.kind == BinaryType::Class ? a.element.library : kNone;
}

// Names the slot a value sits in, for messages; built only when something fails.
struct Where {
    const ClassInfo* cls = nullptr;  // null for an array element
    size_t member = 0;
    std::string Text() const {
        return cls ? cls->name + "." + cls->members[member].name : std::string("an array element");
    }
};

// A record waiting its turn in the queue.
struct Pending {
    const Object* obj = nullptr;
    const Array* arr = nullptr;
    const std::string* str = nullptr;
    int32_t id = 0;
};

// The working tables of a write, kept per thread from one write to the next: a save's are large
// enough that fresh ones would be mapped and faulted in anew for every write.
struct WriteScratch {
    IdTable ids;
    std::vector<Pending> queue;
    size_t lastSize = 0;  // the previous output's length, room for the next

    static constexpr size_t kKeep = size_t(1) << 20;  // entries kept between writes
    void Clear() {
        ids.Clear(kKeep);
        queue.clear();
        if (queue.capacity() > kKeep) std::vector<Pending>().swap(queue);
    }
};

// One Write call. Mirrors the formatter's bookkeeping: one id counter shared by objects, strings
// and libraries, advanced on every id request, including requests for objects that already have
// an id and for structs (which get a negative id and no entry).
class Emitter {
  public:
    Emitter(const WriteOptions& options, WriteScratch& scratch)
        : options_(options), ids_(scratch.ids), queue_(scratch.queue), scratch_(scratch) {
        out_.Reserve(std::min(scratch.lastSize + 64, size_t(64) << 20));
    }
    ~Emitter() { scratch_.Clear(); }

    std::string Run(const Value& root) {
        Pending first;
        if (auto* o = root.AsObject()) {
            first.obj = o;
            first.id = RefId(o, isNewScratch_);
        } else if (auto* a = root.AsArray()) {
            first.arr = a;
            first.id = RefId(a, isNewScratch_);
        } else if (auto* s = root.AsString()) {
            first.str = s;
            first.id = RefId(StringKey(*s), isNewScratch_);
        } else {
            Fail("the root must be an object, an array or a string");
        }
        out_.U8(uint8_t(RecordType::SerializedStreamHeader));
        out_.I32(first.id);
        out_.I32(-1);
        out_.I32(1);  // major version
        out_.I32(0);  // minor version
        queue_.push_back(first);
        for (size_t next = 0; next < queue_.size(); ++next) {
            Pending p = queue_[next];
            if (p.obj) {
                if (p.obj->cls) ClassLibrary(*p.obj->cls);
                WriteClassRecord(*p.obj, p.id);
            } else if (p.arr) {
                EnsureLibrary(ArrayLibrary(*p.arr));
                WriteArray(*p.arr, p.id);
            } else {
                out_.U8(uint8_t(RecordType::BinaryObjectString));
                out_.I32(p.id);
                out_.String(*p.str);
            }
        }
        out_.U8(uint8_t(RecordType::MessageEnd));
        scratch_.lastSize = out_.bytes().size();
        return std::move(out_.bytes());
    }

  private:
    int32_t Advance() {
        if (current_ == std::numeric_limits<int32_t>::max()) Fail("too many objects");
        return current_++;
    }

    int32_t RefId(const void* key, bool& isNew) {
        if (key == previousKey_) {
            isNew = false;
            return previousId_;
        }
        int32_t candidate = Advance();
        previousKey_ = key;
        previousId_ = ids_.Emplace(key, candidate, isNew);
        return previousId_;
    }

    int32_t StructId() { return -Advance(); }

    const void* StringKey(const std::string& s) {
        return options_.shareEqualStrings ? static_cast<const void*>(&*strings_.insert(s).first)
                                          : static_cast<const void*>(&s);
    }

    // Library names live in the class descriptions and arrays of the tree being written, which
    // outlive the write, so a name's address is a cheap first key.
    int32_t EnsureLibrary(const std::string& name) {
        if (name.empty()) return 0;
        if (auto p = libraryByAddress_.find(&name); p != libraryByAddress_.end()) return p->second;
        auto it = libraries_.find(name);
        if (it != libraries_.end()) {
            libraryByAddress_.emplace(&name, it->second);
            return it->second;
        }
        int32_t id = Advance();
        auto& slot = libraries_[name];
        slot = id;
        previousKey_ = &slot;  // the formatter asks for the id with a fresh string
        previousId_ = id;
        libraryByAddress_.emplace(&name, id);
        out_.U8(uint8_t(RecordType::BinaryLibrary));
        out_.I32(id);
        out_.String(name);
        return id;
    }

    void CheckType(const MemberType& t, const std::string& where) {
        if ((t.kind == BinaryType::Primitive || t.kind == BinaryType::PrimitiveArray) &&
            !IsValuePrimitive(uint8_t(t.primitive)))
            Fail(where + " has no valid primitive type");
        if (t.kind == BinaryType::Class && t.library.empty())
            Fail(where + " names class " + t.className + " without its library");
        if (uint8_t(t.kind) > uint8_t(BinaryType::PrimitiveArray)) Fail(where + " has a bad type");
    }

    void WriteTypeInfo(const MemberType& t) {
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
                out_.I32(EnsureLibrary(t.library));
                break;
            default:
                break;
        }
    }

    // What the write has learned about one class description, looked up once per object.
    struct ClassState {
        int32_t meta = 0;      // id of the record that described this layout, once written
        int32_t library = -1;  // id of the class's library (0 for the platform's), once written
        bool checked = false;  // member types validated
        bool declaredLibraries = false;  // libraries of the declared member types written
    };

    ClassState& State(const ClassInfo* c) {
        auto& slot = stateCache_[(reinterpret_cast<uintptr_t>(c) >> 4) % std::size(stateCache_)];
        if (slot.first == c) return *slot.second;
        ClassState& state = states_[c];  // map nodes stay put
        slot = {c, &state};
        return state;
    }

    int32_t ClassLibrary(const ClassInfo& c) {
        ClassState& state = State(&c);
        if (state.library < 0) state.library = EnsureLibrary(c.library);
        return state.library;
    }

    // The formatter writes the library of every member's value (or, for a null, of the declared
    // type) before the record of the object that holds it.
    void MemberLibraries(const ClassInfo& c, const Object& o, ClassState& state) {
        for (size_t i = 0; i < c.members.size(); ++i) {
            const MemberType& t = c.members[i].type;
            if (t.kind == BinaryType::Primitive || t.kind == BinaryType::String) continue;
            const Value& v = o.values[i];
            if (auto* ob = v.AsObject()) {
                if (!ob->cls) Fail("an object without a class");
                ClassLibrary(*ob->cls);
            } else if (auto* ar = v.AsArray()) {
                EnsureLibrary(ArrayLibrary(*ar));
            }
            if (t.kind == BinaryType::Class && !state.declaredLibraries) EnsureLibrary(t.library);
        }
        state.declaredLibraries = true;
    }

    void WriteClassRecord(const Object& o, int32_t id) {
        if (!o.cls) Fail("an object without a class");
        const ClassInfo& c = *o.cls;
        if (o.values.size() != c.members.size())
            Fail(c.name + " has " + std::to_string(o.values.size()) + " values for " +
                 std::to_string(c.members.size()) + " members");
        ClassState& state = State(&c);
        if (!state.checked) {
            for (auto& m : c.members) CheckType(m.type, c.name + "." + m.name);
            state.checked = true;
        }
        MemberLibraries(c, o, state);
        int32_t libraryId = ClassLibrary(c);

        if (int32_t meta = KnownClass(c, state)) {
            out_.U8(uint8_t(RecordType::ClassWithId));
            out_.I32(id);
            out_.I32(meta);
        } else {
            out_.U8(uint8_t(c.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                              : RecordType::ClassWithMembersAndTypes));
            out_.I32(id);
            out_.String(c.name);
            out_.I32(int32_t(c.members.size()));
            for (auto& m : c.members) out_.String(m.name);
            for (auto& m : c.members) out_.U8(uint8_t(m.type.kind));
            for (auto& m : c.members) WriteTypeInfo(m.type);
            if (!c.library.empty()) out_.I32(libraryId);
            // Like the formatter, the first layout seen under a name keeps the name.
            if (classByName_.try_emplace(ClassKey(c), ClassEntry{id, &c}).second) state.meta = id;
        }
        for (size_t i = 0; i < c.members.size(); ++i)
            WriteMember(c.members[i].type, o.values[i], Where{&c, i});
    }

    // The metadata id of an earlier record of this very class layout, or 0.
    int32_t KnownClass(const ClassInfo& c, ClassState& state) {
        if (state.meta) return state.meta;
        auto it = classByName_.find(ClassKey(c));
        if (it == classByName_.end() || !(*it->second.info == c)) return 0;
        return state.meta = it->second.id;
    }

    static std::string ClassKey(const ClassInfo& c) { return c.name + '\n' + c.library; }

    void WriteMember(const MemberType& t, const Value& v, const Where& where) {
        if (v.IsNull()) {
            if (t.kind == BinaryType::Primitive)
                Fail(where.Text() + " is a primitive without a value");
            out_.U8(uint8_t(RecordType::ObjectNull));
        } else if (t.kind == BinaryType::Primitive) {
            WriteRaw(t.primitive, v, where);
        } else if (t.kind == BinaryType::String) {
            auto* s = v.AsString();
            if (!s) Fail(where.Text() + " is declared String but holds something else");
            WriteString(*s);
        } else {
            WriteHeld(t, v, where);
        }
    }

    void WriteRaw(PrimitiveType type, const Value& v, const Where& where) {
        if (type == PrimitiveType::Decimal) {
            auto* d = v.AsDecimal();
            if (!d) Fail(where.Text() + " is declared Decimal but holds something else");
            out_.String(d->text());
            return;
        }
        auto* p = v.AsPrimitive();
        if (!p || p->type != type)
            Fail(where.Text() + " is declared " + std::string(PrimitiveName(type)) +
                 " but holds something else");
        WritePrimitiveBits(*p);
    }

    void WritePrimitiveBits(const Primitive& p) {
        switch (p.type) {
            case PrimitiveType::Boolean:
                out_.U8(p.bits ? 1 : 0);
                break;
            case PrimitiveType::Char:
                out_.Char(char16_t(p.bits));
                break;
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                out_.Fixed(p.bits, 1);
                break;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                out_.Fixed(p.bits, 2);
                break;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                out_.Fixed(p.bits, 4);
                break;
            default:
                out_.Fixed(p.bits, 8);
                break;
        }
    }

    void WriteString(const std::string& s) {
        bool isNew;
        int32_t id = RefId(StringKey(s), isNew);
        if (isNew) {
            out_.U8(uint8_t(RecordType::BinaryObjectString));
            out_.I32(id);
            out_.String(s);
        } else {
            out_.U8(uint8_t(RecordType::MemberReference));
            out_.I32(id);
        }
    }

    // A non-null value in a slot declared Object, a class or an array type.
    void WriteHeld(const MemberType& t, const Value& v, const Where& where) {
        bool arraySlot = IsArrayKind(t.kind);
        if (auto* p = v.AsPrimitive()) {
            if (arraySlot) Fail(where.Text() + " is declared an array but holds a primitive");
            out_.U8(uint8_t(RecordType::MemberPrimitiveTyped));
            out_.U8(uint8_t(p->type));
            WritePrimitiveBits(*p);
        } else if (auto* d = v.AsDecimal()) {
            if (arraySlot) Fail(where.Text() + " is declared an array but holds a primitive");
            out_.U8(uint8_t(RecordType::MemberPrimitiveTyped));
            out_.U8(uint8_t(PrimitiveType::Decimal));
            out_.String(d->text());
        } else if (auto* s = v.AsString()) {
            if (arraySlot) Fail(where.Text() + " is declared an array but holds a string");
            WriteString(*s);
        } else if (auto* o = v.AsObject()) {
            if (arraySlot) Fail(where.Text() + " is declared an array but holds an object");
            if (o->valueType && t.kind != BinaryType::Object) {
                WriteClassRecord(*o, StructId());
            } else {
                Pending p;
                p.obj = o;
                Schedule(o, p);
            }
        } else if (auto* a = v.AsArray()) {
            Pending p;
            p.arr = a;
            Schedule(a, p);
        } else {
            Fail(where.Text() + " holds an unresolved reference");
        }
    }

    void Schedule(const void* key, Pending p) {
        bool isNew;
        p.id = RefId(key, isNew);
        if (isNew) queue_.push_back(p);
        out_.U8(uint8_t(RecordType::MemberReference));
        out_.I32(p.id);
    }

    void CheckShape(const Array& a) {
        size_t rank = a.lengths.size();
        bool oneDim = a.shape == ArrayShape::Single || a.shape == ArrayShape::Jagged ||
                      a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset;
        if (uint8_t(a.shape) > uint8_t(ArrayShape::RectangularOffset))
            Fail("an array of bad shape");
        if (rank == 0 || (oneDim && rank != 1)) Fail("an array with the wrong number of lengths");
        if (a.lowerBounds.size() != (HasOffsets(a.shape) ? rank : 0))
            Fail("an array with the wrong number of lower bounds");
        uint64_t count = 1;
        for (int32_t n : a.lengths) {
            if (n < 0) Fail("an array with a negative length");
            count *= uint64_t(n);
            if (count > uint64_t(std::numeric_limits<int32_t>::max())) Fail("an array too large");
        }
        if (count != a.items.size()) Fail("an array whose lengths do not match its items");
        CheckType(a.element, "an array");
    }

    void WriteArray(const Array& a, int32_t id) {
        CheckShape(a);
        const MemberType& e = a.element;
        if (e.kind != BinaryType::Primitive) EnsureLibrary(ArrayLibrary(a));
        auto n = int32_t(a.items.size());
        if (a.shape == ArrayShape::Single && e.kind == BinaryType::Primitive) {
            out_.U8(uint8_t(RecordType::ArraySinglePrimitive));
            out_.I32(id);
            out_.I32(n);
            out_.U8(uint8_t(e.primitive));
            if (e.primitive == PrimitiveType::Char) {
                WriteCharItems(a);
                return;
            }
        } else if (a.shape == ArrayShape::Single && e.kind == BinaryType::String) {
            out_.U8(uint8_t(RecordType::ArraySingleString));
            out_.I32(id);
            out_.I32(n);
        } else if (a.shape == ArrayShape::Single && e.kind == BinaryType::Object) {
            out_.U8(uint8_t(RecordType::ArraySingleObject));
            out_.I32(id);
            out_.I32(n);
        } else {
            out_.U8(uint8_t(RecordType::BinaryArray));
            out_.I32(id);
            out_.U8(uint8_t(a.shape));
            out_.I32(int32_t(a.lengths.size()));
            for (int32_t len : a.lengths) out_.I32(len);
            for (int32_t lb : a.lowerBounds) out_.I32(lb);
            out_.U8(uint8_t(e.kind));
            WriteTypeInfo(e);
        }
        if (e.kind == BinaryType::Primitive) {
            for (auto& item : a.items) WriteRaw(e.primitive, item, Where{});
            return;
        }
        // Null runs are gathered only in one-dimensional arrays; jagged and rectangular arrays
        // write one null record per null, as the formatter does.
        bool runs = a.shape == ArrayShape::Single || a.shape == ArrayShape::SingleOffset;
        int32_t nulls = 0;
        for (auto& item : a.items) {
            if (item.IsNull()) {
                if (runs)
                    ++nulls;
                else
                    out_.U8(uint8_t(RecordType::ObjectNull));
                continue;
            }
            FlushNulls(nulls);
            if (e.kind == BinaryType::String) {
                auto* s = item.AsString();
                if (!s) Fail("a string array holds something other than a string");
                WriteString(*s);
            } else {
                WriteHeld(e, item, Where{});
            }
        }
        FlushNulls(nulls);
    }

    void WriteCharItems(const Array& a) {
        std::vector<char16_t> units;
        units.reserve(a.items.size());
        for (auto& item : a.items) {
            auto* p = item.AsPrimitive();
            if (!p || p->type != PrimitiveType::Char)
                Fail("a Char array holds something other than a Char");
            units.push_back(char16_t(p->bits));
        }
        out_.Chars(units);
    }

    void FlushNulls(int32_t& nulls) {
        if (nulls == 1) {
            out_.U8(uint8_t(RecordType::ObjectNull));
        } else if (nulls > 1 && nulls < 256) {
            out_.U8(uint8_t(RecordType::ObjectNullMultiple256));
            out_.U8(uint8_t(nulls));
        } else if (nulls >= 256) {
            out_.U8(uint8_t(RecordType::ObjectNullMultiple));
            out_.I32(nulls);
        }
        nulls = 0;
    }

    struct ClassEntry {
        int32_t id;
        const ClassInfo* info;
    };

    const WriteOptions& options_;
    ByteWriter out_;
    int32_t current_ = 1;
    const void* previousKey_ = nullptr;
    int32_t previousId_ = 0;
    bool isNewScratch_ = false;
    IdTable& ids_;
    std::unordered_set<std::string> strings_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::unordered_map<const std::string*, int32_t> libraryByAddress_;
    std::unordered_map<const ClassInfo*, ClassState> states_;
    std::pair<const ClassInfo*, ClassState*> stateCache_[16] = {};
    std::unordered_map<std::string, ClassEntry> classByName_;
    std::vector<Pending>& queue_;  // written from the front, never shortened
    WriteScratch& scratch_;
};

}  // namespace

Result<std::string> Writer::Write(const Value& root) const {
    try {
        thread_local WriteScratch scratch;
        Emitter emitter(options_, scratch);
        return Result<std::string>::Ok(emitter.Run(root));
    } catch (const WriteFailure& f) {
        return Result<std::string>::Fail("cannot write: " + f.message);
    } catch (const std::bad_alloc&) {
        return Result<std::string>::Fail("cannot write: out of memory");
    }
}

}  // namespace Lyren::Nrbf
