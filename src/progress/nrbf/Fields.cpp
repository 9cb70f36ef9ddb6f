#include "progress/nrbf/Fields.h"

#include "progress/nrbf/KnownTypes.h"
#include "progress/nrbf/Shapes.h"

namespace Lyren::Nrbf {
namespace {
const Value kNull;
}

Fields::Fields(const Value& v, std::string_view className) : className_(className) {
    object_ = v.AsObject();
    if (!object_)
        Fail(std::string(v.IsNull() ? "a null" : "something else") + " where " + className_ +
             " was expected");
    else if (CanonicalTypeName(object_->ClassName()) != CanonicalTypeName(className))
        Fail(Printable(CanonicalTypeName(object_->ClassName())) + " where " + className_ +
             " was expected");
}

void Fields::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

const Value& Fields::Get(std::string_view member) {
    if (!ok()) return kNull;
    const Value* v = object_->Find(member);
    if (!v) {
        Fail(className_ + " has no member " + std::string(member));
        return kNull;
    }
    return *v;
}

const Primitive* Fields::PrimitiveOf(std::string_view member, PrimitiveType type) {
    const Value& v = Get(member);
    if (!ok()) return nullptr;
    const Primitive* p = v.AsPrimitive();
    if (!p || p->type != type) {
        Fail(className_ + "." + std::string(member) + " is not " +
             std::string(PrimitiveName(type)));
        return nullptr;
    }
    return p;
}

int32_t Fields::Int32(std::string_view member) {
    const Primitive* p = PrimitiveOf(member, PrimitiveType::Int32);
    return p ? int32_t(p->bits) : 0;
}

float Fields::Single(std::string_view member) {
    const Primitive* p = PrimitiveOf(member, PrimitiveType::Single);
    return p ? p->AsSingle() : 0.f;
}

bool Fields::Boolean(std::string_view member) {
    const Primitive* p = PrimitiveOf(member, PrimitiveType::Boolean);
    return p && p->AsBool();
}

std::string Fields::String(std::string_view member, bool* isNull) {
    const Value& v = Get(member);
    if (isNull) *isNull = v.IsNull();
    if (!ok() || v.IsNull()) return {};
    if (auto* s = v.AsString()) return *s;
    Fail(className_ + "." + std::string(member) + " is not a string");
    return {};
}

int32_t Fields::Enum(std::string_view member) {
    const Value& v = Get(member);
    if (!ok()) return 0;
    auto r = ReadEnum(v);
    if (!r) Fail(className_ + "." + std::string(member) + ": " + r.error());
    return r ? r.value() : 0;
}

eng::Vec2i Fields::Vec2i(std::string_view member) {
    const Value& v = Get(member);
    if (!ok()) return {};
    auto r = ReadVec2i(v);
    if (!r) Fail(className_ + "." + std::string(member) + ": " + r.error());
    return r ? r.value() : eng::Vec2i{};
}

}  // namespace Lyren::Nrbf
