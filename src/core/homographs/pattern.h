#pragma once
// The search-pattern template and HomographRegExpr: PCRE2 (UTF, caseless) with the
// program's word and white-space sets and the Russian-range extension.
#include "core/homographs/pattern_template.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc {

// Rewrites \w \W \b \B \s \S to the program's sets and extends а-я by ё, А-Я by Ё,
// so that PCRE2 matches as the program means. Everything else passes unchanged.
std::string rewritePattern(std::string_view pattern);

class HomographRegExpr {
public:
    HomographRegExpr();
    ~HomographRegExpr();
    HomographRegExpr(HomographRegExpr&&) noexcept;
    HomographRegExpr& operator=(HomographRegExpr&&) noexcept;

    // Compiles the pattern (after rewritePattern). Throws UserError carrying the
    // regular-expression error text; the old expression is then dropped.
    void compile(std::string_view pattern);
    // PatternPrefix + omograph + PatternSuffix, the homograph inserted unescaped.
    void compileFor(const PatternParts& halves, std::string_view omograph);
    bool compiled() const;
    const std::string& source() const { return m_source; }

    // All matches left to right as [begin, end) byte ranges of subject (UTF-8).
    std::vector<std::pair<std::size_t, std::size_t>> matches(std::string_view subject) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_source;
};

} // namespace akc
