// Builds expected byte streams by hand, field by field, the way the format describes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nrbf_test {

struct Bytes {
    std::string s;

    Bytes& U8(int v) {
        s.push_back(char(uint8_t(v)));
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // A length-prefixed string; lengths here stay below 128, so one length byte.
    Bytes& Str(std::string_view text) {
        U8(int(text.size()));
        s.append(text);
        return *this;
    }
    Bytes& Raw(std::string_view raw) {
        s.append(raw);
        return *this;
    }
    Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Bytes& End() { return U8(11); }
};

// Printable hex for failure messages.
inline std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
        out.push_back(' ');
    }
    return out;
}

}  // namespace nrbf_test
