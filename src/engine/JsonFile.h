// Reading a JSON file of content or settings. Every reader of the game goes through here, so a
// missing or damaged file is always reported the same way: by its file name and what it was meant
// to be, and the caller goes on with what it had.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

enum class JsonTop { Any, Object };

// False (logged) when `path` can't be read, isn't valid JSON, or doesn't hold an object at the top
// when one is wanted; `out` is then left as it was.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string_view what,
                  JsonTop top = JsonTop::Object);

// The same for a file under the content folder, named relative to it ("ui/library.json").
bool ReadJsonAsset(std::string_view relativePath, nlohmann::json& out, std::string_view what,
                   JsonTop top = JsonTop::Object);

}  // namespace eng
