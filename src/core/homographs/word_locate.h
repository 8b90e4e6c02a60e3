#pragma once
// Finding a record's word in the text: whole words and phrases compared with letter
// case ignored, ё read as е and stress marks passed over, and character positions
// turned into byte offsets without walking the text per question.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

// U+0301, the stress mark the variants carry and users type.
constexpr char32_t kStressMark = U'\u0301';

// A word or phrase as compared: lower case, ё as е, no stress marks.
std::u32string foldForMatch(std::string_view utf8);

// The word of the text that begins at byte wordByte, when it is folded key.
struct WordMatch {
    bool matches = false;
    bool stressed = false;   // it carries a stress mark already
    std::size_t endByte = 0; // just after the word
};
WordMatch wordAt(std::string_view text, std::size_t wordByte, std::u32string_view foldedKey);

// The first occurrence of folded phrase that begins at or after byte fromByte and no
// later than byte lastStartByte, stress marks of the text passed over. Returns the
// occurrence's first byte and sets endByte, or npos.
std::size_t findFolded(std::string_view text, std::size_t fromByte, std::size_t lastStartByte,
                       std::u32string_view foldedPhrase, std::size_t& endByte);

// Character positions (code points, CR LF = 2) against byte offsets of one text,
// from a table of checkpoints built in one pass: a question walks at most one block.
class CharIndex {
public:
    explicit CharIndex(std::string_view text);
    std::size_t charCount() const { return m_chars; }
    // Byte offset of character charPos (the text's size past the end).
    std::size_t byteOf(std::size_t charPos) const;
    // Characters before byte bytePos.
    std::size_t charOf(std::size_t bytePos) const;

private:
    static constexpr std::size_t kBlock = 1024;
    // A character's first byte about every kBlock bytes, and the characters before it.
    struct Checkpoint {
        std::size_t byte, chars;
    };
    std::string_view m_text;
    std::vector<Checkpoint> m_checkpoints;
    std::size_t m_chars = 0;
};

} // namespace akc
