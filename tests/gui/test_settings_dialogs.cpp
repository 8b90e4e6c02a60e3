// The settings dialog, the search-pattern dialog and the persistence helper,
// driven through their widgets with a settings file in a temporary folder.
#include "core/homographs/pattern_template.h"
#include "core/settings/settings_keys.h"
#include "dialogs/about_box.h"
#include "dialogs/pattern_dialog.h"
#include "dialogs/settings_dialog.h"
#include "settings/form_settings.h"
#include "widgets/color_button.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace akc::gui;
namespace keys = akc::settings_keys;

namespace {

// QCOMPARE needs both sides to be of one type, so the string_view constants are copied into
// std::string before they meet what value_or() returns.
std::string s(std::string_view v) {
    return std::string(v);
}

// Enters a value as a user does: Ctrl+A selects the old number so the typed digits replace it, and
// Tab takes the focus away, which ends the edit. The spin box must be on a visible page of a shown
// window, or it cannot take the focus.
void typeInto(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// The grid and text view of a main window, enough for the dialog to style.
struct FakeMainWindow {
    // Members are initialised in the order of declaration, so the window must stay first: the grid
    // and the view take its address as their parent. It also owns them and deletes them with
    // itself.
    QWidget window;
    QTableView* grid = new QTableView(&window);
    QPlainTextEdit* view = new QPlainTextEdit(&window);
    // Hands out plain pointers, so the tests declare this object before the dialog that uses it;
    // the dialog is then destroyed first.
    AppearanceTargets targets() { return {&window, grid, view}; }
};

// A font set in pixels reports -1 as its point size; 10 is used then, so that the comparisons and
// the "+ 1" below still work on a real size.
int defaultPointSize() {
    const int pt = QApplication::font().pointSize();
    return pt > 0 ? pt : 10;
}

} // namespace

// Most tests here imitate runs of the program: a SettingsFile is opened on m_file, a dialog is
// built on it, widgets are driven, save() writes the values, and a second SettingsFile on the same
// path plays the next run. The file is declared before the dialog in each scope, because the
// dialog is given a pointer to it and must go first.
class TestSettingsDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The settings path inside m_dir, the same for each test; init() sets it and clears what the
    // test before left there.
    QString m_file;

private slots:
    // Qt Test calls this before each test function. The temporary folder lives as long as the test
    // object, so without the removal one test would start with the values another saved. Removing
    // a file that is not there merely returns false, which is ignored.
    void init() {
        m_file = m_dir.filePath(QStringLiteral("akcentum.xml"));
        QFile::remove(m_file);
    }

