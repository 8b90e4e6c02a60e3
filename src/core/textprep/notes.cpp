#include "core/textprep/notes.h"

#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <charconv>
#include <cstdint>
#include <unordered_map>

namespace akc {

namespace {

bool isWholeInt32(std::string_view s) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t countReferences(std::string_view body) {
    std::size_t n = 0;
    for (std::size_t at = body.find('['); at != std::string_view::npos; at = body.find('[', at + 1))
        if (at + 1 < body.size() && isDigit(body[at + 1]))
            ++n;
    return n;
}

// Byte position of the first "notes" in the lower-cased text, npos when none. No
// character outside ASCII lower-cases to one of these letters, so an ASCII
// case-blind search finds the same place without a lower-cased copy of the text.
std::size_t findNotesWord(std::string_view text) {
    static constexpr std::string_view word = "notes";
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < word.size() && (text[at + k] | 0x20) == word[k])
            ++k;
        if (k == word.size())
            return at;
    }
    return std::string_view::npos;
}

// "[N]" at the start of a line followed by a blank: the label of note N.
std::size_t labelLength(std::string_view line) {
    if (line.size() < 3 || line[0] != '[')
        return 0;
    std::size_t i = 1;
    while (i < line.size() && isDigit(line[i]))
        ++i;
    return i > 1 && i < line.size() && line[i] == ']' ? i + 1 : 0;
}

// A "[N]" that opens a line of the notes section is note N's own label, not a
// reference to it.
bool isNoteLabel(std::string_view text, std::size_t at, std::size_t sectionBytePos) {
    if (at < sectionBytePos)
        return false;
    const std::size_t brk = text.find_last_of("\r\n", at == 0 ? 0 : at - 1);
    const std::size_t lineStart = (brk == std::string_view::npos || at == 0) ? 0 : brk + 1;
    return trimText(text.substr(lineStart, at - lineStart)).empty();
}

// "[" + inner + "]" + tail, built in place (GCC 12 warns about the chained "+").
std::string bracketed(std::string_view inner, std::string_view tail = {}) {
    std::string s;
    s.reserve(inner.size() + tail.size() + 2);
    s.push_back('[');
    s.append(inner).push_back(']');
    s.append(tail);
    return s;
}

} // namespace

Lines buildNoteList(std::string_view section) {
    Lines out;
    bool joinNext = false; // the line before was a bare note number
    for (const auto& raw : splitLines(section)) {
        const std::string_view t = trimText(raw);
        if (t.empty())
            continue;
        if (joinNext) {
            out.back().append(t);
            joinNext = false;
            continue;
        }
        if (isWholeInt32(t)) {
            out.push_back(bracketed(t, "="));
            joinNext = true;
            continue;
        }
        std::string line(t);
        const std::size_t label = labelLength(line);
        if (label > 0 && line[label] == ' ')
            line[label] = '=';
        out.push_back(std::move(line));
    }
    return out; // a number on the last line keeps an empty note
}

std::string_view NotesPlan::message() const {
    switch (status) {
    case NotesStatus::NoSection:
        return kNoNotesMessage;
    case NotesStatus::NoReferences:
        return kNoNoteReferencesMessage;
    default:
        return {};
    }
}

std::string NotesPlan::questionCaption() const {
    return "Cсылок на примечания: " + std::to_string(referenceCount) + ". Вставить примечания в текст?";
}

bool NotesPlan::noteValue(std::size_t n, std::string& value) const {
    const std::string name = bracketed(std::to_string(n), "=");
    for (const auto& l : noteList)
        if (l.starts_with(name)) {
            value = l.substr(name.size());
            return true;
        }
    return false;
}

NotesPlan PrepareNotes(std::string_view text) {
    NotesPlan plan;
    std::size_t at = findNotesWord(text);
    if (at == std::string_view::npos)
        at = text.find("Примечания");
    if (at == std::string_view::npos)
        return plan;
    plan.sectionBytePos = at;
    plan.referenceCount = countReferences(text);
    if (plan.referenceCount == 0) {
        plan.status = NotesStatus::NoReferences;
        return plan;
    }
    plan.noteList = buildNoteList(text.substr(at));
    plan.status = NotesStatus::Ready;
    return plan;
}

std::string InsertNotes(std::string_view text, const NotesPlan& plan, int styleIndex) {
    if (plan.status != NotesStatus::Ready)
        return std::string(text);
    std::string_view before, after;
    if (styleIndex >= 0 && styleIndex < static_cast<int>(kNoteStyles.size())) {
        before = kNoteStyles[styleIndex].before;
        after = kNoteStyles[styleIndex].after;
    }
    // The first entry of each name, looked up once.
    std::unordered_map<std::string, std::string_view> notes;
    for (const auto& l : plan.noteList) {
        const std::size_t eq = l.find('=');
        if (eq != std::string::npos)
            notes.emplace(l.substr(0, eq), std::string_view(l).substr(eq + 1));
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t done = 0;
    for (std::size_t n = 1; n <= plan.noteList.size(); ++n) {
        const std::string ref = bracketed(std::to_string(n));
        auto note = notes.find(ref);
        if (note == notes.end())
            continue;
        std::size_t at = text.find(ref, done);
        while (at != std::string_view::npos && isNoteLabel(text, at, plan.sectionBytePos))
            at = text.find(ref, at + ref.size());
        if (at == std::string_view::npos)
            continue;
        out.append(text.substr(done, at - done)).append(before).append(note->second).append(after);
        done = at + ref.size();
    }
    out.append(text.substr(done));
    return out;
}

} // namespace akc
