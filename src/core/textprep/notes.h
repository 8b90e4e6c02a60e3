#pragma once
// Notes insertion: the notes section at the end of a book read into a list of
// "[N]=note" entries, and each note put in place of its reference [N] in the text,
// wrapped in one of three styles.
#include "core/text/lines.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace akc {

inline constexpr std::string_view kNoNotesMessage = "Примечания в тексте не найдены.";
inline constexpr std::string_view kNoNoteReferencesMessage = "Ссылки на примечания в тексте не найдены.";
inline constexpr std::string_view kNotesTaskTitle = "Укажите тип примечаний в тексте";

// The radio buttons of m_notesDialog, in order, and the texts they put around a note.
struct NoteStyle {
    std::string_view caption;
    std::string_view before;
    std::string_view after;
};
inline constexpr std::array<NoteStyle, 3> kNoteStyles{{
    {"[примечание: текст - конец примечания]", " [примечание: ", " - конец примечания]"},
    {"[примечание: текст]", " [примечание: ", "]"},
    {"[текст]", " [", "]"},
}};

enum class NotesStatus { Ready, NoSection, NoReferences };

struct NotesPlan {
    NotesStatus status = NotesStatus::NoSection;
    std::size_t sectionBytePos = 0; // where the notes section starts
    std::size_t referenceCount = 0; // "[" followed by a digit, in the whole text
    Lines noteList;                 // "[N]=note" entries and the lines left as they were

    // The message that ends the command, empty when Ready.
    std::string_view message() const;
    // The question box: "Cсылок на примечания: " + count + ". Вставить примечания в текст?"
    // (Latin C) over the note list's text.
    std::string questionCaption() const;
    std::string questionText() const { return joinLines(noteList); }
    // The value of the first entry named "[N]"; false when there is none.
    bool noteValue(std::size_t n, std::string& value) const;
};

// Steps 1 to 3 of NotesMenuItemClick: finds the section (the first "notes" of the
// lower-cased text, else the first "Примечания"), counts the references, and builds
// the note list.
NotesPlan PrepareNotes(std::string_view text);

// Builds the note list of a notes section's text.
Lines buildNoteList(std::string_view section);

// Step 6: for N from 1 to the note list's size, the next "[N]" after the previous note
// put in becomes style.before + note + style.after. A "[N]" that opens a line of the
// notes section is the note's own label and is passed over; a missing reference or
// note is passed over without moving on. styleIndex 0..2 picks kNoteStyles; any other
// value (no radio button chosen) puts the bare note.
std::string InsertNotes(std::string_view text, const NotesPlan& plan, int styleIndex);

} // namespace akc
