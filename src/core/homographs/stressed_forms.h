#pragma once
// The tagged stressed-form list: for a written word, each of its stressed forms with
// the part of speech and the grammatical features that call for it
// ("слова<TAB>NN(sg)<TAB>[сл+ова]", "+" before the stressed vowel of a respelling).
// A form is known by where its stress falls, so that it can be matched to a variant
// of our dictionary whatever the respelling does to the consonants.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace akc {

// Where a word's stress falls: the number of the stressed vowel (0-based) and whether
// that vowel is "ё" (which tells "всё" from "все́" on a one-vowel word).
struct StressPlace {
    int vowel = -1;
    bool yo = false;
    bool known() const { return vowel >= 0; }
    bool operator==(const StressPlace&) const = default;
};

// The stress of a written variant: after the first U+0301, else on its "ё".
StressPlace stressOfVariant(std::string_view variant);

struct StressedForm {
    std::string pos;               // NN, ADJ, VRB, ADV, PRN, PTP, DEE, NUM, PRP, CNJ, PT
    std::vector<std::string> tags; // sg, pl, nom, gen, dat, acc, ins, loc, msc, fem, neu,
                                   // imp, ind, prs, cmp; lemma=WORD (our own lines only)
    StressPlace stress;
};

class StressedForms {
public:
    // Adds the lines of a list (comments "#", lines it cannot read skipped). Returns
    // the number of forms taken.
    std::size_t addList(std::string_view text);
    // The forms of a word (lower case, no stress mark); empty when unknown.
    const std::vector<StressedForm>& formsOf(std::string_view word) const;
    bool empty() const { return m_forms.empty(); }

private:
    std::unordered_map<std::string, std::vector<StressedForm>> m_forms;
};

} // namespace akc