    // A first run writes every key of the dialog's table with its design default.
    void firstRunStoresEveryKeyWithItsDefault() {
        {
            // The inner scope ends the dialog and its file before the result is read, so the
            // checks below see only what reached the disk.
            SettingsFile file(m_file);
            SettingsDialog form(/*targets*/ {}, nullptr, &file, m_dir.path());
            QCOMPARE(form.windowTitle(), QStringLiteral("Настройки"));
            // No control was touched, so what is written are the values the dialog started with.
            QVERIFY(file.save());
        }
        akc::SettingsStore store;
        QVERIFY(store.loadFromFile(m_file.toStdString()));
        const auto sec = keys::SettingsForm;
        // The "?" makes a missing key differ from a key stored as an empty string; with a plain
        // empty fallback the PLS folder check below would pass without the key.
        QCOMPARE(store.getString(sec, keys::DictionaryFile).value_or("?"), s(keys::DefaultDictionaryFile));
        QCOMPARE(store.getString(sec, keys::PLSDirectory).value_or("?"), std::string());
        // The fallback list has one item for the same reason: a missing key gives size 1, a stored
        // empty list gives 0.
        QCOMPARE(
            store.getList(sec, keys::ActiveDictionaryList).value_or(std::vector<std::string>{"?"}).size(),
            std::size_t(0));
        QCOMPARE(store.getColor(sec, keys::BackgroundColor).value_or(0), 0xFFFFFFu);
        // List choices are stored as item indexes, and -1 means that nothing is chosen. For
        // example, sample rate 4 is the item "22050 Hz" and bitrate 7 is "64 kbps".
        const std::pair<std::string_view, long long> ints[] = {
            {keys::FontSizeIndex, -1},  {keys::FontSize, 0},      {keys::StreamFormat, -1},
            {keys::WavDuration, 10},    {keys::Mp3SampleRate, 4}, {keys::Mp3Channels, 0},
            {keys::Mp3Mode, 0},         {keys::Mp3Bitrate, 7},    {keys::Mp3BitrateMax, 7},
            {keys::Mp3VbrQuality, 0},   {keys::Mp3Quality, 2},    {keys::ReadBuffer, 500},
            {keys::ParagraphPause, 500}};
        // An empty optional never equals a value, so a missing key fails here too, and the message
        // names the key.
        for (const auto& [key, value] : ints)
            QVERIFY2(store.getInt(sec, key) == value, std::string(key).c_str());
        const std::pair<std::string_view, bool> bools[] = {{keys::OpenFilesInProgramFolder, true},
                                                           {keys::AutoloadLastFile, false},
                                                           {keys::AutoSaveOmo, false},
                                                           {keys::SplitWave, true},
                                                           {keys::UseMp3, false},
                                                           {keys::KeepWav, false}};
        // The same comparison matters more for the flags: a missing key is told apart from a
        // stored false.
        for (const auto& [key, value] : bools)
            QVERIFY2(store.getBool(sec, key) == value, std::string(key).c_str());
        QCOMPARE(store.getString(sec, keys::ReopenFileName).value_or("?"), std::string());
        // Not stored: the context words.
        QVERIFY(!store.has(sec, "SpinEdit1.Value"));
    }

    // No settings file is passed and none is open in this test, so the values checked are the
    // dialog's own defaults.
    void controlsHaveTheirRangesAndItems() {
        SettingsDialog form({}, nullptr, nullptr, m_dir.path());
        QCOMPARE(form.contextWordsSpinEdit->minimum(), 1);
        QCOMPARE(form.contextWordsSpinEdit->maximum(), 4);
        QCOMPARE(form.contextWordsSpinEdit->value(), 3);
        QCOMPARE(form.WavDurationSpinEdit->minimum(), 5);
        QCOMPARE(form.WavDurationSpinEdit->maximum(), 60);
        QCOMPARE(form.TTSReadBufferSpinEdit->singleStep(), 50);
        QCOMPARE(form.TTSReadBufferSpinEdit->minimum(), 50);
        QCOMPARE(form.TTSPauseSpinEdit->maximum(), 1200);
        // The count with the first and the last text pins both ends of the list. The choice is
        // kept as a position, so a changed order would give old settings files another meaning.
        QCOMPARE(form.CBStreamFormattype->count(), 36);
        QCOMPARE(form.CBStreamFormattype->itemText(0), QStringLiteral("  SAFT8kHz8BitMono"));
        QCOMPARE(form.CBStreamFormattype->itemText(35), QStringLiteral("  SAFT48kHz16BitStereo"));
        QVERIFY(!form.CBStreamFormattype->isEnabled());
        QCOMPARE(form.CBoxSampleRate->currentText(), QStringLiteral("22050 Hz"));
        QCOMPARE(form.CBoxSampleRate->count(), 9);
        QCOMPARE(form.CBoxMode->count(), 29);
        QCOMPARE(form.CBoxMode->itemText(28), QStringLiteral("LQP_STUDIO"));
        QCOMPARE(form.CBoxBitrate->itemText(17), QStringLiteral("320 kbps"));
        QCOMPARE(form.CBoxBitrateMax->currentText(), QStringLiteral("64 kbps"));
        QCOMPARE(form.CBoxChannels->itemText(2), QStringLiteral("Joint Stereo  "));
        QCOMPARE(form.CBoxQuality->currentText(), QStringLiteral("2 - Высокое качество"));
        QCOMPARE(form.FontSizeComboBox->currentIndex(), -1);
        QVERIFY(form.FontSizeComboBox->count() > 0);
        QCOMPARE(form.dictionaryFileEdit->text(), QStringLiteral("all_omographs.hmg"));
        QVERIFY(form.dictionaryFileEdit->isReadOnly());
    }

