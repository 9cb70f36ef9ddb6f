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
    void U8(uint8_t v) {
        *Room(1) = char(v);
        ++used_;
    }
    void I32(int32_t v) { Fixed(uint32_t(v), 4); }
    void Fixed(uint64_t bits, int size) {
        char* p = Room(8);  // stores all eight bytes and keeps `size`: one store, no loop
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &bits, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = char((bits >> (8 * i)) & 0xFF);
        }
        used_ += size_t(size);
    }
    // Length in bytes, 7 bits a byte, low group first, then the UTF-8 bytes.
    void String(std::string_view s);
    // One UTF-16 unit as UTF-8; a lone surrogate cannot be encoded and becomes U+FFFD.
    void Char(char16_t unit);
    // A run of UTF-16 units as UTF-8, pairing surrogates the way a char array is written.
    void Chars(const std::vector<char16_t>& units);

    // Room for this many bytes in all, so that a write of about the expected size never grows.
    void Reserve(size_t n) {
        if (n > out_.size()) out_.resize(n);
    }
    // The bytes written so far.
    std::string& bytes() {
        out_.resize(used_);
        if (out_.capacity() > 2 * used_ + 4096) out_.shrink_to_fit();  // a hint that overshot
        return out_;
    }

  private:
    // The buffer is kept larger than what is written, so that each field is a plain store
    // rather than an append that checks and terminates the string.
    char* Room(size_t n) {
        if (out_.size() - used_ < n) Grow(n);
        return out_.data() + used_;
    }
    void Grow(size_t n);
    void CodePoint(uint32_t cp);
    std::string out_;
    size_t used_ = 0;
};

// Decodes one UTF-8 sequence at `p` (at most `left` bytes). Returns its length, or 0 when the
// bytes are not well-formed UTF-8 (overlong, surrogate, beyond U+10FFFF or cut short).
int DecodeUtf8(const unsigned char* p, size_t left, uint32_t& codePoint);

// A string's bytes as the platform decodes them: a byte that does not start well-formed UTF-8
// becomes U+FFFD.
std::string Utf8OrReplaced(std::string raw);

}  // namespace Lyren::Nrbf
