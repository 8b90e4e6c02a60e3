/*
 * Rebuilds a text with a sorted list of replacements made, copying the stretches between them
 * unchanged and asking the callback, when there is one, before each change. Places are tracked in
 * bytes for the source text and in code points for the result, counted as the output grows.
 */
#include "core/textprep/edits.h"

#include "core/text/encoding.h"

namespace akc {

std::string totalStatusText(std::size_t n) {
    return "Всего : " + std::to_string(n);
}

std::size_t CharCursor::charPosOf(std::size_t bytePos) {
    if (bytePos < m_byte) { // a step back: count again from the start
        m_byte = 0;
        m_chars = 0;
    }
    if (bytePos > m_text.size())
        bytePos = m_text.size();
    m_chars += codePointCount(m_text.substr(m_byte, bytePos - m_byte));
    m_byte = bytePos;
    return m_chars;
}

EditRun applyEdits(std::string_view text, const std::vector<TextEdit>& edits, const ConfirmEdit& confirm) {
    EditRun run;
    run.text.reserve(text.size() + text.size() / 8);
    std::size_t done = 0; // bytes of text copied or replaced so far
    // Code points of run.text, kept up to date, for the prompt's position.
    std::size_t outChars = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TextEdit& e = edits[i];
        // The size test has to come before substr, which throws when the position lies past the
        // end.
        if (e.bytePos < done || e.bytePos > text.size() ||
            text.substr(e.bytePos, e.original.size()) != e.original) {
            ++run.skipped;
            continue;
        }
        const std::string_view before = text.substr(done, e.bytePos - done);
        run.text.append(before);
        outChars += codePointCount(before);
        // Moving done only to the start of the original means that after No or Cancel the word
        // itself is copied with the stretch that follows.
        done = e.bytePos;
        if (confirm) {
            EditPrompt p{i, run.text.size(), outChars, codePointCount(e.original), &e};
            const PromptAnswer a = confirm(p);
            if (a == PromptAnswer::No)
                continue;
            if (a != PromptAnswer::Yes) {
                run.cancelled = true;
                break;
            }
        }
        const std::size_t charLen = codePointCount(e.original);
        // outChars still marks where the replacement begins, so it is recorded before the append.
        run.made.push_back({i, outChars, charLen, e.replacement});
        run.text.append(e.replacement);
        outChars += codePointCount(e.replacement);
        done = e.bytePos + e.original.size();
        ++run.applied;
    }
    run.text.append(text.substr(done));
    return run;
}

} // namespace akc
