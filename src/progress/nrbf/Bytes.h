// Little-endian encoding of the format's fields: fixed-size integers and floats, strings prefixed
// with their byte length in 7-bit groups, and single UTF-16 units as UTF-8.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Lyren::Nrbf {

class ByteWriter {
  public:
    void U8(uint8_t v) { out_.push_back(char(v)); }
    void I32(int32_t v) { Fixed(uint32_t(v), 4); }
    void Fixed(uint64_t bits, int size) {
        char buf[8];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(buf, &bits, sizeof buf);  // one store: byte-wise stores stall the append
        } else {
            for (int i = 0; i < 8; ++i) buf[i] = char((bits >> (8 * i)) & 0xFF);
        }
        out_.append(buf, size_t(size));
    }
    // Length in bytes, 7 bits a byte, low group first, then the UTF-8 bytes.
    void String(std::string_view s);
    // One UTF-16 unit as UTF-8; a lone surrogate cannot be encoded and becomes U+FFFD.
    void Char(char16_t unit);
    // A run of UTF-16 units as UTF-8, pairing surrogates the way a char array is written.
    void Chars(const std::vector<char16_t>& units);

    std::string& bytes() { return out_; }

  private:
    void CodePoint(uint32_t cp);
    std::string out_;
};

// Decodes one UTF-8 sequence at `p` (at most `left` bytes). Returns its length, or 0 when the
// bytes are not well-formed UTF-8 (overlong, surrogate, beyond U+10FFFF or cut short).
int DecodeUtf8(const unsigned char* p, size_t left, uint32_t& codePoint);

}  // namespace Lyren::Nrbf
