/*
 * Checks a store of typed values, each filed under a section and a key, against the XML it is
 * saved as, and the rule that picks where that XML lies. Most tests set values or load a sample,
 * pass them through a file or a string into a second store, and compare both the typed reads and
 * the whole XML. Reads return optionals, so an absent or unreadable entry differs from a stored
 * zero, false or empty text. Files are written only below a temporary folder owned by each test,
 * while the path test also changes an environment variable of the process and puts it back.
 */
#include "core/settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace akc;
namespace fs = std::filesystem;

namespace {

// Owns a folder for the life of one test and deletes it with its contents at scope end, also when
// an ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id separates test programs running at once, and the object's address
        // separates two folders alive in the same test, as in the path test below.
        path = fs::temp_directory_path() / ("akc_settings_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string data(const char* name) {
    return std::string(AKC_TEST_DATA_DIR) + "/settings/" + name;
}

} // namespace

TEST(SettingsStore, RoundTripKeepsEveryKindOfValue) {
    TempDir dir;
    const auto file = (dir.path / "sub" / "akcentum.xml").string(); // folder is created on save
    SettingsStore out;
    out.setInt("TForm2", "TTSPauseSpinEdit.Value", 300);
    out.setInt("TForm2", "FontSizeComboBox.ItemIndex", -1);
    out.setBool("TForm2", "OpenFileCheckBox.Checked", true);
    out.setBool("TForm1", "AutoNextMenuItem.Checked", false);
    out.setColor("TForm1", "DBGrid1.Color", 0x12AB9F);
    out.setString("TForm2", "ReopenFileName.Caption", "/книги/Война & мир <1>.txt");
    // An empty text must come back as a value: an empty optional would not equal "" in the check
    // below.
    out.setString("TForm2", "PLSDirectoryEdit.Text", "");
    // Blanks at both ends belong to the pattern, so neither writing nor reading may trim them.
    out.setString("TForm4", "RegExpPatternEdit.Text", "  ((^)|(\\s))($$)  ");
    // The empty middle item holds its place; dropping it would turn three items into two.
    out.setList("TForm2", "List2.Strings", {"/d/a.pls", "", "/d/б в.pls"});
    out.setList("TDualListDialog1", "ListBox2.Items", {});
    out.saveToFile(file);

    SettingsStore in;
    ASSERT_TRUE(in.loadFromFile(file));
    EXPECT_EQ(in.getInt("TForm2", "TTSPauseSpinEdit.Value"), 300);
    EXPECT_EQ(in.getInt("TForm2", "FontSizeComboBox.ItemIndex"), -1);
    EXPECT_EQ(in.getBool("TForm2", "OpenFileCheckBox.Checked"), true);
    EXPECT_EQ(in.getBool("TForm1", "AutoNextMenuItem.Checked"), false);
    // The product shifts 0x12AB up by one byte and the sum fills in 0x9F, giving the 0x12AB9F
    // stored above as an unsigned number.
    EXPECT_EQ(in.getColor("TForm1", "DBGrid1.Color"), 0x12ABu * 0x100 + 0x9F);
    EXPECT_EQ(in.getString("TForm2", "ReopenFileName.Caption"), "/книги/Война & мир <1>.txt");
    EXPECT_EQ(in.getString("TForm2", "PLSDirectoryEdit.Text"), "");
    EXPECT_EQ(in.getString("TForm4", "RegExpPatternEdit.Text"), "  ((^)|(\\s))($$)  ");
    EXPECT_EQ(in.getList("TForm2", "List2.Strings"),
              (std::vector<std::string>{"/d/a.pls", "", "/d/б в.pls"}));
    EXPECT_EQ(in.getList("TDualListDialog1", "ListBox2.Items"), std::vector<std::string>{});
    // Comparing the whole XML also catches an entry added, lost or changed in kind that the single
    // reads would miss.
    EXPECT_EQ(in.toXml(), out.toXml());
    // The values are human-readable words and numbers.
    const auto xml = in.toXml();
    EXPECT_NE(xml.find(">True<"), std::string::npos);
    EXPECT_NE(xml.find(">#12AB9F<"), std::string::npos);
}

