#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>

#include "engine/render/Palette.h"

namespace eng {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

std::string Lower(std::string_view s) {
    std::string o(s);
    for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

struct Colour {
    bool has = false;
    Rgba value;
};

}  // namespace

RichText ParseRichText(std::string_view text, const ColourLookup& names) {
    RichText out;
    // Colour and size spans nest independently, so "<size=32><color=red>a</size>b</color>"
    // keeps b red.
    std::vector<Colour> colours{Colour{}};
    std::vector<int> sizes{0};
    auto emit = [&](std::string_view plain) {
        for (char32_t c : DecodeUtf8(plain))
            out.chars.push_back({c, sizes.back(), colours.back().has, colours.back().value});
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        size_t gt = lt == std::string_view::npos ? lt : text.find('>', lt);
        if (gt == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        emit(text.substr(i, lt - i));
        std::string_view body = text.substr(lt + 1, gt - lt - 1);
        i = gt + 1;

        size_t eq = body.find('=');
        std::string name = Lower(Trim(body.substr(0, eq)));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Trim(body.substr(eq + 1));
        if (name == "color" || name == "colour") {
            Colour c = colours.back();  // an unreadable colour keeps the current one
            Rgba v;
            bool ok = !value.empty() &&
                      (value[0] == '#' ? ParseColour(value, v, nullptr)
                                       : names && (names(value, v) || names(Lower(value), v)));
            if (ok)
                c = {true, v};
            else
                out.problems.push_back("unknown colour in <" + std::string(body) + ">");
            colours.push_back(c);
        } else if (name == "size") {
            int n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            std::string_view rest(p, size_t(value.data() + value.size() - p));
            bool ok = ec == std::errc() && n > 0 && (rest.empty() || rest == "px");
            if (!ok) out.problems.push_back("bad size in <" + std::string(body) + ">");
            sizes.push_back(ok ? n : sizes.back());
        } else if (name == "/color" || name == "/colour") {
            if (colours.size() > 1) colours.pop_back();
        } else if (name == "/size") {
            if (sizes.size() > 1) sizes.pop_back();
        } else if (name != "b" && name != "/b" && name != "i" && name != "/i") {
            out.problems.push_back("unknown tag <" + std::string(body) + ">");
        }
    }
    return out;
}

int CountVisibleCharacters(std::string_view text) {
    int n = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        size_t gt = lt == std::string_view::npos ? lt : text.find('>', lt);
        if (gt == std::string_view::npos) {
            n += int(DecodeUtf8(text.substr(i)).size());
            break;
        }
        n += int(DecodeUtf8(text.substr(i, lt - i)).size());
        i = gt + 1;
    }
    return n;
}

}  // namespace eng
