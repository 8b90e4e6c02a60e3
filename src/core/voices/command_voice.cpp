/*
 * Checks the definition of a command voice and turns a user's text into the pieces its program is
 * given. prepareCommandText runs one Preparer over the decoded text: it gathers characters, styled
 * words, entities and phonemes into a buffer, and flush() turns the buffer into a piece with the
 * pause before it and its place in the user's text. Pieces end at line breaks, at silence tags
 * and, once long enough, at a sentence end or a space. styledWord writes a marked word in the
 * notation the voice's program reads.
 */
#include "core/voices/command_voice.h"

#include "core/process/child_process.h"
#include "core/speech/markup.h"
#include "core/speech/phoneme_table.h"
#include "core/text/encoding.h"
#include "core/text/error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace akc::speech {

using process::splitCommandLine;

const char* stressStyleName(StressStyle style) {
    switch (style) {
    case StressStyle::Acute:
        return "acute";
    case StressStyle::Plus:
        return "plus";
    case StressStyle::None:
        return "none";
    case StressStyle::Espeak:
        return "espeak";
    }
    return "acute";
}

// Compares with stressStyleName, so the two directions cannot disagree. A new style must be added
// to this list too, or its name is not recognised. The match is exact and case-sensitive.
std::optional<StressStyle> stressStyleFromName(std::string_view name) {
    for (StressStyle s : {StressStyle::Acute, StressStyle::Plus, StressStyle::None, StressStyle::Espeak})
        if (name == stressStyleName(s))
            return s;
    return std::nullopt;
}

std::vector<CommandVoice> commandVoiceExamples() {
    std::vector<CommandVoice> out;
    CommandVoice v;
    v.name = "espeak-ng (программа)";
    v.command = "espeak-ng -v ru -s {wpm} -z -w {wav} -f {text}";
    v.stress = StressStyle::Espeak;
    out.push_back(v);
    // The stress style carries over from the entry above; only the name, the command and the rate
    // differ.
    v.name = "espeak-ng (поток)";
    v.command = "espeak-ng -v ru -s {wpm} -z --stdout";
    v.pcmRate = 22050;
    out.push_back(v);
    // Cleared so that the raw stream's rate does not leak into an example that writes a WAV.
    v = {};
    v.name = "RHVoice Anna (пример)";
    v.command = "RHVoice-test -p anna -i {text} -o {wav}";
    v.stress = StressStyle::Plus;
    out.push_back(v);
    v = {};
    v.name = "Piper Irina (пример)";
    v.command = "piper --model /путь/к/ru_RU-irina-medium.onnx --length_scale {length} --output_file {wav}";
    v.stress = StressStyle::None;
    out.push_back(v);
    v.name = "Piper Irina, поток (пример)";
    v.command = "piper --model /путь/к/ru_RU-irina-medium.onnx --length_scale {length} --output-raw";
    v.pcmRate = 22050;
    out.push_back(v);
    return out;
}

// Returns the message for the first problem found, empty when there is none. The command is split
// before the checks that look at its arguments.
std::string checkCommandVoice(const CommandVoice& v) {
    if (v.name.empty())
        return "У голоса нет имени.";
    std::vector<std::string> args;
    try {
        args = splitCommandLine(v.command);
    } catch (const UserError& e) {
        return e.what();
    }
    if (args.empty())
        return "Голос «" + v.name + "»: не задана команда.";
    if (args[0].find('{') != std::string::npos)
        return "Голос «" + v.name + "»: программа не может быть подстановкой: " + args[0];
    if (v.longRunning()) {
        for (const auto& a : args)
            if (a.find("{text}") != std::string::npos || a.find("{wav}") != std::string::npos)
                return "Голос «" + v.name +
                       "»: программа, читающая строки, получает текст на стандартный вход и "
                       "пишет звук в стандартный выход: {text} и {wav} в её команде не нужны.";
        if (v.pcmRate < 8000 || v.pcmRate > 192000)
            return "Голос «" + v.name + "»: частота " + std::to_string(v.pcmRate) + " Гц вне 8000...192000.";
    }
    // 0 passes, as no stated rate.
    if (v.sampleRate != 0 && (v.sampleRate < 8000 || v.sampleRate > 192000))
        return "Голос «" + v.name + "»: частота " + std::to_string(v.sampleRate) + " Гц вне 8000...192000.";
    if (v.timeoutSeconds < 1)
        return "Голос «" + v.name + "»: предел времени должен быть не меньше 1 с.";
    return {};
}

// The allowance grows with the text: 3000 characters add 300 s to the voice's own limit. The cap
// of 3600 s also keeps the cast to int in range.
int commandTimeoutSeconds(const CommandVoice& voice, std::size_t chars) {
    // A program reads some 15 characters a second; slower than real time is allowed.
    return voice.timeoutSeconds + static_cast<int>(std::min<std::size_t>(chars / 10, 3600));
}