    // Cancel keeps the main window's pause for this run; the control keeps the new
    // value and the next run starts with it.
    void cancelAfterChangingThePause() {
        // Plays the main window's copy of the pause: it is taken once from the dialog and after
        // that changes only through the signal.
        int paragraphPause = 0;
        {
            SettingsFile file(m_file);
            SettingsDialog form({}, nullptr, &file, m_dir.path());
            paragraphPause = form.paragraphPause(); // the first activation's copy
            // The signal carries the read buffer first and the pause second; only the pause is
            // kept here.
            QObject::connect(&form, &SettingsDialog::readingSettingsAccepted,
                             [&](int, int pause) { paragraphPause = pause; });
            QSignalSpy accepted(&form, &SettingsDialog::readingSettingsAccepted);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // The pause field is on the third page, and a widget on a hidden page cannot take the
            // focus that typeInto() needs.
            form.PageControl->setCurrentIndex(2);
            typeInto(form.TTSPauseSpinEdit, QStringLiteral("800"));
            QCOMPARE(form.TTSPauseSpinEdit->value(), 800);
            // Checked so that Cancel has something to undo: the box is cleared, while the pause
            // typed above stays in its control.
            form.mp3CheckBox->setChecked(true);
            QTest::mouseClick(form.cancelButton, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QVERIFY(!form.isVisible());
            // Cancel emits nothing, so the copy stays at 500 although the control already shows
            // 800.
            QCOMPARE(accepted.count(), 0);
            QCOMPARE(paragraphPause, 500);
            QCOMPARE(form.TTSPauseSpinEdit->value(), 800);
            QVERIFY(!form.mp3CheckBox->isChecked()); // Cancel always unchecks MP3
            // Saving takes the values from the controls, not from what was accepted, and so 800 is
            // written after a Cancel.
            QVERIFY(file.save());
        }
        SettingsFile file(m_file);
        SettingsDialog next({}, nullptr, &file, m_dir.path());
        QCOMPARE(next.paragraphPause(), 800);
    }

    // Escape closes like Cancel: the snapshot of the PLS folder and list comes back.
    void escapeRevertsTheDictionaryListAndFolder() {
        SettingsFile file(m_file);
        SettingsDialog form({}, nullptr, &file, m_dir.path());
        // Both values are set before show(), because the snapshot is taken when the dialog is
        // activated; what changes after that is what Escape must undo.
        form.activeDictionaryList = QStringList{QStringLiteral("/d/a.pls")};
        form.PLSDirectoryEdit->setText(QStringLiteral("/d"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.folderDialogTitle(), QStringLiteral("Словари PLS: /d"));
        form.activeDictionaryList << QStringLiteral("/d/b.pls");
        form.PLSDirectoryEdit->setText(QStringLiteral("/elsewhere"));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.activeDictionaryList, QStringList{QStringLiteral("/d/a.pls")});
        QCOMPARE(form.PLSDirectoryEdit->text(), QStringLiteral("/d"));
    }

    // "Сброс" then OK: no font size, grid at the default size, white, pause 300,
    // buffer 500, MP3 options at their defaults.
    void resetThenOkGivesTheDefaults() {
        {
            // Each value that "Сброс" covers is stored as something other than its reset value, so
            // a control the reset forgets fails below. The WAV duration, 33, differs from its
            // default of 10 as well, to show that the reset leaves it alone.
            akc::SettingsStore st;
            const auto sec = keys::SettingsForm;
            st.setInt(sec, keys::ParagraphPause, 700);
            st.setInt(sec, keys::ReadBuffer, 100);
            st.setInt(sec, keys::FontSize, 14);
            st.setColor(sec, keys::BackgroundColor, 0x336699);
            st.setBool(sec, keys::UseMp3, true);
            st.setBool(sec, keys::OpenFilesInProgramFolder, false);
            st.setInt(sec, keys::Mp3Mode, 5);
            st.setInt(sec, keys::Mp3Bitrate, 3);
            st.setInt(sec, keys::Mp3BitrateMax, 4);
            st.setInt(sec, keys::Mp3Quality, 9);
            st.setInt(sec, keys::Mp3Channels, 1);
            st.setInt(sec, keys::Mp3SampleRate, 8);
            st.setInt(sec, keys::Mp3VbrQuality, 6);
            st.setInt(sec, keys::WavDuration, 33);
            st.saveToFile(m_file.toStdString());
        }
        FakeMainWindow main;
        SettingsFile file(m_file);
        SettingsDialog form(main.targets(), nullptr, &file, m_dir.path());
        QCOMPARE(form.fontSizeTag(), 14);
        // The stored colour is 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
        QCOMPARE(form.backgroundColorButton->buttonColor(), QColor(0x33, 0x66, 0x99));
        QFont big = main.grid->font();
        big.setPointSize(14);
        main.grid->setFont(big); // as the main window's FormShow applies the stored size
        main.view->setFont(big);

        QSignalSpy reading(&form, &SettingsDialog::readingSettingsAccepted);
        QSignalSpy context(&form, &SettingsDialog::contextWordsAccepted);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The context words are not kept in the settings file, so they are moved away from their
        // default of 3 by hand.
        form.contextWordsSpinEdit->setValue(1);
        QTest::mouseClick(form.defaultButton, Qt::LeftButton);
        QVERIFY(form.isVisible()); // "Сброс" does not close
        // The grid is back at the default size already, before OK is pressed.
        QCOMPARE(main.grid->font().pointSize(), defaultPointSize());
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));

