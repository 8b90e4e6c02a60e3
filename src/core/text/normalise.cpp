/*
 * Rewrites a text in place by fixed replacements: no-break spaces, ellipses, dots after ? or !,
 * and a hyphen right after a comma. The trigger bits choose which replacements are searched for,
 * and their order matters because one rule's output can feed the next.
 */
#include "core/text/normalise.h"

#include <cstring>
#include <string_view>

namespace akc {

namespace {

// Replaces every occurrence of `from` (left to right, without overlap). Nothing is
// copied when there is nothing to replace; a replacement that is not longer than what
// it replaces is done in place.
void replaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
    // `from` must not be empty, or the search would never move on.
    std::size_t hit = text.find(from);
    if (hit == std::string::npos)
        return;
    if (to.size() <= from.size()) {
        // write never passes read, since `to` is no longer than `from`, so unread bytes are not
        // overwritten. The ranges may overlap, hence memmove.
        std::size_t write = hit, read = hit;
        while (hit != std::string::npos) {
            if (write != read)
                std::memmove(text.data() + write, text.data() + read, hit - read);
            write += hit - read;
            std::memcpy(text.data() + write, to.data(), to.size());
            write += to.size();
            read = hit + from.size();
            hit = text.find(from, read);
        }
        std::memmove(text.data() + write, text.data() + read, text.size() - read);
        text.resize(write + text.size() - read);
        return;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t done = 0;
    while (hit != std::string::npos) {
        out.append(text, done, hit - done);
        out.append(to);
        done = hit + from.size();
        // The search resumes after the match, so inserted text is not matched again in this pass.
        hit = text.find(from, done);
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

} // namespace

void normaliseText(std::string& text, unsigned triggers) {
    if (triggers & kNbspTrigger)
        replaceAllInPlace(text, "\xC2\xA0", " ");
    if (triggers & kEllipsisTrigger)
        replaceAllInPlace(text, "\xE2\x80\xA6", "...");
    // Runs after the ellipsis rule, so a "?" before an ellipsis character first becomes "?..." and
    // then "?..".
    if ((triggers & kMarkTrigger) && (triggers & kDotTrigger)) {
        replaceAllInPlace(text, "?...", "?..");
        replaceAllInPlace(text, "?!...", "?!..");
        replaceAllInPlace(text, "!...", "!..");
    }
    if (triggers & kCommaTrigger)
        replaceAllInPlace(text, ",-", ", -");
}

void normaliseText(std::string& text) {
    normaliseText(text, ~0u);
}

} // namespace akc
