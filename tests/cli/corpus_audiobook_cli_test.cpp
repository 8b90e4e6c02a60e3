// A real FB2 book of the corpus, cut to a few short chapters, recorded by the CLI into
// one M4B: a player sees the chapters the book has, in its order, covering the audio.
#include "audio_readback.h"
#include "cli_runner.h"
#include "fb2_to_epub.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

using namespace akc::test;
namespace fs = std::filesystem;

namespace {

const std::string kBook = std::string(AKC_SHARED_DIR) + "/corpus/fb2/gribov-example-war-and-peace.fb2";

// Keeps `keep` sections of each level and the first paragraph of each section: chapter
// headings nested as in the book, each with a line of text at most.
void cutSections(pugi::xml_node node, int keep) {
    int sections = 0, paragraphs = 0;
    for (pugi::xml_node child = node.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        const std::string name = child.name();
        if (name == "section" && ++sections <= keep)
            cutSections(child, keep);
        else if (name == "title" || (name == "p" && ++paragraphs <= 1) || child.type() != pugi::node_element)
            ;
        else
            node.remove_child(child);
        child = next;
    }
}

// The first body only, without pictures; its sections cut as above.
std::string cutBook(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
        return {};
    pugi::xml_node book = doc.document_element();
    bool first = true;
    for (pugi::xml_node child = book.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (std::string(child.name()) == "binary" || (std::string(child.name()) == "body" && !first))
            book.remove_child(child);
        else if (std::string(child.name()) == "body") {
            first = false;
            cutSections(child, 2);
        }
        child = next;
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

// The chapter titles `akcentum-cli chapters` lists, in order.
std::vector<std::string> listedChapters(const std::string& file) {
    const CliResult r = runCli({"chapters", file});
    std::vector<std::string> titles;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            titles.push_back(line.substr(tab + 1));
    }
    return titles;
}

} // namespace

TEST(CliAudiobook, CorpusBookToM4bWithItsChapters) {
    if (!fs::exists(kBook))
        GTEST_SKIP() << "no corpus";
    CliTempDir dir;
    const std::string cut = cutBook(kBook);
    ASSERT_FALSE(cut.empty());
    writeFileBytes(dir.path("book.fb2"), cut);
    const std::vector<std::string> chapters = listedChapters(dir.path("book.fb2"));
    ASSERT_GE(chapters.size(), 3u);

    const CliResult r = runCli({"record", dir.path("book.fb2"), "-o", dir.path("book.m4b")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.path("book.m4b") + "\n");

    const akc::speech::test::Probed m4b = akc::speech::test::probe(dir.path("book.m4b"));
    ASSERT_TRUE(m4b.opened);
    EXPECT_EQ(m4b.codec, "aac");
    ASSERT_EQ(m4b.chapters.size(), chapters.size());
    const double seconds = double(m4b.decoded) / m4b.sampleRate;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(m4b.chapters[i].title, chapters[i]) << i;
        // One after another with no gap, from the start to the end of the audio.
        EXPECT_NEAR(m4b.chapters[i].start, i == 0 ? 0.0 : m4b.chapters[i - 1].end, 0.05) << i;
        EXPECT_GT(m4b.chapters[i].end, m4b.chapters[i].start) << i;
    }
    EXPECT_NEAR(m4b.chapters.back().end, seconds, 0.5);
}

// The same cut book written as EPUB 3 with the book's cover: the CLI lists the FB2's
// chapters for it and records it to an M4B whose marks, title, author and cover are
// the book's.
TEST(CliAudiobook, EpubBookToM4bWithItsChaptersTagsAndCover) {
    if (!fs::exists(kBook))
        GTEST_SKIP() << "no corpus";
    CliTempDir dir;
    const std::string cut = cutBook(kBook);
    ASSERT_FALSE(cut.empty());
    writeFileBytes(dir.path("book.fb2"), cut);
    EpubBuilder epub = Fb2ToEpub::convert(cut, 3);
    const EpubBuilder whole = Fb2ToEpub::convert(readFileBytes(kBook), 3);
    ASSERT_FALSE(whole.coverBytes.empty());
    epub.coverName = whole.coverName;
    epub.coverBytes = whole.coverBytes;
    epub.write(dir.path("book.epub"));
    const std::vector<std::string> chapters = listedChapters(dir.path("book.epub"));
    ASSERT_GE(chapters.size(), 3u);
    EXPECT_EQ(chapters, listedChapters(dir.path("book.fb2")));

    const CliResult r = runCli({"record", dir.path("book.epub"), "-o", dir.path("book.m4b")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const akc::speech::test::Probed m4b = akc::speech::test::probe(dir.path("book.m4b"));
    ASSERT_TRUE(m4b.opened);
    ASSERT_EQ(m4b.chapters.size(), chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i)
        EXPECT_EQ(m4b.chapters[i].title, chapters[i]) << i;
    EXPECT_EQ(m4b.tags.at("title"), epub.title);
    EXPECT_EQ(m4b.tags.at("artist"), epub.authors.front());
    EXPECT_TRUE(m4b.cover);

    // A damaged book is refused naming it, and its text never goes over the book.
    CliResult over = runCli({"open", dir.path("book.epub"), "-o", dir.path("book.epub")});
    EXPECT_EQ(over.exitCode, 1);
    writeFileBytes(dir.path("broken.epub"), "PK\x03\x04 не архив");
    CliResult broken = runCli({"info", dir.path("broken.epub")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find(dir.path("broken.epub")), std::string::npos) << broken.err;
}
