#include "progress/nrbf/Json.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "progress/nrbf/Bytes.h"

namespace Lyren::Nrbf {
namespace {

Json TypeJson(const MemberType& t) {
    switch (t.kind) {
        case BinaryType::Primitive:
            return std::string(PrimitiveName(t.primitive));
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveName(t.primitive)) + "[]";
        case BinaryType::SystemClass:
            return Json{{"system", t.className}};
        case BinaryType::Class:
            return Json{{"class", t.className}, {"library", t.library}};
    }
    return nullptr;
}

// Non-finite floats as text; a NaN other than the usual one keeps its bits: "NaN:0x7ff4...".
Json FloatJson(const Primitive& p) {
    double d = p.AsDouble();
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (!std::isnan(d)) return d;
    bool single = p.type == PrimitiveType::Single;
    uint64_t usual = single ? std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN())
                            : std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    if (p.bits == usual) return "NaN";
    char buf[32];
    std::snprintf(buf, sizeof buf, "NaN:0x%llx", static_cast<unsigned long long>(p.bits));
    return buf;
}

Json BareJson(const Primitive& p) {
    switch (p.type) {
        case PrimitiveType::Boolean:
            return p.AsBool();
        case PrimitiveType::Single:
        case PrimitiveType::Double:
            return FloatJson(p);
        case PrimitiveType::Char: {
            auto unit = char16_t(p.bits);
            if (unit >= 0xD800 && unit <= 0xDFFF) return uint64_t(unit);
            ByteWriter w;
            w.Char(unit);
            return w.bytes();
        }
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
        case PrimitiveType::DateTime:
            return p.bits;
        default:
            return p.AsInt64();
    }
}

class ToJsonWriter {
  public:
    Json Root(const Value& v) {
        Count(v);
        return Free(v);
    }

  private:
    void Count(const Value& v) {
        const void* key = v.AsObject() ? static_cast<const void*>(v.AsObject())
                                       : static_cast<const void*>(v.AsArray());
        if (!key) return;
        if (++seen_[key] > 1) return;
        if (auto* o = v.AsObject())
            for (auto& m : o->values) Count(m);
        if (auto* a = v.AsArray())
            for (auto& item : a->items) Count(item);
    }

    Json Slot(const Value& v, const MemberType& declared) {
        if (declared.kind == BinaryType::Primitive) {
            if (auto* p = v.AsPrimitive(); p && p->type == declared.primitive) return BareJson(*p);
            if (auto* d = v.AsDecimal(); d && declared.primitive == PrimitiveType::Decimal)
                return d->text();
        }
        return Free(v);
    }

    Json Free(const Value& v) {
        if (auto* p = v.AsPrimitive())
            return Json{{std::string(PrimitiveName(p->type)), BareJson(*p)}};
        if (auto* d = v.AsDecimal()) return Json{{"Decimal", d->text()}};
        if (auto* s = v.AsString()) return *s;
        if (auto* r = v.AsReference()) return Json{{"unresolved", r->id}};
        const void* key = v.AsObject() ? static_cast<const void*>(v.AsObject())
                                       : static_cast<const void*>(v.AsArray());
        if (!key) return nullptr;
        int& id = ids_[key];
        if (id > 0) return Json{{"ref", id}};
        Json out = Json::object();
        if (seen_[key] > 1) id = ++lastId_;
        if (auto* o = v.AsObject()) {
            out["class"] = o->cls->name;
            if (!o->cls->library.empty()) out["library"] = o->cls->library;
            if (o->valueType) out["struct"] = true;
            if (id > 0) out["id"] = id;
            Json members = Json::object(), types = Json::object();
            for (size_t i = 0; i < o->cls->members.size() && i < o->values.size(); ++i) {
                const Member& m = o->cls->members[i];
                members[m.name] = Slot(o->values[i], m.type);
                types[m.name] = TypeJson(m.type);
            }
            out["members"] = std::move(members);
            out["types"] = std::move(types);
        } else {
            const Array& a = *v.AsArray();
            out["array"] = TypeJson(a.element);
            if (a.shape != ArrayShape::Single) {
                out["shape"] = std::string(ArrayShapeName(a.shape));
                out["lengths"] = a.lengths;
            }
            if (!a.lowerBounds.empty()) out["lowerBounds"] = a.lowerBounds;
            if (id > 0) out["id"] = id;
            Json items = Json::array();
            for (auto& item : a.items) items.push_back(Slot(item, a.element));
            out["items"] = std::move(items);
        }
        return out;
    }

    std::unordered_map<const void*, int> seen_;
    std::unordered_map<const void*, int> ids_;
    int lastId_ = 0;
};

struct JsonFailure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw JsonFailure{std::move(message)};
}

class FromJsonReader {
  public:
    Value Root(const Json& j) { return Free(j); }

