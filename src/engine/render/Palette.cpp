#include "engine/render/Palette.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace eng {

bool Palette::Load(const std::string& path) {
    nlohmann::json j;
    if (!ReadJsonFile(path, j, "palette", JsonTop::Any)) return false;
    return FromJson(j, path);
}

bool Palette::FromJson(const nlohmann::json& j, const std::string& nameForLog) {
    if (!j.is_object() || !j.contains("colors") || !j["colors"].is_array()) {
        LogErrorF("The palette '{}' has no list of colors", nameForLog);
        return false;
    }
    std::vector<std::pair<std::string, Rgba>> out;
    for (const auto& e : j["colors"]) {
        Rgba c;
        if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string() ||
            !ParseColour(e[1].get<std::string>(), c, nullptr)) {
            LogErrorF("The palette '{}' has a malformed entry {}", nameForLog, e.dump());
            continue;
        }
        out.emplace_back(e[0].get<std::string>(), c);
    }
    colors_ = std::move(out);
    return true;
}

bool Palette::Find(std::string_view name, Rgba& out) const {
    for (const auto& [n, c] : colors_)
        if (n == name) {
            out = c;
            return true;
        }
    return false;
}

const Palette& Palette::Shared() {
    static const Palette p = [] {
        Palette q;
        q.Load(Paths::Asset("palette.json"));
        return q;
    }();
    return p;
}

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColour(std::string_view text, Rgba& out, const Palette* palette) {
    if (!text.empty() && text[0] == '#') {
        std::string_view h = text.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        for (char c : h)
            if (Hex(c) < 0) return false;
        bool shortForm = h.size() <= 4;
        size_t n = shortForm ? h.size() : h.size() / 2;
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < n; ++i) {
            int x = shortForm ? Hex(h[i]) * 17 : Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1]);
            v[i] = float(x) / 255.f;
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return palette && palette->Find(text, out);
}

}  // namespace eng
