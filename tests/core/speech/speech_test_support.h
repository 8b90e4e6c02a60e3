#pragma once
// Reading the synthesiser's phoneme strings back in tests.
#include "core/speech/espeak_library.h"
#include "core/speech/stress.h"
#include "core/text/encoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc::speech::test {

inline bool vowelPhoneme(std::string_view ph) {
    if (ph.empty() || ph == "I^" || ph == "@-")
        return false;
    const std::string_view vowels = "aAVoOuUiIyeE8@3";
    if (vowels.find(ph[0]) != std::string_view::npos)
        return true;
    return ph[0] == 'j' && ph.size() > 1 && vowels.find(ph[1]) != std::string_view::npos;
}

// Index among the vowels of the first one with primary stress; -1 when none. The
// number of vowels goes to vowelCount.
inline int primaryStressVowel(std::string_view phonemes, int* vowelCount = nullptr) {
    int index = 0, stressed = -1;
    std::size_t i = 0;
    while (i <= phonemes.size()) {
        std::size_t e = phonemes.find_first_of("| ", i);
        if (e == std::string_view::npos)
            e = phonemes.size();
        std::string_view t = phonemes.substr(i, e - i);
        bool primary = false;
        while (!t.empty() && (t[0] == '\'' || t[0] == ',' || t[0] == '%' || t[0] == '=')) {
            primary = primary || t[0] == '\'';
            t.remove_prefix(1);
        }
        if (vowelPhoneme(t)) {
            if (primary && stressed < 0)
                stressed = index;
            ++index;
        }
        i = e + 1;
    }
    if (vowelCount)
        *vowelCount = index;
    return stressed;
}

// Index among the vowel letters of the first one marked with U+0301.
inline int markedVowel(std::string_view word) {
    int index = -1;
    for (std::size_t i = 0; i < word.size();) {
        char32_t cp = 0;
        const unsigned char b = static_cast<unsigned char>(word[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < word.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3F);
        i += n;
        if (cp == kStressMark)
            return index;
        if (cp >= U'А' && cp <= U'я' ? isRussianVowel(cp >= U'а' ? cp : cp + 0x20)
                                     : isRussianVowel(cp) || cp == U'Ё')
            ++index;
    }
    return -1;
}

// What the synthesiser reads for a marked word after the rewrite.
inline std::string spokenPhonemesOf(StressRewriter& rewriter, std::string_view markedWord) {
    StressedWord w = rewriter.rewrite(markedWord);
    return EspeakLibrary::instance().phonemesOf(w.phonemes ? "[[" + w.text + "]]" : w.text);
}

inline StressRewriter espeakRewriter() {
    return StressRewriter([](const std::string& w) {
        EspeakLibrary& lib = EspeakLibrary::instance();
        std::lock_guard lock(lib.mutex());
        return lib.textToPhonemesLocked(w);
    });
}

} // namespace akc::speech::test
