// The fixed list of classes a reader accepts. Files written by another program carry other library
// names and spell generic arguments with their own assembly qualifiers, so classes are matched by
// their type name with every assembly qualifier removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

// "System.Collections.Generic.List`1[[Lyren.Screen, Lyren, Version=1.0.0.0, ...]]" becomes
// "System.Collections.Generic.List`1[[Lyren.Screen]]"; a top-level qualifier goes too.
std::string CanonicalTypeName(std::string_view typeName);

class KnownTypes {
  public:
    // Accept the class; its member types come from the file's records.
    void Add(std::string_view typeName);
    // Accept the class and supply member types for records that leave them out
    // (ClassWithMembers, SystemClassWithMembers).
    void Add(std::string_view typeName, std::vector<Member> members);

    // Accept, whatever its name and library, any class whose members are exactly these (in any
    // order): a struct written by a surrogate carries the name of the writer's own type, which
    // differs from one writer to the next.
    void AddShape(std::vector<Member> members);

    bool Contains(std::string_view typeName) const;
    // Null when the class is unknown or was added without members.
    const std::vector<Member>* MembersOf(std::string_view typeName) const;
    // The shape added for a class with these members, or null. Members without types (from the
    // records that leave them out) are matched by name alone.
    const std::vector<Member>* ShapeOf(const std::vector<Member>& members, bool typed) const;

  private:
    std::unordered_map<std::string, std::optional<std::vector<Member>>> types_;
    std::vector<std::vector<Member>> shapes_;
};

}  // namespace Lyren::Nrbf
