#include "progress/nrbf/KnownTypes.h"

#include <algorithm>
#include <cctype>

namespace Lyren::Nrbf {
namespace {

// True when `out` ends in a generic arity ("`2"), so the next '[' opens the argument list.
bool EndsInArity(const std::string& out) {
    size_t i = out.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(out[i - 1]))) --i;
    return i < out.size() && i > 0 && out[i - 1] == '`';
}

}  // namespace

std::string CanonicalTypeName(std::string_view s) {
    enum Context : char { GenericList, Argument, Dimensions };
    std::string out;
    out.reserve(s.size());
    std::vector<Context> stack;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '[') {
            if (!stack.empty() && stack.back() == GenericList)
                stack.push_back(Argument);
            else
                stack.push_back(EndsInArity(out) ? GenericList : Dimensions);
            out.push_back(c);
        } else if (c == ']') {
            if (!stack.empty()) stack.pop_back();
            out.push_back(c);
        } else if (c == ',') {
            if (stack.empty()) break;  // the rest names the assembly
            if (stack.back() != Argument) {
                out.push_back(c);
                continue;
            }
            // Skip the argument's assembly qualifier up to the bracket that closes the argument.
            int depth = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j) {
                if (s[j] == '[') ++depth;
                if (s[j] == ']' && depth-- == 0) break;
            }
            i = j - 1;
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void KnownTypes::Add(std::string_view typeName) {
    types_.try_emplace(CanonicalTypeName(typeName));
}

void KnownTypes::Add(std::string_view typeName, std::vector<Member> members) {
    types_[CanonicalTypeName(typeName)] = std::move(members);
}

void KnownTypes::AddShape(std::vector<Member> members) {
    shapes_.push_back(std::move(members));
}

bool KnownTypes::Contains(std::string_view typeName) const {
    return types_.count(CanonicalTypeName(typeName)) > 0;
}

const std::vector<Member>* KnownTypes::MembersOf(std::string_view typeName) const {
    auto it = types_.find(CanonicalTypeName(typeName));
    return it != types_.end() && it->second ? &*it->second : nullptr;
}

const std::vector<Member>* KnownTypes::ShapeOf(const std::vector<Member>& members,
                                               bool typed) const {
    for (const auto& shape : shapes_) {
        if (shape.size() != members.size()) continue;
        bool same = std::all_of(members.begin(), members.end(), [&](const Member& m) {
            return std::any_of(shape.begin(), shape.end(), [&](const Member& s) {
                return s.name == m.name && (!typed || s.type == m.type);
            });
        });
        if (same) return &shape;
    }
    return nullptr;
}

}  // namespace Lyren::Nrbf
