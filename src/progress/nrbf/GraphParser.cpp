// Parses the record stream into a Graph. Every length is checked against the bytes left before
// anything is allocated for it, inline records nest at most maxDepth deep, and every allocation
// is charged to the read's budget.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "progress/nrbf/Arena.h"
#include "progress/nrbf/Bytes.h"
#include "progress/nrbf/Graph.h"
#include "progress/nrbf/KnownTypes.h"

namespace Lyren::Nrbf {
namespace {

bool IsArrayKind(BinaryType k) {
    return k == BinaryType::ObjectArray || k == BinaryType::StringArray ||
           k == BinaryType::PrimitiveArray;
}

// Decimals are written as their invariant text; anything else would not parse back as one.
bool IsDecimalText(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    size_t digits = 0, point = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point++ && digits)
            continue;
        else
            return false;
    }
    return digits > 0 && s.back() != '.';
}

class Parser {
  public:
    Parser(std::string_view in, const ReadOptions& options, Graph& graph, Budget& budget)
        : in_(reinterpret_cast<const unsigned char*>(in.data())),
          size_(in.size()),
          options_(options),
          budget_(budget),
          graph_(graph) {}

    void Run() {
        if (size_ == 0) Fail("the file is empty");
        if (U8() != uint8_t(RecordType::SerializedStreamHeader))
            Fail("the file does not start with a stream header");
        graph_.rootId = I32();
        I32();  // header id
        int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." +
                 std::to_string(minor));
        for (;;) {
            uint8_t t = U8();
            if (t == uint8_t(RecordType::MessageEnd)) break;
            if (t == uint8_t(RecordType::BinaryLibrary)) {
                ReadLibrary();
            } else if (IsIdRecord(t)) {
                ReadRecord(t, Place{});
            } else {
                Fail(RecordName(t) + " where an object record was expected");
            }
        }
        if (!graph_.Find(graph_.rootId))
            Fail("the root object " + std::to_string(graph_.rootId) + " is missing");
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        throw ReadFailure{what + " (at byte " + std::to_string(mark_) + ")"};
    }

    static bool IsIdRecord(uint8_t t) {
        return (t >= uint8_t(RecordType::ClassWithId) && t <= uint8_t(RecordType::BinaryArray)) ||
               (t >= uint8_t(RecordType::ArraySinglePrimitive) &&
                t <= uint8_t(RecordType::ArraySingleString));
    }

    static std::string RecordName(uint8_t t) {
        static const char* names[] = {"a stream header",
                                      "a ClassWithId record",
                                      "a SystemClassWithMembers record",
                                      "a ClassWithMembers record",
                                      "a SystemClassWithMembersAndTypes record",
                                      "a ClassWithMembersAndTypes record",
                                      "a string record",
                                      "a BinaryArray record",
                                      "a MemberPrimitiveTyped record",
                                      "a MemberReference record",
                                      "an ObjectNull record",
                                      "an end record",
                                      "a BinaryLibrary record",
                                      "an ObjectNullMultiple256 record",
                                      "an ObjectNullMultiple record",
                                      "an ArraySinglePrimitive record",
                                      "an ArraySingleObject record",
                                      "an ArraySingleString record"};
        if (t < std::size(names)) return names[t];
        return "unknown record type " + std::to_string(t);
    }

    size_t Left() const { return size_ - pos_; }

    void Need(size_t n) {
        if (Left() < n) Fail("the file ends early");
    }

    uint8_t U8() {
        mark_ = pos_;
        Need(1);
        return in_[pos_++];
    }

    uint64_t Fixed(int n) {
        Need(size_t(n));
        uint64_t v = 0;
        if (std::endian::native == std::endian::little && Left() >= 8) {
            // One eight-byte load, masked: a copy of n bytes would go through memory.
            std::memcpy(&v, in_ + pos_, 8);
            if (n < 8) v &= (uint64_t(1) << (8 * n)) - 1;
        } else {
            for (int i = 0; i < n; ++i) v |= uint64_t(in_[pos_ + size_t(i)]) << (8 * i);
        }
        pos_ += size_t(n);
        return v;
    }

    int32_t I32() { return int32_t(uint32_t(Fixed(4))); }

    std::string String() {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            Need(1);
            uint8_t b = in_[pos_++];
            if (i == 4 && (b & 0xF8)) Fail("a string length beyond 2 GB");
            len |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) Fail("a malformed string length");
        }
        if (Left() < len) Fail("a string of " + std::to_string(len) + " bytes runs past the end");
        budget_.Charge(len + sizeof(std::string));
        std::string s(reinterpret_cast<const char*>(in_ + pos_), len);
        pos_ += len;
        return Utf8OrReplaced(std::move(s));
    }

    int32_t Count(const char* what) {
        int32_t n = I32();
        if (n < 0) Fail(std::string("a negative ") + what);
        return n;
    }

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth_ > p.options_.maxDepth)
                p.Fail("records nested deeper than " + std::to_string(p.options_.maxDepth));
        }
        ~DepthGuard() { --p.depth_; }
    };

    void ReadLibrary() {
        int32_t id = I32();
        std::string name = String();
        if (name.empty()) Fail("a library without a name");
        budget_.Charge(64);
        if (!libraries_.try_emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " is defined twice");
    }

    const std::string& LibraryName(int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            Fail("a class refers to library " + std::to_string(id) + ", which was not defined");
        return it->second;
    }

    // Reads the record of type t (already consumed) and adds it to the graph. An inline record
    // (`place` set) is returned, for its holder to keep in that slot.
    Value ReadRecord(uint8_t t, const Place& place) {
        DepthGuard guard(*this);
        int32_t id = I32();
        Value v = RecordBody(RecordType(t), id);
        bool text = v.AsString() != nullptr;
        if (!text) ++graph_.objectCount;
        if (!place.Inline()) {
            graph_.Add(id, std::move(v));  // the caller ignores what is left in v
        } else if (id < 0 && !text) {
            // A struct inside its holder (the formatter gives those negative ids) is never
            // referred to elsewhere, so it needs no record of its own.
            graph_.AddStruct(id);
        } else {
            graph_.AddInline(id, place);
        }
        return v;
    }

    // Everything of a record after its object id.
    Value RecordBody(RecordType t, int32_t id) {
        switch (t) {
            case RecordType::ClassWithId:
                return ReadObject(id, ClassOf(id, I32()));
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                return ReadObject(id, ReadClass(t, id));
            case RecordType::BinaryObjectString:
                return String();
            case RecordType::ArraySinglePrimitive:
                return ReadPrimitiveArray();
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                int32_t n = Count("array length");
                auto a = ArenaNew<Array>(graph_.arena);
                budget_.Charge(sizeof(Array) + 32);
                bool strings = t == RecordType::ArraySingleString;
                a->element = strings ? MemberType::String() : MemberType::Object();
                a->lengths = {n};
                ReadItems(*a, size_t(n));
                return a;
            }
            case RecordType::BinaryArray:
                return ReadBinaryArray();
            default:
                Fail(RecordName(uint8_t(t)) + " where an object record was expected");
        }
    }

    // Files repeat a few classes many times over; a small cache in front of the map pays.
    const ClassPtr& ClassOf(int32_t id, int32_t meta) {
        auto& hit = recent_[(uint32_t(meta) * 0x9E3779B1u) >> 26];
        if (hit.first == meta && hit.second) return *hit.second;
        auto it = classes_.find(meta);
        if (it == classes_.end())
            Fail("object " + std::to_string(id) + " refers to class metadata " +
                 std::to_string(meta) + ", which is not a class record");
        hit = {meta, &it->second};
        return it->second;
    }

    ClassPtr ReadClass(RecordType t, int32_t id) {
        bool typed = t == RecordType::SystemClassWithMembersAndTypes ||
                     t == RecordType::ClassWithMembersAndTypes;
        bool system = t == RecordType::SystemClassWithMembers ||
                      t == RecordType::SystemClassWithMembersAndTypes;
        auto info = std::make_shared<ClassInfo>();
        info->name = String();
        int32_t count = Count("member count");
        if (size_t(count) > Left()) Fail("a member count beyond the end of the file");
        budget_.Charge(sizeof(ClassInfo) + size_t(count) * sizeof(Member));
        info->members.resize(size_t(count));
        std::unordered_set<std::string_view> seen;
        for (auto& m : info->members) m.name = String();
        for (auto& m : info->members)
            if (!seen.insert(m.name).second)
                Fail(Printable(info->name) + " names member " + Printable(m.name) + " twice");
        if (typed) {
            Need(size_t(count));
            for (auto& m : info->members) {
                uint8_t k = in_[pos_++];
                if (k > uint8_t(BinaryType::PrimitiveArray)) Fail("an unknown member type kind");
                m.type.kind = BinaryType(k);
            }
            for (auto& m : info->members) ReadTypeInfo(m.type);
        }
        if (!system) info->library = LibraryName(I32());
        if (options_.knownTypes && !options_.knownTypes->Contains(info->name) &&
            !options_.knownTypes->ShapeOf(info->members, typed))
            Fail("the file holds the unknown type " + Printable(info->name));
        if (!typed) TypesFromKnownList(*info);
        ClassPtr cls = std::move(info);
        classes_[id] = cls;
        return cls;
    }

    void TypesFromKnownList(ClassInfo& info) {
        const std::vector<Member>* known = nullptr;
        if (options_.knownTypes) {
            known = options_.knownTypes->MembersOf(info.name);
            if (!known && !options_.knownTypes->Contains(info.name))
                known = options_.knownTypes->ShapeOf(info.members, false);
        }
        if (!known) Fail(Printable(info.name) + " comes without member types");
        for (auto& m : info.members) {
            auto it = std::find_if(known->begin(), known->end(),
                                   [&](const Member& k) { return k.name == m.name; });
            if (it == known->end())
                Fail(Printable(info.name) + " has the unknown member " + Printable(m.name));
            m.type = it->type;
        }
    }

    void ReadTypeInfo(MemberType& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                uint8_t p = U8();
                if (!IsValuePrimitive(p)) Fail("a bad primitive type " + std::to_string(p));
                t.primitive = PrimitiveType(p);
                break;
            }
            case BinaryType::SystemClass:
                t.className = String();
                break;
            case BinaryType::Class:
                t.className = String();
                t.library = LibraryName(I32());
                break;
            default:
                break;
        }
    }

    Value ReadObject(int32_t id, const ClassPtr& cls) {
        budget_.Charge(sizeof(Object) + 32 + cls->members.size() * sizeof(Value));
        auto obj = ArenaNew<Object>(graph_.arena);
        obj->cls = cls;
        obj->valueType = id < 0;  // the formatter writes structs inline with negative ids
        obj->values.reserve(cls->members.size());
        for (auto& m : cls->members) {
            if (m.type.kind != BinaryType::Primitive) {
                Place here{obj.get(), nullptr, uint32_t(obj->values.size())};
                obj->values.push_back(ReadSlot(m.type.kind, here, nullptr));
            } else if (int n = FixedSize(m.type.primitive)) {
                // Built in its slot: a primitive passed through a temporary costs a stalled
                // reload, and blocks are mostly primitives.
                uint64_t bits = Fixed(n);
                if (m.type.primitive == PrimitiveType::Boolean) bits = bits != 0;
                obj->values.emplace_back(Primitive{m.type.primitive, bits});
            } else {
                obj->values.push_back(ReadPrimitive(m.type.primitive));
            }
        }
        return obj;
    }

    // Bytes of a fixed-size primitive; 0 for Char and Decimal, whose size varies.
    static int FixedSize(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                return 1;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return 4;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return 8;
            default:
                return 0;
        }
    }

    Value ReadPrimitive(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean:
                return Primitive::Boolean(Fixed(1) != 0);
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                return Primitive{p, Fixed(1)};
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return Primitive{p, Fixed(2)};
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return Primitive{p, Fixed(4)};
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return Primitive{p, Fixed(8)};
            case PrimitiveType::Char: {
                uint32_t cp;
                int len = DecodeUtf8(in_ + pos_, Left(), cp);
                if (len == 0 || cp > 0xFFFF) Fail("a malformed Char");
                pos_ += size_t(len);
                return Primitive::Char(char16_t(cp));
            }
            case PrimitiveType::Decimal: {
                std::string s = String();
                if (!IsDecimalText(s)) Fail("a malformed Decimal");
                return Decimal{std::move(s)};
            }
            default:
                Fail("a bad primitive type");
        }
    }

    // A value held in a member or an array slot of the given kind. In arrays, a null run sets
    // *nullRun to its length and returns null.
    Value ReadSlot(BinaryType kind, const Place& here, int32_t* nullRun) {
        for (;;) {
            uint8_t t = U8();
            switch (RecordType(t)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::ObjectNull:
                    return Value();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nullRun) Fail("a run of nulls outside an array");
                    int32_t n =
                        RecordType(t) == RecordType::ObjectNullMultiple ? I32() : int32_t(Fixed(1));
                    if (n <= 0) Fail("an empty run of nulls");
                    *nullRun = n;
                    return Value();
                }
                case RecordType::MemberReference: {
                    int32_t id = I32();
                    budget_.Charge(sizeof(int32_t));
                    graph_.references.push_back(id);
                    return Reference{id};
                }
                case RecordType::MemberPrimitiveTyped: {
                    if (kind == BinaryType::String || IsArrayKind(kind))
                        Fail("a primitive where " + Describe(kind) + " was expected");
                    uint8_t p = U8();
                    if (!IsValuePrimitive(p)) Fail("a bad primitive type " + std::to_string(p));
                    return ReadPrimitive(PrimitiveType(p));
                }
                case RecordType::BinaryObjectString:
                    if (IsArrayKind(kind)) Fail("a string where an array was expected");
                    return ReadRecord(t, here);
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    if (kind == BinaryType::String || IsArrayKind(kind))
                        Fail("an object where " + Describe(kind) + " was expected");
                    return ReadRecord(t, here);
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    if (kind == BinaryType::String) Fail("an array where a string was expected");
                    return ReadRecord(t, here);
                default:
                    Fail(RecordName(t) + " where a value was expected");
            }
        }
    }

    static std::string Describe(BinaryType k) {
        return k == BinaryType::String ? "a string" : "an array";
    }

    void ReadItems(Array& a, size_t count) {
        a.items.reserve(std::min(count, Left()));
        while (a.items.size() < count) {
            int32_t run = 0;
            Value v = ReadSlot(a.element.kind, Place{nullptr, &a, uint32_t(a.items.size())}, &run);
            if (run > 0) {
                if (size_t(run) > count - a.items.size())
                    Fail("a run of nulls past the array's end");
                budget_.Charge(size_t(run) * sizeof(Value));
                a.items.resize(a.items.size() + size_t(run));
            } else {
                budget_.Charge(sizeof(Value));
                a.items.push_back(std::move(v));
            }
        }
    }

    void ReadRawItems(Array& a, size_t count) {
        PrimitiveType p = a.element.primitive;
        if (uint64_t(count) * uint64_t(PrimitiveMinSize(p)) > Left())
            Fail("an array of " + std::to_string(count) + " elements runs past the end");
        budget_.Charge(count * sizeof(Value));
        a.items.reserve(count);
        if (p != PrimitiveType::Char) {
            for (size_t i = 0; i < count; ++i) a.items.push_back(ReadPrimitive(p));
            return;
        }
        // A char array is one UTF-8 run; characters beyond the basic plane take two elements.
        while (a.items.size() < count) {
            uint32_t cp;
            int len = DecodeUtf8(in_ + pos_, Left(), cp);
            if (len == 0) Fail("a malformed Char");
            pos_ += size_t(len);
            if (cp < 0x10000) {
                a.items.push_back(Primitive::Char(char16_t(cp)));
            } else {
                if (count - a.items.size() < 2) Fail("a Char array cut inside a character");
                cp -= 0x10000;
                a.items.push_back(Primitive::Char(char16_t(0xD800 + (cp >> 10))));
                a.items.push_back(Primitive::Char(char16_t(0xDC00 + (cp & 0x3FF))));
            }
        }
    }

    ArrayPtr ReadPrimitiveArray() {
        int32_t n = Count("array length");
        uint8_t p = U8();
        if (!IsValuePrimitive(p)) Fail("a bad primitive type " + std::to_string(p));
        auto a = ArenaNew<Array>(graph_.arena);
        budget_.Charge(sizeof(Array) + 32);
        a->element = MemberType::Primitive(PrimitiveType(p));
        a->lengths = {n};
        ReadRawItems(*a, size_t(n));
        return a;
    }

    ArrayPtr ReadBinaryArray() {
        uint8_t shape = U8();
        if (shape > uint8_t(ArrayShape::RectangularOffset)) Fail("an unknown array shape");
        auto a = ArenaNew<Array>(graph_.arena);
        budget_.Charge(sizeof(Array) + 32);
        a->shape = ArrayShape(shape);
        int32_t rank = I32();
        bool oneDim = a->shape == ArrayShape::Single || a->shape == ArrayShape::Jagged ||
                      a->shape == ArrayShape::SingleOffset || a->shape == ArrayShape::JaggedOffset;
        if (rank < 1 || rank > 32 || (oneDim && rank != 1)) Fail("an array of bad rank");
        uint64_t count = 1;
        for (int32_t i = 0; i < rank; ++i) {
            a->lengths.push_back(Count("array length"));
            count *= uint64_t(a->lengths.back());
            if (count > uint64_t(std::numeric_limits<int32_t>::max())) Fail("an array too large");
        }
        if (HasOffsets(a->shape))
            for (int32_t i = 0; i < rank; ++i) a->lowerBounds.push_back(I32());
        uint8_t kind = U8();
        if (kind > uint8_t(BinaryType::PrimitiveArray)) Fail("an unknown element type kind");
        a->element.kind = BinaryType(kind);
        ReadTypeInfo(a->element);
        if (a->element.kind == BinaryType::Primitive)
            ReadRawItems(*a, size_t(count));
        else
            ReadItems(*a, size_t(count));
        return a;
    }

    const unsigned char* in_;
    size_t size_;
    size_t pos_ = 0;
    size_t mark_ = 0;  // where the record or field being read began, for messages
    int depth_ = 0;
    const ReadOptions& options_;
    Budget& budget_;
    Graph& graph_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::unordered_map<int32_t, ClassPtr> classes_;
    std::pair<int32_t, const ClassPtr*> recent_[64] = {};
};

}  // namespace

void ParseGraph(std::string_view bytes, const ReadOptions& options, Graph& graph, Budget& budget) {
    Parser(bytes, options, graph, budget).Run();
}

}  // namespace Lyren::Nrbf
