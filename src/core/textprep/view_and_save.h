#pragma once
// The view-and-save window's text work: PreparedLines made ready for the speech
// engine (sentence pauses, joined hyphenations, markup blanks) and saved as one file
// or as numbered parts of about SplitSize kilobytes, each ending with a pause.
#include "core/text/lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc {

// P: the pause that ends every saved file.
inline constexpr std::string_view kPartPause = "<silence msec=\"300\"/>";
// S: the pause after a sentence, in the blank-free form of prepared text.
inline constexpr std::string_view kSentencePause = " <silence_msec=\"100\"/>";

// CheckAbzac: S after every line but the last that ends a sentence (. ? ! : ; after
// trimming, and its last word does not end with ">"); trailing blanks and empty
// lines of the text removed; words hyphenated at a line end ("-" or a soft hyphen)
// joined with the next line.
void CheckAbzac(Lines& PreparedLines);

// Deletes every soft hyphen followed by CR LF, then every "-" followed by CR LF, with
// the CR LF: a word broken at a line end is joined with the next line.
void joinHyphenatedLines(std::string& text);

// "<silence msec="N"/>": a pause of N milliseconds on a line of its own.
std::string pauseMarkup(int ms);

// Writes lines, each ended by CR LF, after the UTF-8 byte-order mark when bom is set.
// The file is replaced whole or not at all; a failure throws UserError naming it.
void writeLinesFile(const std::string& name, const Lines& lines, bool bom);

// The name SaveFile writes: the name without its extension + "_NNN.txt" (n padded
// to three digits; the whole text is number 0).
std::string partFileName(const std::string& fileName, int n);

class ViewAndSave {
public:
    Lines PreparedLines;
    int SplitSize = 10; // kilobytes

    void setSplitSize(int sizeKb) { SplitSize = sizeKb; }
    // CheckAbzac, the markup clean-up of every line, then one file (split false:
    // PreparedLines + an empty line + P as "_000") or the numbered parts. Returns
    // the names written, in order. A file that can't be written throws UserError
    // naming it; the parts written before stay.
    std::vector<std::string> splitCurrentText(const std::string& fileName, bool split);
    // Writes part n from the part buffer (split) or PreparedLines (whole text), then
    // empties the part buffer, also when writing failed. Returns the name written.
    std::string SaveFile(const std::string& fileName, int n, bool split);

    const Lines& partBuffer() const { return m_TempMemo; }

private:
    Lines m_TempMemo; // the part being put together
};

// "-<" near the start of a line becomes "- <", further on "<"; every "_" becomes a
// blank, which gives the tags of prepared text back their normal form.
void restoreMarkupLine(std::string& line);

} // namespace akc
