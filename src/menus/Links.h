// The game's own outside pages (privacy policy, the maker's social pages), named in
// assets/links.json. Only the addresses listed there are ever opened.
#pragma once

#include <string>

namespace Lyren::Links {

// The address listed under `name`; empty (and reported, naming the file) when there is none.
std::string Address(const std::string& name);
// Opens the page listed under `name` through the platform's web-address service.
bool Open(const std::string& name);

}  // namespace Lyren::Links