TEST(SettingsStore, MissingOrMalformedFileGivesEmptyStore) {
    TempDir dir;
    // Three ways to fail: a file that does not parse, a path with nothing there, and a folder in
    // place of a file.
    for (const std::string& path :
         {data("broken.xml"), (dir.path / "absent.xml").string(), dir.path.string()}) {
        SettingsStore s;
        s.setInt("TForm2", "TTSPauseSpinEdit.Value", 1); // a load replaces what was there
        EXPECT_FALSE(s.loadFromFile(path)) << path;
        EXPECT_TRUE(s.empty()) << path;
        EXPECT_FALSE(s.getInt("TForm2", "TTSPauseSpinEdit.Value")) << path;
    }
    // Nothing at all, plain text, well-formed XML under a foreign root, and a byte order mark
    // followed by a root tag cut short.
    for (const char* text :
         {"", "not xml", "<other><form name=\"TForm2\"/></other>", "\xEF\xBB\xBF<akcentum"}) {
        SettingsStore s;
        EXPECT_FALSE(s.loadFromString(text)) << text;
        EXPECT_TRUE(s.empty());
    }
}

TEST(SettingsStore, UnknownEntriesAreKeptAndBadValuesReadAsAbsent) {
    SettingsStore s;
    ASSERT_TRUE(s.loadFromFile(data("mixed.xml")));
    EXPECT_EQ(s.getInt("TForm2", "TTSPauseSpinEdit.Value"), 700);
    EXPECT_EQ(s.getBool("TForm2", "CheckBoxMP3.Checked"), true);
    EXPECT_EQ(s.getColor("TForm2", "ColorButton1.ButtonColor"), 0xFFEEDDu);
    EXPECT_EQ(s.getList("TForm2", "List2.Strings"), (std::vector<std::string>{"/d/a.pls", "/d/б в.pls"}));
    // A value of the wrong type is no value: the control keeps its default.
    EXPECT_FALSE(s.getInt("TForm2", "WavDurationSpinEdit.Value"));
    // This entry reads as 700 through getInt above, so the kind asked for decides whether the same
    // text counts as a value.
    EXPECT_FALSE(s.getBool("TForm2", "TTSPauseSpinEdit.Value"));
    // A list is not flattened into one text when read as a string.
    EXPECT_FALSE(s.getString("TForm2", "List2.Strings"));
    // Entries no control asks for survive a save, so an older or newer program
    // does not lose them.
    const auto xml = s.toXml();
    SettingsStore again;
    ASSERT_TRUE(again.loadFromString(xml));
    EXPECT_EQ(again.getInt("TForm2", "NoSuchControl.Value"), 42);
    EXPECT_EQ(again.getString("TSomeOldForm", "Edit1.Text"), "kept");
}

// EXPECT_EQ with false or a number needs a value to be present, while EXPECT_FALSE here passes
// only for an empty optional; swapping them would change what is tested.
TEST(SettingsStore, ValueParsing) {
    EXPECT_EQ(SettingsStore::parseInt(" -12 "), -12);
    EXPECT_EQ(SettingsStore::parseInt("+5"), 5);
    EXPECT_FALSE(SettingsStore::parseInt("12px"));
    EXPECT_FALSE(SettingsStore::parseInt(""));
    // All digits, but far beyond 64 bits: overflow gives no value instead of a clipped one.
    EXPECT_FALSE(SettingsStore::parseInt("99999999999999999999999"));
    EXPECT_EQ(SettingsStore::parseBool("TRUE"), true);
    EXPECT_EQ(SettingsStore::parseBool("0"), false);
    EXPECT_FALSE(SettingsStore::parseBool("yes"));
    EXPECT_EQ(SettingsStore::parseColor("#00ff00"), 0x00FF00u);
    // Exactly six hex digits after the sign are required; five are refused, not padded.
    EXPECT_FALSE(SettingsStore::parseColor("#00ff0"));
    EXPECT_FALSE(SettingsStore::parseColor("00ff00"));
    EXPECT_FALSE(SettingsStore::parseColor("#00fg00"));
    EXPECT_EQ(SettingsStore::colorText(0x0A0B0C), "#0A0B0C");
}

