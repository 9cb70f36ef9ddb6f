#include "progress/nrbf/Bytes.h"

#include <algorithm>

namespace Lyren::Nrbf {

void ByteWriter::Grow(size_t n) {
    out_.resize(std::max({out_.size() * 2, used_ + n, size_t(256)}));
}

void ByteWriter::String(std::string_view s) {
    char* p = Room(5 + s.size());
    auto n = uint32_t(s.size());
    size_t i = 0;
    while (n >= 0x80) {
        p[i++] = char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    p[i++] = char(n);
    std::memcpy(p + i, s.data(), s.size());
    used_ += i + s.size();
}

void ByteWriter::CodePoint(uint32_t cp) {
    char* p = Room(4);
    if (cp < 0x80) {
        p[0] = char(cp);
        used_ += 1;
    } else if (cp < 0x800) {
        p[0] = char(0xC0 | (cp >> 6));
        p[1] = char(0x80 | (cp & 0x3F));
        used_ += 2;
    } else if (cp < 0x10000) {
        p[0] = char(0xE0 | (cp >> 12));
        p[1] = char(0x80 | ((cp >> 6) & 0x3F));
        p[2] = char(0x80 | (cp & 0x3F));
        used_ += 3;
    } else {
        p[0] = char(0xF0 | (cp >> 18));
        p[1] = char(0x80 | ((cp >> 12) & 0x3F));
        p[2] = char(0x80 | ((cp >> 6) & 0x3F));
        p[3] = char(0x80 | (cp & 0x3F));
        used_ += 4;
    }
}

void ByteWriter::Char(char16_t unit) {
    CodePoint(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
}

void ByteWriter::Chars(const std::vector<char16_t>& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            CodePoint(0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else {
            Char(u);
        }
    }
}

std::string Utf8OrReplaced(std::string raw) {
    auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    size_t n = raw.size(), i = 0;
    uint32_t cp;
    while (i < n && p[i] < 0x80) ++i;
    if (i == n) return raw;
    std::string out(raw, 0, i);
    while (i < n) {
        int len = DecodeUtf8(p + i, n - i, cp);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(raw, i, size_t(len));
            i += size_t(len);
        }
    }
    return out;
}

int DecodeUtf8(const unsigned char* p, size_t left, uint32_t& codePoint) {
    if (left == 0) return 0;
    unsigned char b = p[0];
    int n;
    uint32_t cp, min;
    if (b < 0x80) {
        codePoint = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < size_t(n)) return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return n;
}

}  // namespace Lyren::Nrbf
