#pragma once
// Apertium's Russian analyser run as child processes over pipes: the morphological
// analyser (lt-proc) for every piece of text at once, then the Constraint Grammar
// disambiguator (cg-proc) for the pieces that need it. Each piece is one chunk of the
// stream, ended by a NUL, so a whole book goes through one run of each program.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc {

class Progress;

// One analysis: the lemma and its tags ("слово", {"n","nt","nn","pl","nom"}).
struct Reading {
    std::string lemma;
    std::vector<std::string> tags;
    bool has(std::string_view tag) const;
};

// A word as the analyser saw it, with the readings it left.
struct Cohort {
    std::string surface;
    std::vector<Reading> readings; // empty for a word the analyser does not know
};

// The cohorts of one chunk of the Apertium stream ("^слова/слово<n><nt>…/…$ ^…$").
std::vector<Cohort> parseApertiumStream(std::string_view chunk);

// Text made safe for the stream: the characters the stream format reserves, NUL and
// line breaks become blanks.
std::string apertiumPlainText(std::string_view text);

struct ApertiumSetup {
    std::string analyserProgram = "lt-proc";
    std::string disambiguatorProgram = "cg-proc";
    std::string dataFolder = "/usr/share/apertium/apertium-rus-ukr";
    // For each program's run: a program that takes longer is ended.
    std::chrono::milliseconds timeLimit{60000};

    std::string analyserFile() const { return dataFolder + "/rus-ukr.automorf.bin"; }
    std::string grammarFile() const { return dataFolder + "/rus-ukr.rlx.bin"; }
};

// The setup of this machine: the packaged Russian data, or the folder the environment
// variable AKCENTUM_APERTIUM_DATA names.
ApertiumSetup defaultApertiumSetup();

struct ApertiumRun {
    std::vector<std::string> streams; // the program's output for each piece, in order
    std::string failure;              // why there is none, in Russian; empty: done
    bool cancelled = false;
};

class ApertiumAnalyser {
public:
    explicit ApertiumAnalyser(ApertiumSetup setup) : m_setup(std::move(setup)) {}
    const ApertiumSetup& setup() const { return m_setup; }

    // Empty when the analyser's data and programs are there, else what is missing.
    std::string unavailableReason() const;

    // Every reading of every word of each piece of plain text (apertiumPlainText).
    ApertiumRun analyse(const std::vector<std::string>& texts, Progress& progress) const;
    // The readings the grammar leaves, for streams analyse() gave.
    ApertiumRun disambiguate(const std::vector<std::string>& streams, Progress& progress) const;

private:
    ApertiumRun runOver(const std::vector<std::string>& args, const std::vector<std::string>& pieces,
                        Progress& progress) const;
    ApertiumSetup m_setup;
};

} // namespace akc