// Ten steps double or halve the speed: 10 gives "2.00", -10 gives "0.50", 5 gives "1.41". The
// inverse is a length factor, so 5 gives "0.71". Rates beyond ±10 are clamped.
std::string rateFactorText(int rate, bool inverse) {
    double f = std::pow(2.0, std::clamp(rate, -10, 10) / 10.0);
    if (inverse)
        f = 1.0 / f;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", f);
    return buf;
}

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Tab is let through here because flush() turns it into a space.
bool isControl(char32_t c) {
    return (c < 0x20 && c != U'\t') || c == 0x7F;
}
bool isTerminator(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?' || c == U'…';
}

std::string utf8Of(const std::vector<char32_t>& in, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t k = from; k < to; ++k)
        appendUtf8(s, in[k]);
    return s;
}

// Serves one text: run() moves the result out at its end. The rewriter is borrowed, not owned.
// Positions are indexes of code points in the decoded text, markup included, so they point into
// what the caller passed.
class Preparer {
public:
    Preparer(std::string_view text, bool xml, StressStyle style, StressRewriter* stress, std::size_t maxChars)
        : m_in(decodeCodePoints(text)), m_xml(xml), m_style(style), m_stress(stress), m_max(maxChars) {}

    CommandText run() {
        std::size_t i = 0;
        while (i < m_in.size()) {
            const char32_t c = m_in[i];
            if (isWordLetter(c)) {
                i = word(i);
            } else if (m_xml && c == U'<' && tag(i)) {
                // tag() and entity() move i only when they return true; otherwise the character
                // falls through to the last branch and is kept as text.
                continue;
            } else if (c == U'&' && m_xml && entity(i)) {
                continue;
            } else if (c == U'\r' || c == U'\n') {
                // Ends the piece whatever its length, so no raw line break gets into one. The
                // second half of "\r\n" finds the buffer empty and adds nothing.
                flush();
                ++i;
            } else if (c == kStressMark || c == 0xFEFF) {
                ++i;
            } else if (c == U'[' && m_style == StressStyle::Espeak && i + 1 < m_in.size() &&
                       m_in[i + 1] == U'[') {
                add(i, "[ "); // "[[" would open phoneme input
                ++i;
            } else {
                std::string s;
                appendUtf8(s, isControl(c) ? U' ' : c);
                add(i, s);
                ++i;
                // A long piece ends at a sentence's end.
                if (isTerminator(c) && m_chars >= m_max && (i >= m_in.size() || m_in[i] == U' '))
                    flush();
            }
        }
        flush();
        // A pause with no spoken piece after it would otherwise be lost.
        m_out.trailingSilenceMs = m_silence;
        return std::move(m_out);
    }

private:
    // Text for the piece standing for the caller's character at pos.
    void add(std::size_t pos, const std::string& text, std::size_t wordLen = 0) {
        // Spaces before the first visible text do not count as the start: "  Мир" starts at 2 with
        // word length 3. If a quotation mark comes first, the start is the mark and the length
        // stays 0.
        if (m_text.empty() || m_text.find_first_not_of(' ') == std::string::npos) {
            if (text.find_first_not_of(" \t") != std::string::npos) {
                m_start = pos;
                m_wordLen = wordLen;
            }
        }
        m_text += text;
        m_chars += codePointCount(text);
        // The fallback for text without sentence ends: at a limit of 200, the first space from 400
        // characters on splits it, so no word is cut.
        if (m_chars >= 2 * m_max && text == " ")
            flush();
    }

    void flush() {
        const std::vector<char32_t> cps = decodeCodePoints(m_text);
        // Punctuation alone is dropped, but its pause is kept: 300 ms, "...", then 200 ms give 500
        // ms before the next piece.
        const bool speaks =
            std::any_of(cps.begin(), cps.end(), [](char32_t c) { return isWordLetter(c) || isDigit(c); });
        if (speaks) {
            std::string t = m_text;
            for (char& ch : t)
                if (ch == '\t')
                    ch = ' ';
            const std::size_t a = t.find_first_not_of(' ');
            const std::size_t b = t.find_last_not_of(' ');
            // A letter or digit was found, so both trimming searches succeed.
            m_out.pieces.push_back({t.substr(a, b - a + 1), m_silence, m_start, m_wordLen});
            m_silence = 0;
        }
        m_text.clear();
        m_chars = 0;
        m_wordLen = 0;
    }

    std::size_t word(std::size_t i) {
        const std::size_t e = markedWordEnd(m_in, i);
        const std::string w = utf8Of(m_in, i, e);
        std::string notice;
        // Words without the combining acute (CC 81 in UTF-8) skip styling and go out unchanged.
        const std::string styled =
            w.find("\xCC\x81") == std::string::npos ? w : styledWord(w, m_style, m_stress, &notice);
        if (!notice.empty() && m_out.notice.empty())
            m_out.notice = notice;
        // The length is that of the user's spelling with its marks, not of the styled text:
        // "за́мок" counts 6.
        add(i, styled, e - i);
        return e;
    }