  private:
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) {
            if (++depth > 512) Fail("values nested too deeply");
        }
        ~DepthGuard() { --depth; }
    };

    static MemberType Type(const Json& j) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if (s == "String") return MemberType::String();
            if (s == "Object") return MemberType::Object();
            if (s == "Object[]") return MemberType::ObjectArray();
            if (s == "String[]") return MemberType::StringArray();
            bool array = s.size() > 2 && s.compare(s.size() - 2, 2, "[]") == 0;
            if (array) s.resize(s.size() - 2);
            if (auto p = PrimitiveFromName(s))
                return array ? MemberType::PrimitiveArray(*p) : MemberType::Primitive(*p);
        } else if (j.is_object()) {
            if (j.contains("system") && j["system"].is_string())
                return MemberType::SystemClass(j["system"].get<std::string>());
            if (j.contains("class") && j["class"].is_string() && j.contains("library") &&
                j["library"].is_string())
                return MemberType::Class(j["class"].get<std::string>(),
                                         j["library"].get<std::string>());
        }
        Fail("an unknown type " + j.dump());
    }

    template <class T>
    static T Integer(const Json& j, PrimitiveType p) {
        bool fits = false;
        if (j.is_number_unsigned())
            fits = j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max());
        else if (j.is_number_integer())
            fits = j.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                   (j.get<int64_t>() < 0 ||
                    uint64_t(j.get<int64_t>()) <= uint64_t(std::numeric_limits<T>::max()));
        if (!fits) Fail(j.dump() + " is not a " + std::string(PrimitiveName(p)));
        return j.is_number_unsigned() ? T(j.get<uint64_t>()) : T(j.get<int64_t>());
    }

    static Value Float(const Json& j, PrimitiveType p) {
        bool single = p == PrimitiveType::Single;
        auto make = [&](double d) {
            return single ? Primitive::Single(float(d)) : Primitive::Double(d);
        };
        if (j.is_number()) return make(j.get<double>());
        if (j == "NaN") return make(std::numeric_limits<double>::quiet_NaN());
        if (j == "Infinity") return make(std::numeric_limits<double>::infinity());
        if (j == "-Infinity") return make(-std::numeric_limits<double>::infinity());
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            char* end = nullptr;
            unsigned long long bits =
                s.rfind("NaN:0x", 0) == 0 ? std::strtoull(s.c_str() + 6, &end, 16) : 0;
            if (end && *end == '\0' && end != s.c_str() + 6)
                return Primitive{p, single ? bits & 0xFFFFFFFFu : uint64_t(bits)};
        }
        Fail(j.dump() + " is not a number");
    }

    static Value Bare(const Json& j, PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean:
                if (!j.is_boolean()) Fail(j.dump() + " is not a Boolean");
                return Primitive::Boolean(j.get<bool>());
            case PrimitiveType::Byte:
                return Primitive::Byte(Integer<uint8_t>(j, p));
            case PrimitiveType::SByte:
                return Primitive::SByte(Integer<int8_t>(j, p));
            case PrimitiveType::Int16:
                return Primitive::Int16(Integer<int16_t>(j, p));
            case PrimitiveType::UInt16:
                return Primitive::UInt16(Integer<uint16_t>(j, p));
            case PrimitiveType::Int32:
                return Primitive::Int32(Integer<int32_t>(j, p));
            case PrimitiveType::UInt32:
                return Primitive::UInt32(Integer<uint32_t>(j, p));
            case PrimitiveType::Int64:
                return Primitive::Int64(Integer<int64_t>(j, p));
            case PrimitiveType::UInt64:
                return Primitive::UInt64(Integer<uint64_t>(j, p));
            case PrimitiveType::TimeSpan:
                return Primitive::TimeSpan(Integer<int64_t>(j, p));
            case PrimitiveType::DateTime:
                return Primitive::DateTime(Integer<uint64_t>(j, p));
            case PrimitiveType::Single:
            case PrimitiveType::Double:
                return Float(j, p);
            case PrimitiveType::Decimal:
                if (!j.is_string()) Fail(j.dump() + " is not a Decimal text");
                return Decimal{j.get<std::string>()};
            case PrimitiveType::Char: {
                if (j.is_number_unsigned()) return Primitive::Char(Integer<uint16_t>(j, p));
                if (j.is_string()) {
                    const std::string& s = j.get_ref<const std::string&>();
                    uint32_t cp = 0;
                    int len =
                        DecodeUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), cp);
                    if (len > 0 && size_t(len) == s.size() && cp <= 0xFFFF)
                        return Primitive::Char(char16_t(cp));
                }
                Fail(j.dump() + " is not one Char");
            }
            default:
                Fail("a bad primitive type");
        }
    }

    Value Slot(const Json& j, const MemberType& declared) {
        if (declared.kind == BinaryType::Primitive && !j.is_null() && !j.is_object())
            return Bare(j, declared.primitive);
        return Free(j);
    }

    Value Free(const Json& j) {
        DepthGuard guard(depth_);
        if (j.is_null()) return Value();
        if (j.is_string()) return j.get<std::string>();
        if (!j.is_object()) Fail(j.dump() + " needs its type here, as in {\"Int32\": 5}");
        if (j.contains("ref")) {
            auto it = shared_.find(j["ref"].is_number_integer() ? j["ref"].get<int64_t>() : -1);
            if (it == shared_.end()) Fail("a ref to an id not defined before it");
            return it->second;
        }
        if (j.contains("class")) return ObjectValue(j);
        if (j.contains("array")) return ArrayValue(j);
        if (j.contains("unresolved")) Fail("an unresolved reference");
        if (j.size() == 1) {
            auto p = PrimitiveFromName(j.begin().key());
            if (p) return Bare(j.begin().value(), *p);
        }
        Fail("cannot tell what " + j.dump().substr(0, 80) + " is");
    }

    static const Json& Field(const Json& j, const char* name, bool (Json::*is)() const noexcept) {
        if (!j.contains(name) || !(j[name].*is)())
            Fail(std::string("missing or bad \"") + name + "\"");
        return j[name];
    }

    void Register(const Json& j, Value v) {
        if (!j.contains("id")) return;
        if (!j["id"].is_number_integer()) Fail("a bad id");
        if (!shared_.emplace(j["id"].get<int64_t>(), std::move(v)).second) Fail("an id used twice");
    }

    Value ObjectValue(const Json& j) {
        std::string name = Field(j, "class", &Json::is_string).get<std::string>();
        std::string library =
            j.contains("library") ? Field(j, "library", &Json::is_string).get<std::string>() : "";
        bool valueType = j.contains("struct") && Field(j, "struct", &Json::is_boolean).get<bool>();
        const Json& members = Field(j, "members", &Json::is_object);
        const Json& types = Field(j, "types", &Json::is_object);
        if (types.size() != members.size()) Fail(name + ": members and types do not match");
        std::vector<Member> layout;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (!types.contains(it.key())) Fail(name + "." + it.key() + " has no type");
            layout.push_back({it.key(), Type(types[it.key()])});
        }
        ClassPtr cls = SharedClass(std::move(name), std::move(library), std::move(layout));
        std::vector<Value> values;
        values.reserve(cls->members.size());
        for (auto& m : cls->members) values.push_back(Slot(members[m.name], m.type));
        Value v = NewObject(cls, std::move(values), valueType);
        Register(j, v);
        return v;
    }

    ClassPtr SharedClass(std::string name, std::string library, std::vector<Member> members) {
        ClassInfo probe{std::move(name), std::move(library), std::move(members)};
        std::string key = probe.name + '\n' + probe.library;
        for (auto& m : probe.members) key += '\n' + m.name + '\t' + TypeJson(m.type).dump();
        auto& slot = classes_[key];
        if (!slot) slot = std::make_shared<const ClassInfo>(std::move(probe));
        return slot;
    }

    Value ArrayValue(const Json& j) {
        auto a = std::make_shared<Array>();
        a->element = Type(j["array"]);
        const Json& items = Field(j, "items", &Json::is_array);
        if (j.contains("shape")) {
            auto shape = ArrayShapeFromName(Field(j, "shape", &Json::is_string).get<std::string>());
            if (!shape) Fail("an unknown array shape");
            a->shape = *shape;
        }
        if (j.contains("lengths"))
            for (auto& n : Field(j, "lengths", &Json::is_array))
                a->lengths.push_back(Integer<int32_t>(n, PrimitiveType::Int32));
        else
            a->lengths = {int32_t(items.size())};
        if (j.contains("lowerBounds"))
            for (auto& n : Field(j, "lowerBounds", &Json::is_array))
                a->lowerBounds.push_back(Integer<int32_t>(n, PrimitiveType::Int32));
        a->items.reserve(items.size());
        for (auto& item : items) a->items.push_back(Slot(item, a->element));
        Value v(a);
        Register(j, v);
        return v;
    }

    int depth_ = 0;
    std::unordered_map<int64_t, Value> shared_;
    std::unordered_map<std::string, ClassPtr> classes_;
};

}  // namespace

Json ToJson(const Value& root) {
    return ToJsonWriter().Root(root);
}

Result<Value> FromJson(const Json& json) {
    try {
        return Result<Value>::Ok(FromJsonReader().Root(json));
    } catch (const JsonFailure& f) {
        return Result<Value>::Fail("bad JSON value: " + f.message);
    } catch (const nlohmann::json::exception& e) {
        return Result<Value>::Fail(std::string("bad JSON value: ") + e.what());
    }
}

}  // namespace Lyren::Nrbf
