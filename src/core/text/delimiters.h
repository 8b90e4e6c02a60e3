#pragma once
// Byte sets that separate words. Every byte from 0x80 up belongs to a word, so a
// non-ASCII UTF-8 character always stays inside the word it touches.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace akc {

class ByteSet {
public:
    constexpr ByteSet() = default;
    constexpr ByteSet(std::initializer_list<unsigned char> bytes) {
        for (auto b : bytes)
            m_in[b] = true;
    }
    constexpr bool contains(unsigned char b) const { return m_in[b]; }
    constexpr bool contains(char c) const { return m_in[static_cast<unsigned char>(c)]; }
    constexpr void add(unsigned char b) { m_in[b] = true; }
    constexpr void remove(unsigned char b) { m_in[b] = false; }
    constexpr void addRange(unsigned char from, unsigned char to) {
        for (unsigned v = from; v <= to; ++v)
            m_in[v] = true;
    }
    constexpr ByteSet without(unsigned char b) const {
        ByteSet s = *this;
        s.remove(b);
        return s;
    }

private:
    std::array<bool, 256> m_in{};
};

// 0x00..0x20 and ! " ' ( ) , - . / : ; ? [ \ ] ` { }
const ByteSet& WordDelimiters();
// The same without the hyphen-minus, so hyphenated words stay whole.
const ByteSet& WordDelimitersKeepHyphen();
// The status-bar word count: 0x00..0x20 and , . ; / \ : ' " ` ( ) [ ] { }
const ByteSet& StatusWordDelimiters();

} // namespace akc