TEST(SettingsStore, SaveFailureIsReported) {
    TempDir dir;
    // The target is a folder holding a file: the rename cannot replace it.
    const auto target = dir.path / "akcentum.xml";
    fs::create_directories(target);
    // The file inside shows afterwards that the failed save did not clear the folder away.
    std::ofstream(target / "keep.txt") << "x";
    SettingsStore s;
    s.setInt("TForm2", "TTSPauseSpinEdit.Value", 100);
    EXPECT_ANY_THROW(s.saveToFile(target.string()));
    EXPECT_TRUE(fs::exists(target / "keep.txt"));
}

// The user's configuration folder, even when the program folder could be written (a
// program installed into ~/.local/bin); a settings file already beside the program stays.
TEST(SettingsFilePath, UserConfigFolderOrAPortableCopy) {
    // A null xdg or home stands for a variable that is not set, which the rows keep apart from an
    // empty one.
    struct Case {
        const char* folder;
        bool inProgramFolder;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The flag wins over both variables. Without it an absolute xdg comes first, then .config
    // under home, and the program folder again when neither is given. An empty or relative xdg
    // counts as unset, as the XDG rules ask.
    const Case cases[] = {
        {"/opt/akc/", true, "/x", "/home/u", "/opt/akc/akcentum.xml"},
        {"/opt/akc", true, nullptr, nullptr, "/opt/akc/akcentum.xml"},
        {"/opt/akc", false, nullptr, nullptr, "/opt/akc/akcentum.xml"},
        {"/usr/bin/", false, "/x/cfg", "/home/u", "/x/cfg/akcentum/akcentum.xml"},
        {"/usr/bin/", false, nullptr, "/home/u", "/home/u/.config/akcentum/akcentum.xml"},
        {"/usr/bin/", false, "", "/home/u", "/home/u/.config/akcentum/akcentum.xml"},
        {"/usr/bin/", false, "relative", "/home/u", "/home/u/.config/akcentum/akcentum.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsFilePath(c.folder, "akcentum", c.inProgramFolder, c.xdg, c.home), c.expected)
            << c.folder;

    // A program folder that can be written holds no settings until a copy is put there.
    TempDir dir, config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The text is copied before setenv, which may invalidate the pointer from getenv; afterwards
    // the pointer serves only to tell set from unset.
    const std::string before = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    EXPECT_EQ(settingsFilePath(dir.path.string(), "prog"), (config.path / "akcentum" / "prog.xml").string());
    // The same call now gives another answer because this file exists beside the program.
    std::ofstream(dir.path / "prog.xml") << "<settings/>";
    EXPECT_EQ(settingsFilePath(dir.path.string(), "prog"), (dir.path / "prog.xml").string());
    // A variable that was unset is removed again, not left empty, so later tests in this process
    // see the environment they started with.
    if (old)
        ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// Found by the settings fuzz target: a value holding a carriage return was written as it
// is and read back as a line feed, so every save changed it.
TEST(SettingsStore, CarriageReturnSurvivesSaveAndLoad) {
    // XML parsers turn a literal carriage return into a line feed, so it survives only when
    // written as a character reference. The text below mixes a pair, a lone return and a lone line
    // feed, since each could be altered differently.
    TempDir dir;
    SettingsStore s;
    ASSERT_TRUE(s.loadFromFile(data("carriage_return.xml")));
    EXPECT_EQ(s.getString("TForm2", "WavDurationSpinEdit.Value"), "man\ry");
    s.setString("TForm2", "Memo1.Text", "строка\r\nещё\rи\n");
    // List items are checked apart from single texts, as both must keep the return.
    s.setList("TForm2", "List2.Strings", {"a\r\nb"});
    const std::string file = (dir.path / "s.xml").string();
    s.saveToFile(file);
    SettingsStore again;
    ASSERT_TRUE(again.loadFromFile(file));
    EXPECT_EQ(again.toXml(), s.toXml());
    EXPECT_EQ(again.getString("TForm2", "Memo1.Text"), "строка\r\nещё\rи\n");
    EXPECT_EQ(again.getList("TForm2", "List2.Strings"), std::vector<std::string>{"a\r\nb"});
}