        QCOMPARE(reading.count(), 1);
        // The control counts in units of 1024 bytes, while the signal carries bytes: 500 goes out
        // as 512000.
        QCOMPARE(reading.at(0).at(0).toInt(), 500 * 1024);
        // The reset pause is 300, not the 500 a first run starts with; the two defaults are
        // separate and both are checked.
        QCOMPARE(reading.at(0).at(1).toInt(), 300);
        // The context words were set to 1 above; 3 shows that "Сброс" put them back before OK sent
        // them.
        QCOMPARE(context.at(0).at(0).toInt(), 3);
        // A tag of 0 means that no size is chosen, which matches the index of -1 in the list.
        QCOMPARE(form.fontSizeTag(), 0);
        QCOMPARE(form.FontSizeComboBox->currentIndex(), -1);
        QCOMPARE(main.grid->font().pointSize(), defaultPointSize());
        QCOMPARE(main.view->font().pointSize(), defaultPointSize());
        QCOMPARE(backgroundColor(main.grid), QColor(Qt::white));
        QCOMPARE(backgroundColor(main.view), QColor(Qt::white));
        QVERIFY(form.OpenFileCheckBox->isChecked());
        QVERIFY(!form.mp3CheckBox->isChecked());
        QCOMPARE(form.CBoxMode->currentIndex(), 0);
        QCOMPARE(form.CBoxBitrate->currentIndex(), 7);
        QCOMPARE(form.CBoxBitrateMax->currentIndex(), 7);
        QCOMPARE(form.CBoxQuality->currentIndex(), 2);
        QCOMPARE(form.CBoxChannels->currentIndex(), 0);
        QCOMPARE(form.CBoxSampleRate->currentIndex(), 4);
        QCOMPARE(form.vbrQualitySlider->value(), 0);
        QCOMPARE(form.LabelVrbQ->text(), QStringLiteral("0"));
        QCOMPARE(form.WavDurationSpinEdit->value(), 33); // "Сброс" leaves the rest alone
    }

    // Choosing 14: grid and text view at once; the next run keeps 14 even when the
    // dialog is confirmed again without a new choice.
    void chosenFontSizeAppliesAndPersists() {
        {
            FakeMainWindow main;
            SettingsFile file(m_file);
            SettingsDialog form(main.targets(), nullptr, &file, m_dir.path());
            // With no size stored, building the dialog makes the grid one point larger than the
            // application font, for example 11 for 10. "Сброс" gives the plain default instead,
            // without the extra point.
            QCOMPARE(main.grid->font().pointSize(), defaultPointSize() + 1);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // The item is looked up by its text, so the test does not depend on where 14 stands in
            // the list.
            const int index = form.FontSizeComboBox->findText(QStringLiteral("14"));
            QVERIFY(index >= 0);
            form.FontSizeComboBox->setFocus();
            form.FontSizeComboBox->setCurrentIndex(index);
            // setCurrentIndex() called from code does not emit activated(), which Qt keeps for the
            // user's own choice, so the signal is emitted by hand.
            emit form.FontSizeComboBox->activated(index); // the user's pick from the drop-down
            // Until OK the choice is held as the pending size; after OK fontSizeTag() reports it.
            QCOMPARE(form.pendingFontSize(), 14);
            QTest::mouseClick(form.okButton, Qt::LeftButton);
            QCOMPARE(main.grid->font().pointSize(), 14);
            QCOMPARE(main.view->font().pointSize(), 14);
            QCOMPARE(form.fontSizeTag(), 14);
            QVERIFY(file.save());
        }
        SettingsFile file(m_file);
        FakeMainWindow main;
        SettingsDialog form(main.targets(), nullptr, &file, m_dir.path());
        QCOMPARE(form.fontSizeTag(), 14);
        QCOMPARE(form.FontSizeComboBox->currentText(), QStringLiteral("14"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // No size was picked this time. OK must leave the stored 14 in place and not overwrite it
        // with an empty choice.
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(form.fontSizeTag(), 14);
    }

    // The encoder signal needs two things at once, the MP3 box checked and a WAV format chosen.
    // The first OK has only the box; the second has both.
    void mp3TriggerNeedsAFormatAndTheBox() {
        SettingsFile file(m_file);
        SettingsDialog form({}, nullptr, &file, m_dir.path());
        QSignalSpy trigger(&form, &SettingsDialog::encoderConfigRequested);
        form.mp3CheckBox->setChecked(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(trigger.count(), 0); // no WAV format chosen
        form.CBStreamFormattype->setCurrentIndex(0);
        // The same dialog is shown again. OK leaves the MP3 box checked, unlike Cancel, so only
        // the format had to be added.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(trigger.count(), 1);
    }

    // Case fields are list indexes: rate 7 is 44100 Hz and 4 is 22050 Hz, bitrate 0 is 8 kbps, 17
    // is 320 and 11 is 128. So {7, 0, 11} turns 8 kbps at 44100 Hz into 128, while {4, 0, 0} keeps
    // it at 22050 Hz, where it is allowed.
    void illegalBitrateFallsBackTo128() {
        SettingsDialog form({}, nullptr, nullptr, m_dir.path());
        struct Case {
            int rate, bitrate, expected;
        };
        // 44100 Hz is MPEG-1: 8 kbps is not allowed; 22050 Hz is MPEG-2: 320 is not.
        const Case cases[] = {{7, 0, 11}, {4, 17, 11}, {4, 0, 0}, {7, 17, 17}, {8, 12, 11}};
        for (const auto& c : cases) {
            form.CBoxSampleRate->setCurrentIndex(c.rate);
            form.CBoxBitrate->setCurrentIndex(c.bitrate);
            // The handlers are called directly because an index set from code is not a user's
            // click. The bitrate and the maximum bitrate have one each and must follow the same
            // rule.
            form.CBoxBitrateClick();
            QCOMPARE(form.CBoxBitrate->currentIndex(), c.expected);
            form.CBoxBitrateMax->setCurrentIndex(c.bitrate);
            form.CBoxBitrateMaxClick();
            QCOMPARE(form.CBoxBitrateMax->currentIndex(), c.expected);
        }
        form.CBoxBitrate->setCurrentIndex(0); // 8 kbps, legal at 22050 Hz
        form.CBoxSampleRate->setCurrentIndex(8);
        // The sample-rate handler checks the bitrate as well, though the bitrate list was not
        // clicked: index 0 is not allowed at rate 8 and becomes 11.
        form.CBoxSampleRateClick();
        QCOMPARE(form.CBoxBitrate->currentIndex(), 11);
    }

    void dictionaryFilesOfTheProgramFolder() {
        QTemporaryDir folder;
        // The files must exist before the dialog is built, since the list is already filled when
        // the constructor returns. notes.txt is there to be left out.
        for (const char* name : {"b.hmg", "a.hmg", "notes.txt"}) {
            QFile f(folder.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SettingsDialog form({}, nullptr, nullptr, folder.path());
        QCOMPARE(form.dictionaryFileList->count(), 2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Row 1 is b.hmg although that file was created first, so the list is in name order.
        // visualItemRect() gives viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect second = form.dictionaryFileList->visualItemRect(form.dictionaryFileList->item(1));
        QTest::mouseClick(form.dictionaryFileList->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(form.dictionaryFileEdit->text(), QStringLiteral("b.hmg"));
    }

    // The chooser's copy and the active list meet only at the folder button and OK.
    void dictionaryChooserExchange() {
        // A chooser without a window: it records what it was offered, adds `pick` to its own list
        // and returns `answer`. It adds the pick even when it is to answer false, so the test can
        // see the dialog put the old list back.
        struct Chooser : DictionaryChooser {
            QStringList list, offered;
            bool answer = true;
            QStringList pick;
            QStringList activeList() const override { return list; }
            void setActiveList(const QStringList& l) override { list = l; }
            bool chooseFrom(const QStringList& available) override {
                offered = available;
                list += pick;
                return answer;
            }
        } chooser;
        QTemporaryDir plsDir;
        QDir(plsDir.path()).mkpath(QStringLiteral("sub"));
        for (const char* name : {"x.pls", "sub/y.pls", "z.txt"}) {
            QFile f(plsDir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SettingsDialog form({}, nullptr, nullptr, m_dir.path());
        form.setDictionaryChooser(&chooser);
        form.activeDictionaryList = QStringList{QStringLiteral("/old.pls")};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The folder button copies the dialog's active list into the chooser, whose own list was
        // empty until now.
        form.PLSDirectoryEditButtonClick();
        QCOMPARE(chooser.list, form.activeDictionaryList);
        chooser.pick = QStringList{plsDir.filePath(QStringLiteral("x.pls"))};
        chooser.answer = false; // cancelled chooser: its copy comes back
        form.PLSDirectoryEditAcceptDirectory(plsDir.path());
        // x.pls and sub/y.pls are offered: subfolders are searched too, and z.txt is skipped.
        QCOMPARE(chooser.offered.size(), 2);
        // The chooser had grown to two entries before it answered false; the dialog restored the
        // single one. Otherwise the accepted round below would add x.pls a second time.
        QCOMPARE(chooser.list, QStringList{QStringLiteral("/old.pls")});
        chooser.answer = true;
        form.PLSDirectoryEditAcceptDirectory(plsDir.path());
        // Only OK carries the chooser's list over into activeDictionaryList.
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(form.activeDictionaryList,
                 (QStringList{QStringLiteral("/old.pls"), plsDir.filePath(QStringLiteral("x.pls"))}));
    }

    // A broken file leaves every control at its default; unknown or ill-typed
    // entries are ignored and out-of-range values are clamped.
    void brokenOrStrangeSettingsFiles() {
        {
            // The block closes the file, so its text is on the disk before SettingsFile reads it.
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The entry itself is complete, but the form and the root element are never closed.
            // The 700 must not be used: a file that does not parse counts as a whole, not up to
            // the break.
            f.write("<akcentum><form name=\"TForm2\"><entry key=\"TTSPauseSpinEdit.Value\">700</entry>");
        }
        {
            SettingsFile file(m_file);
            SettingsDialog form({}, nullptr, &file, m_dir.path());
            QCOMPARE(form.TTSPauseSpinEdit->value(), 500);
        }
        akc::SettingsStore st;
        const auto sec = keys::SettingsForm;
        st.setInt(sec, "NoSuchControl.Value", 1);
        st.setString(sec, keys::ParagraphPause, "много");
        st.setInt(sec, keys::WavDuration, 1000);
        st.setInt(sec, keys::Mp3Mode, 99);
        st.setString(sec, keys::AutoloadLastFile, "True");
        // Replaces the broken file with a well-formed one that holds odd entries.
        st.saveToFile(m_file.toStdString());
        SettingsFile file(m_file);
        SettingsDialog form({}, nullptr, &file, m_dir.path());
        QCOMPARE(form.TTSPauseSpinEdit->value(), 500);
        // 1000 is cut to the spin box's maximum of 60, whereas the mode index 99, beyond the 29
        // items, is not cut to the last item but leaves the default 0.
        QCOMPARE(form.WavDurationSpinEdit->value(), 60);
        QCOMPARE(form.CBoxMode->currentIndex(), 0);
        // The flag was stored as the text "True" and still reads as true.
        QVERIFY(form.AutoloadLastFileCheckBox->isChecked());
    }

    // The main window registers its own values through the same helper.
    void formSettingsForAnotherForm() {
        {
            SettingsFile file(m_file);
            QWidget window;
            auto* autoNext = new QAction(&window);
            autoNext->setObjectName(QStringLiteral("AutoNextMenuItem"));
            autoNext->setCheckable(true);
            auto* rate = new QSlider(&window);
            rate->setObjectName(QStringLiteral("VoiceRateTrackBar"));
            // The range is set before any value: a slider starts with 0 to 99, and -4 would be cut
            // to 0.
            rate->setRange(-10, 10);
            // The name given here and each widget's object name make up the address of a value:
            // form TForm1, key "VoiceRateTrackBar.Position". The object names are therefore set
            // before the widgets are registered.
            FormSettings settings(QStringLiteral("TForm1"), &file);
            settings.addChecked(autoNext);
            settings.addPosition(rate);
            // The order of a run: register the widgets, restore them, then let them change. save()
            // picks up the values as they are at that moment, with no further call for each
            // change.
            settings.restore();
            autoNext->setChecked(true);
            rate->setValue(-4);
            QVERIFY(file.save());
        }
        SettingsFile file(m_file);
        QCOMPARE(file.store().getBool("TForm1", "AutoNextMenuItem.Checked"), std::optional<bool>(true));
        QCOMPARE(file.store().getInt("TForm1", "VoiceRateTrackBar.Position"), std::optional<long long>(-4));
        // The first file is gone by now, so current() gives the one opened after it.
        QCOMPARE(SettingsFile::current(), &file);
    }

    void patternDialogButtons() {
        SettingsFile file(m_file);
        {
            PatternDialog form(nullptr, &file);
            QCOMPARE(form.windowTitle(), QStringLiteral("Шаблон регулярного выражения"));
            // The starting template is not the one "По умолчанию" fills in below; the two texts
            // differ on purpose of the check and must not be merged.
            QCOMPARE(form.RegExpPatternEdit->text(), QStringLiteral("((^)|(\\s))($$)"));
            QCOMPARE(form.SaveButton->text(), QStringLiteral("Сохранить"));
            QCOMPARE(form.DiscardButton->text(), QStringLiteral("Не сохранять"));
            QCOMPARE(form.DefaultButton->text(), QStringLiteral("По умолчанию"));

            // "По умолчанию" fills the field and keeps the dialog open; "Не сохранять"
            // puts back the text of the activation.
            QTimer::singleShot(0, &form, [&] {
                QTest::mouseClick(form.DefaultButton, Qt::LeftButton);
                QVERIFY(form.isVisible());
                QCOMPARE(form.RegExpPatternEdit->text(), QStringLiteral("(^|\\s)($$)(\\b|$)"));
                QTest::mouseClick(form.DiscardButton, Qt::LeftButton);
            });
            // exec() blocks in its own event loop, so the clicks are queued with a zero timer
            // beforehand and run once the dialog is open. The dialog is only hidden afterwards,
            // and the same object serves the next two rounds.
            QCOMPARE(form.exec(), int(QDialog::Rejected));
            QCOMPARE(form.RegExpPatternEdit->text(), QStringLiteral("((^)|(\\s))($$)"));

            // A text without "$$" saved: the halves stay as they were.
            QTimer::singleShot(0, &form, [&] {
                // With the whole text selected, the typed characters replace it and are not added
                // to it.
                form.RegExpPatternEdit->selectAll();
                QTest::keyClicks(form.RegExpPatternEdit, QStringLiteral("\\b\\w+\\b"));
                QTest::mouseClick(form.SaveButton, Qt::LeftButton);
            });
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QCOMPARE(form.patternTemplate(), QStringLiteral("\\b\\w+\\b"));

            QTimer::singleShot(0, &form, [&] {
                QTest::mouseClick(form.RegExpPatternEdit, Qt::LeftButton);
                form.RegExpPatternEdit->selectAll();
                QTest::keyClicks(form.RegExpPatternEdit, QStringLiteral("(^|\\W)($$)(\\W|$)"));
                // Return in the field accepts the dialog, as the Accepted result below shows;
                // "Сохранить" is not clicked in this round.
                QTest::keyClick(form.RegExpPatternEdit, Qt::Key_Return);
            });
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QVERIFY(file.save());
        }
        // The template survives the run.
        PatternDialog next(nullptr, &file);
        // The first dialog is destroyed by now, so the text can only come from the settings file,
        // and it is the last of the two saved templates.
        QCOMPARE(next.RegExpPatternEdit->text(), QStringLiteral("(^|\\W)($$)(\\W|$)"));
    }

    void aboutBoxAnimates() {
        AboutBox box;
        QCOMPARE(box.NameLabel->text(), QStringLiteral("Акцентум"));
        // The version comes from the build, not the fallback.
        QVERIFY(QRegularExpression(QStringLiteral("\\d+\\.\\d+\\.\\d+"))
                    .match(box.VersionLabel->text())
                    .hasMatch());
        // The fallback also has the form of a version and would pass the expression above, so it
        // is ruled out separately.
        QVERIFY(!box.VersionLabel->text().contains(QStringLiteral("0.0.0")));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The animation is tied to visibility: showing the box starts it, hiding it stops it.
        QVERIFY(box.Animation->running());
        const int first = box.Animation->frame();
        // QTRY_VERIFY keeps checking while events are processed, so the test need not know how
        // long a frame lasts.
        QTRY_VERIFY(box.Animation->frame() != first);
        box.hide();
        QVERIFY(!box.Animation->running());
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests.
QTEST_MAIN(TestSettingsDialogs)
#include "test_settings_dialogs.moc"
