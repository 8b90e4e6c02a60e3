// The notes section read into entries and the notes put in place of their references.
#include "core/document/document.h"
#include "core/textprep/notes.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace akc;

namespace {
// Joins with CR LF between the lines and none after the last, as the expected strings written out
// below rely on.
std::string j(const Lines& lines) {
    return joinLines(lines);
}
} // namespace

TEST(Notes, NoteListForms) {
    struct Case {
        const char* what;
        Lines section, list;
    };
    // Both label forms end up as "[n]=text". A number alone on its line, blanks around it allowed,
    // takes the next non-empty line as its note: "2", "", "Вторая." gives "[2]=Вторая.". Lines
    // without a label, such as the heading, stay as entries of their own.
    const Case cases[] = {
        {"numbers on lines of their own",
         {"Примечания", "", " 1 ", "Первая заметка.", "2", "", "Вторая."},
         {"Примечания", "[1]=Первая заметка.", "[2]=Вторая."}},
        {"bracketed labels", {"[1] Первая заметка.", "[2] Вторая."}, {"[1]=Первая заметка.", "[2]=Вторая."}},
        {"a label inside a note's text stays as written",
         {"[1] См. [2] ниже.", "Итог = ", "следующая"},
         {"[1]=См. [2] ниже.", "Итог =", "следующая"}},
        {"a number on the last line", {"Notes", "3"}, {"Notes", "[3]="}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildNoteList(j(c.section)), c.list) << c.what;
}

TEST(Notes, InsertedInEachStyle) {
    // The section's labels are bare numbers here, so only the two bracketed references in the body
    // are counted.
    const std::string text = j({"Текст[1] и ещё[2].", "Примечания", "1", "Первая заметка.", "2", "Вторая."});
    const NotesPlan plan = PrepareNotes(text);
    ASSERT_EQ(plan.status, NotesStatus::Ready);
    EXPECT_EQ(plan.referenceCount, 2u);
    EXPECT_EQ(plan.questionCaption(), "Cсылок на примечания: 2. Вставить примечания в текст?");
    EXPECT_EQ(plan.questionText(), j({"Примечания", "[1]=Первая заметка.", "[2]=Вторая."}));
    // The section itself is kept: every style must leave this tail unchanged after the altered
    // body.
    const std::string notes = "\r\nПримечания\r\n1\r\nПервая заметка.\r\n2\r\nВторая.";
    // Style 0 marks both ends of the note, style 1 only its start, and style 2 leaves just the
    // brackets. Each of them puts a space before the bracket, since the reference stood right
    // against the word.
    EXPECT_EQ(InsertNotes(text, plan, 0), "Текст [примечание: Первая заметка. - конец примечания] и ещё "
                                          "[примечание: Вторая. - конец примечания]." +
                                              notes);
    EXPECT_EQ(InsertNotes(text, plan, 1),
              "Текст [примечание: Первая заметка.] и ещё [примечание: Вторая.]." + notes);
    EXPECT_EQ(InsertNotes(text, plan, 2), "Текст [Первая заметка.] и ещё [Вторая.]." + notes);
    // A style outside 0 to 2 puts in the bare note with no space or brackets; the double full stop
    // is the note's own followed by the sentence's.
    EXPECT_EQ(InsertNotes(text, plan, -1), "ТекстПервая заметка. и ещёВторая.." + notes);
}

TEST(Notes, SectionAndReferenceMessages) {
    struct Case {
        const char* what;
        std::string text;
        NotesStatus status;
    };
    // The English heading is found in capitals, the Russian one not in lower case. A bare "1" in
    // the section is no reference, so a text without brackets gives NoReferences.
    const Case cases[] = {
        {"NOTES in capitals", j({"a[1]", "NOTES", "1", "x"}), NotesStatus::Ready},
        {"lower-case примечания only", j({"a[1]", "примечания", "1", "x"}), NotesStatus::NoSection},
        {"a section without references", j({"Текст", "Примечания", "1", "x"}), NotesStatus::NoReferences},
        {"empty", "", NotesStatus::NoSection},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareNotes(c.text).status, c.status) << c.what;
    EXPECT_EQ(PrepareNotes("x").message(), "Примечания в тексте не найдены.");
    EXPECT_EQ(PrepareNotes(j({"x", "Примечания"})).message(), "Ссылки на примечания в тексте не найдены.");
    // The section is found by character even where lower-casing changes a byte count.
    const std::string wide = "\u0130[1] x\r\nNotes\r\n[1] y";
    const NotesPlan plan = PrepareNotes(wide);
    // The heading starts at byte 9: U+0130 takes two bytes, "[1] x" five and CR LF two.
    // Lower-casing U+0130 does not keep its two bytes, so an offset taken from a lower-cased copy
    // would miss the heading.
    EXPECT_EQ(wide.substr(plan.sectionBytePos, 5), "Notes");
    // The label [1] in the section is the same text as the reference, yet only the one in the body
    // is replaced.
    EXPECT_EQ(InsertNotes(wide, plan, 2), "\u0130 [y] x\r\nNotes\r\n[1] y");
}

TEST(Notes, MissingReferenceDoesNotLandOnTheNotesOwnLabel) {
    // References [1] and [3]; [2] is missing from the body. Note 2's label in the
    // section is not a reference, and [3] is still put in.
    const std::string text =
        j({"Один[1], три[3].", "Примечания", "[1] Первая.", "[2] Вторая.", "[3] Третья."});
    const NotesPlan plan = PrepareNotes(text);
    EXPECT_EQ(plan.referenceCount, 5u); // the labels count, as the question box shows them
    // After note 1 the search for [2] finds nothing in the body, so note 2 is passed over and the
    // search for [3] still starts from the place of note 1.
    EXPECT_EQ(InsertNotes(text, plan, 2), j({"Один [Первая.], три [Третья.].", "Примечания", "[1] Первая.",
                                             "[2] Вторая.", "[3] Третья."}));
    // References out of order: [2] before the place of note 1 is not looked for again.
    const std::string swapped = j({"a[2] b[1].", "Notes", "1", "x", "2", "y"});
    EXPECT_EQ(InsertNotes(swapped, PrepareNotes(swapped), 2),
              j({"a[2] b [x].", "Notes", "1", "x", "2", "y"}));
}

TEST(Notes, CorpusBookGetsEveryNote) {
    // AKC_SHARED_DIR has to be defined by the build; where the book is absent the test is skipped,
    // not failed.
    const std::string book = std::string(AKC_SHARED_DIR) + "/corpus/fb2/gribov-example-war-and-peace.fb2";
    if (!std::filesystem::exists(book))
        GTEST_SKIP() << "no corpus";
    const std::string text = joinLines(openDocument(book).viewLines);
    const NotesPlan plan = PrepareNotes(text);
    ASSERT_EQ(plan.status, NotesStatus::Ready);
    const std::string out = InsertNotes(text, plan, 1);
    // The section may keep its own labels, so the check for leftover references has to stop at its
    // heading.
    const std::string body = out.substr(0, out.find("\r\nnotes\r\n"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(body.find("[" + std::to_string(n) + "]"), std::string::npos) << n;
    // The comma before the closing bracket belongs to the note's text, which goes in as it stands.
    EXPECT_NE(body.find("peur [примечание: Я вижу, что я вас пугаю,]"), std::string::npos);
}
