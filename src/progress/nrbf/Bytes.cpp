#include "progress/nrbf/Bytes.h"

namespace Lyren::Nrbf {

void ByteWriter::String(std::string_view s) {
    auto n = uint32_t(s.size());
    while (n >= 0x80) {
        out_.push_back(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out_.push_back(char(n));
    out_.append(s);
}

void ByteWriter::CodePoint(uint32_t cp) {
    if (cp < 0x80) {
        out_.push_back(char(cp));
    } else if (cp < 0x800) {
        out_.push_back(char(0xC0 | (cp >> 6)));
        out_.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out_.push_back(char(0xE0 | (cp >> 12)));
        out_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out_.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out_.push_back(char(0xF0 | (cp >> 18)));
        out_.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out_.push_back(char(0x80 | (cp & 0x3F)));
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