    bool entity(std::size_t& i) {
        std::size_t e = i + 1;
        // The name may have at most 11 characters and no space, so the "&" in "Tom & Jerry;" stays
        // plain text.
        while (e < m_in.size() && e - i < 12 && m_in[e] != U';' && m_in[e] != U' ')
            ++e;
        if (e >= m_in.size() || m_in[e] != U';')
            return false;
        const std::string name = utf8Of(m_in, i + 1, e);
        std::string out;
        if (name == "amp")
            out = "&";
        else if (name == "lt")
            out = "<";
        else if (name == "gt")
            out = ">";
        else if (name == "quot")
            out = "\"";
        else if (name == "apos")
            out = "'";
        else if (name.size() > 1 && name[0] == '#') {
            try {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                // "&#1090;" and "&#x442;" both give "т". A number that cannot be parsed throws,
                // and the entity is then kept as written.
                const unsigned long cp = std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
                if (cp > 0 && cp < 0x110000 && !isControl(static_cast<char32_t>(cp)))
                    appendUtf8(out, static_cast<char32_t>(cp));
            } catch (const std::exception&) {
                return false;
            }
        } else {
            return false;
        }
        // Zero, out-of-range and control codes become a space, so "&#10;" cannot put a line break
        // into a piece. The result skips run()'s branches, so "&lt;" never opens a tag.
        add(i, out.empty() ? " " : out);
        i = e + 1;
        return true;
    }

    // A tag at i: taken and i moved past it; false when "<" opens none.
    bool tag(std::size_t& i) {
        const std::optional<MarkupTag> t = readMarkupTag(m_in, i);
        if (!t)
            return false;
        if (t->name == "silence" && t->silenceMs) {
            // The text before the tag must leave first, or the pause would be put in front of it.
            // Consecutive tags add up.
            flush();
            m_silence += *t->silenceMs;
            i = t->end;
        } else if (t->name == "phoneme") {
            i = phoneme(i, t->end, t->phonemes);
        } else {
            i = t->end; // markup a program has no use for
        }
        return true;
    }

    // <phoneme ph="P"/> before a word: espeak's phonemes for the Espeak style, else the
    // word as written.
    std::size_t phoneme(std::size_t i, std::size_t end, const std::string& value) {
        // Only a word that directly follows the tag is replaced by the phonemes.
        const std::size_t wordTo =
            end < m_in.size() && isWordLetter(m_in[end]) ? markedWordEnd(m_in, end) : end;
        // Returning the tag's end lets run() read the word next in the usual way, with its stress
        // mark.
        if (m_style != StressStyle::Espeak)
            return end;
        const auto ph = lexiconToEspeak(value);
        if (!ph || !phonemeInputFits(*ph))
            return end; // the word is read from its spelling
        // The reported span covers the tag and the word. Returning wordTo skips the spelling,
        // which would otherwise be spoken as well.
        add(i, "[[" + *ph + "]]", wordTo - i);
        return wordTo;
    }

    std::vector<char32_t> m_in;
    bool m_xml;
    StressStyle m_style;
    StressRewriter* m_stress;
    std::size_t m_max;
    CommandText m_out;
    std::string m_text; // the piece being gathered
    // Code points of the prepared text, phonemes and added signs included, not of the user's text.
    std::size_t m_chars = 0;
    std::size_t m_start = 0;
    std::size_t m_wordLen = 0;
    // Pause owed to the next spoken piece.
    std::int64_t m_silence = 0;
};

} // namespace

std::string styledWord(std::string_view markedWord, StressStyle style, StressRewriter* espeakStress,
                       std::string* notice) {
    const std::vector<char32_t> cps = decodeCodePoints(markedWord);
    std::string out;
    switch (style) {
    case StressStyle::Acute:
        return std::string(markedWord);
    case StressStyle::None:
        for (char32_t c : cps)
            if (c != kStressMark)
                appendUtf8(out, c);
        return out;
    case StressStyle::Plus:
        for (std::size_t k = 0; k < cps.size(); ++k) {
            if (cps[k] == kStressMark)
                continue;
            // The sign goes before the stressed vowel: "за́мок" becomes "з+амок". A mark after
            // anything but a Russian vowel is dropped without a sign.
            if (k + 1 < cps.size() && cps[k + 1] == kStressMark && isRussianVowel(toLowerCp(cps[k])))
                out += '+';
            appendUtf8(out, cps[k]);
        }
        return out;
    case StressStyle::Espeak:
        if (espeakStress) {
            const StressedWord w = espeakStress->rewrite(markedWord);
            // Phonemes are used only when they fit; too long ones leave a notice. In both
            // remaining cases, and without a rewriter, the word is written with its marks removed.
            if (w.phonemes && phonemeInputFits(w.text))
                return "[[" + w.text + "]]";
            if (w.phonemes && notice)
                *notice = "Произношение слова длиннее любого слова: вместо него читается написание.";
        }
        return styledWord(markedWord, StressStyle::None, nullptr);
    }
    return std::string(markedWord);
}

CommandText prepareCommandText(std::string_view userText, bool xml, StressStyle style,
                               StressRewriter* espeakStress, std::size_t maxPieceChars) {
    // A limit of 0 is raised to 1, which already ends a piece at the space after each word.
    return Preparer(userText, xml, style, espeakStress, std::max<std::size_t>(maxPieceChars, 1)).run();
}

} // namespace akc::speech
