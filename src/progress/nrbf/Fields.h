// Reading the members of one record when mapping a file onto the game's own types. The first
// problem (a wrong class, a missing member, a member of another type) is kept as the error; later
// reads return defaults, so mapping code can read every field and check once at the end.
#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

class Fields {
  public:
    // `className` is compared without assembly qualifiers. A null value fails too.
    Fields(const Value& v, std::string_view className);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const Object* object() const { return ok() ? object_ : nullptr; }

    // The member's value, or a null value (and an error) when the record has no such member.
    const Value& Get(std::string_view member);
    int32_t Int32(std::string_view member);
    float Single(std::string_view member);
    bool Boolean(std::string_view member);
    // Null strings read as empty; `isNull`, when given, tells them apart.
    std::string String(std::string_view member, bool* isNull = nullptr);
    int32_t Enum(std::string_view member);
    eng::Vec2i Vec2i(std::string_view member);

    // Keeps `message` as the error unless one is already kept.
    void Fail(std::string message);

  private:
    const Primitive* PrimitiveOf(std::string_view member, PrimitiveType type);

    const Object* object_ = nullptr;
    std::string className_;
    std::string error_;
};

}  // namespace Lyren::Nrbf
