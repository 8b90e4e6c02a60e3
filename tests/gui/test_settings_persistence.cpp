// The settings across runs of the whole program: what the first run writes, which
// values take effect at once and which at the next start.
#include "gui_test_support.h"

#include "app/program_folder.h"
#include "core/settings/settings_keys.h"
#include "core/settings/settings_store.h"
#include "dialogs/pattern_dialog.h"
#include "dialogs/settings_dialog.h"
#include "homographs/homographs_controller.h"
#include "settings/form_settings.h"
#include "speech/speech_controller.h"
#include "widgets/color_button.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using akc::gui::PatternDialog;
using akc::gui::SettingsDialog;
using akc::test::action;
using akc::test::onNextModal;
using akc::test::ui;
using akc::test::WindowFixture;
namespace keys = akc::settings_keys;

namespace {

// Gives a fresh copy of the settings as they stand on disk. The tests call it only after finish(),
// so it shows what a completed run wrote. A failed load only warns and still returns the store,
// and the checks on its keys then report the failure. QVERIFY can't stand here, because on failure
// it returns without a value.
akc::SettingsStore readSettings() {
    akc::SettingsStore store;
    if (!store.loadFromFile(akc::gui::settingsFilePath().toStdString()))
        qWarning("settings file missing or unreadable");
    return store;
}

// Types the value as a user would instead of calling setValue. Ctrl+A selects the old number so
// that the digits replace it rather than join it, and Tab leaves the field, which ends the edit.
void setSpin(QSpinBox* spin, int value) {
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Opens "Настройки" from the menu and lets f work in the shown dialog; f ends it.
void runSettingsDialog(MainWindow* w, std::function<void(SettingsDialog*)> f) {
    // Set inside the handler and checked after trigger() returns, so a menu action that opens no
    // such dialog fails the test instead of silently skipping f. The handler is registered before
    // the trigger because the dialog is handled while trigger() is still running.
    bool ran = false;
    onNextModal<SettingsDialog>([&](SettingsDialog* d) {
        ran = true;
        f(d);
    });
    action(w, "OptionsMenuItem")->trigger();
    // On failure QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next line.
    QVERIFY(ran);
}

} // namespace

// Each test makes its own WindowFixture and treats a start()/finish() pair as one run of the
// program. A new start() gives a new window, so the window pointer and the widgets have to be
// fetched again after it.
class TestSettingsPersistence : public QObject {
    Q_OBJECT
private slots:
    // A first run closed without changes leaves every key of the settings tables
    // in the file with its default.
    void firstRunWritesEveryKey() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        // Read while the window is still open, since the comparison comes after finish(). The
        // expected grid colour is the one this window really shows, not a fixed number.
        const QColor windowColour = akc::gui::backgroundColor(ui<QTableView>(w, "recordGrid"));
        fx.finish();
        const auto store = readSettings();
        const std::string_view mainKeys[] = {
            keys::AutoloadIndex, keys::AutoNext,   keys::HomographSaveReplaceType,
            keys::GridColor,     keys::VoiceIndex, keys::VoiceRate};
        for (auto key : mainKeys)
            QVERIFY2(store.has(keys::MainForm, key), std::string(key).c_str());
        // The getters return optionals, so a key that is missing does not pass for a stored false
        // or 0.
        QCOMPARE(store.getBool(keys::MainForm, keys::AutoNext), std::optional<bool>(false));
        QCOMPARE(store.getInt(keys::MainForm, keys::VoiceRate), std::optional<long long>(0));
        // rgb() carries alpha in its top byte and the stored colour does not, so the mask drops
        // it: opaque white 0xFFFFFFFF becomes 0xFFFFFF. A missing key reads as 1, an almost black
        // colour.
        QCOMPARE(store.getColor(keys::MainForm, keys::GridColor).value_or(1), windowColour.rgb() & 0xFFFFFFu);

        const std::string_view dialogKeys[] = {keys::DictionaryFile,
                                               keys::PLSDirectory,
                                               keys::ActiveDictionaryList,
                                               keys::BackgroundColor,
                                               keys::FontSizeIndex,
                                               keys::FontSize,
                                               keys::OpenFilesInProgramFolder,
                                               keys::AutoloadLastFile,
                                               keys::ReopenFileName,
                                               keys::AutoSaveOmo,
                                               keys::StreamFormat,
                                               keys::SplitWave,
                                               keys::WavDuration,
                                               keys::UseMp3,
                                               keys::Mp3SampleRate,
                                               keys::Mp3Channels,
                                               keys::Mp3Mode,
                                               keys::Mp3Bitrate,
                                               keys::Mp3BitrateMax,
                                               keys::Mp3VbrQuality,
                                               keys::Mp3Quality,
                                               keys::ReadBuffer,
                                               keys::ParagraphPause};
        for (auto key : dialogKeys)
            QVERIFY2(store.has(keys::SettingsForm, key), std::string(key).c_str());
        QCOMPARE(store.getInt(keys::SettingsForm, keys::ParagraphPause), std::optional<long long>(500));
        QCOMPARE(store.getString(keys::SettingsForm, keys::DictionaryFile).value_or(""),
                 std::string(keys::DefaultDictionaryFile));
        // With the C++ escapes undone the stored template is ((^)|(\s))($$). The $$ marks where a
        // template is cut into the two halves that the pattern test below checks.
        QCOMPARE(store.getString(keys::PatternForm, keys::PatternTemplate).value_or(""),
                 std::string("((^)|(\\s))($$)"));
    }

    // Cancel after changing the pause: this run keeps the old pause, the next run
    // starts with the new one. OK takes effect at once; the context words are
    // not stored and start at 3 again.
    void pauseAndContextWordsAcrossRuns() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        QCOMPARE(w->options().paragraphPauseMs(), 500);
        // The buffer setting counts units of 1024 characters: 500 gives 512000 here, and the 100
        // typed in the second run gives 102400.
        QCOMPARE(w->speech()->readBufferChars(), 500 * 1024);
        runSettingsDialog(w, [](SettingsDialog* d) {
            d->PageControl->setCurrentIndex(2);
            setSpin(d->TTSPauseSpinEdit, 800);
            QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        });
        // The applied options and the dialog's controls are separate states. Cancel leaves the
        // applied pause at 500, yet the next start reads 800, so what reaches the file comes from
        // the control and not from the applied value.
        QCOMPARE(w->options().paragraphPauseMs(), 500);
        fx.finish();

        w = fx.start();
        QCOMPARE(w->options().paragraphPauseMs(), 800);
        runSettingsDialog(w, [](SettingsDialog* d) {
            setSpin(d->TTSPauseSpinEdit, 650);
            setSpin(d->TTSReadBufferSpinEdit, 100);
            setSpin(d->contextWordsSpinEdit, 1);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        QCOMPARE(w->options().paragraphPauseMs(), 650);
        QCOMPARE(w->speech()->readBufferChars(), 100 * 1024);
        QCOMPARE(w->options().values().contextWords, 1);
        fx.finish();

        w = fx.start();
        QCOMPARE(w->options().paragraphPauseMs(), 650);
        // The run before ended with 1 in force, which differs from the starting value 3, so a
        // context word count that had been stored would show up here.
        QCOMPARE(w->options().values().contextWords, 3);
        fx.finish();
    }

    // The controllers see what the dialog changed only after OK: through a Cancel the
    // format beside "Аудиофайл" and the omo auto-save stay as they were, while the
    // dialog keeps the change in its controls; OK puts it in force.
    void optionsReachTheControllersOnlyOnOk() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        // Looked up inside the strip and not in the whole window, because the settings dialog has
        // an AudioFormatComboBox of its own.
        auto* stripFormat = ui<QComboBox>(ui<QWidget>(w, "topStrip"), "AudioFormatComboBox");
        auto changeInDialog = [](SettingsDialog* d) {
            d->PageControl->setCurrentIndex(1);
            // The enum value serves as the list position, so the order of the combo box entries
            // has to follow AudioFileFormat. The check for the text "M4B" below would show a
            // mismatch for this entry.
            d->AudioFormatComboBox->setCurrentIndex(int(akc::AudioFileFormat::M4b));
            d->AutoSaveOmoCheckBox->setChecked(true);
        };
        runSettingsDialog(w, [&](SettingsDialog* d) {
            changeInDialog(d);
            QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        });
        QCOMPARE(stripFormat->currentText(), QStringLiteral("WAV"));
        QCOMPARE(w->options().values().recording.format, akc::AudioFileFormat::Wav);
        QVERIFY(!w->options().autoSaveOmo());

        // Collected in the handler and checked outside it. A QVERIFY inside would return before
        // the click on OK and leave the modal dialog open. Nothing is changed in this second
        // dialog: OK applies what the controls kept from the cancelled one.
        bool kept = false;
        runSettingsDialog(w, [&](SettingsDialog* d) {
            kept = d->AudioFormatComboBox->currentText() == QStringLiteral("M4B") &&
                   d->AutoSaveOmoCheckBox->isChecked();
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        QVERIFY(kept);
        QCOMPARE(stripFormat->currentText(), QStringLiteral("M4B"));
        QVERIFY(w->options().autoSaveOmo());
        fx.finish();
    }

    // "Шаблон регулярного выражения" from the menu: Cancel and a saved template without
    // "$$" leave the replacement's halves; a template with "$$" gives new ones at once.
    void patternHalvesTakeEffectOnlyFromATemplateWithThePlaceholder() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        // A reference to the controller's live halves, so the later comparisons see each change,
        // while prefix and suffix below are copies of the starting state.
        const akc::PatternParts& halves = w->homographs()->replacementPattern();
        const std::string prefix = halves.PatternPrefix, suffix = halves.PatternSuffix;
        // An empty prefix would make the "unchanged" comparisons below say very little.
        QVERIFY(!prefix.empty());
        auto runPattern = [&](const QString& text, bool save) {
            bool ran = false;
            onNextModal<PatternDialog>([&](PatternDialog* d) {
                ran = true;
                d->RegExpPatternEdit->setText(text);
                QTest::mouseClick(save ? d->SaveButton : d->DiscardButton, Qt::LeftButton);
            });
            action(w, "PatternMenuItem")->trigger();
            QVERIFY(ran);
        };
        // The same text is discarded here and saved in the last call, so the different results
        // come from the button alone.
        runPattern(QStringLiteral("(^|\\W)($$)(\\W|$)"), false);
        QCOMPARE(halves.PatternPrefix, prefix);
        runPattern(QStringLiteral("\\b\\w+\\b"), true);
        QCOMPARE(halves.PatternPrefix, prefix);
        QCOMPARE(halves.PatternSuffix, suffix);
        runPattern(QStringLiteral("(^|\\W)($$)(\\W|$)"), true);
        // The cut falls around $$: the text before it, (^|\W)(, becomes the prefix and the text
        // after it, )(\W|$), the suffix. The single $ near the end is no placeholder and stays in
        // the suffix.
        QCOMPARE(halves.PatternPrefix, std::string("(^|\\W)("));
        QCOMPARE(halves.PatternSuffix, std::string(")(\\W|$)"));
        fx.finish();
    }

    // Font size 14 and a colour: grid and text view change at once, and the next
    // start shows them again; "Сброс" then OK brings back the defaults.
    void fontAndColourAcrossRuns() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        // Taken before the font is changed, as the reference for the size after the reset.
        const int startSize = ui<QTableView>(w, "recordGrid")->font().pointSize();
        runSettingsDialog(w, [](SettingsDialog* d) {
            const int index = d->FontSizeComboBox->findText(QStringLiteral("14"));
            d->FontSizeComboBox->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand to act as that choice.
            emit d->FontSizeComboBox->activated(index);
            d->backgroundColorButton->setButtonColor(QColor(0xF0, 0xE6, 0xC8));
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        QCOMPARE(ui<QTableView>(w, "recordGrid")->font().pointSize(), 14);
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->font().pointSize(), 14);
        QCOMPARE(akc::gui::backgroundColor(ui<QPlainTextEdit>(w, "ViewText")), QColor(0xF0, 0xE6, 0xC8));
        fx.finish();

        w = fx.start();
        QCOMPARE(ui<QTableView>(w, "recordGrid")->font().pointSize(), 14);
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->font().pointSize(), 14);
        QCOMPARE(akc::gui::backgroundColor(ui<QTableView>(w, "recordGrid")), QColor(0xF0, 0xE6, 0xC8));
        QCOMPARE(akc::gui::backgroundColor(ui<QPlainTextEdit>(w, "ViewText")), QColor(0xF0, 0xE6, 0xC8));
        runSettingsDialog(w, [](SettingsDialog* d) {
            QTest::mouseClick(d->defaultButton, Qt::LeftButton);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        QVERIFY(ui<QTableView>(w, "recordGrid")->font().pointSize() <
                startSize); // the platform default, one point below the start size
        // The platform's default size is not a fixed number, so the two views are compared with
        // each other.
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->font().pointSize(),
                 ui<QTableView>(w, "recordGrid")->font().pointSize());
        QCOMPARE(akc::gui::backgroundColor(ui<QTableView>(w, "recordGrid")), QColor(Qt::white));
        // The reset has values of its own: the pause becomes 300, while a first run starts with
        // 500.
        QCOMPARE(w->options().paragraphPauseMs(), 300);
        fx.finish();
        const auto store = readSettings();
        // After the reset the file holds 0 and not the point size that the views show.
        QCOMPARE(store.getInt(keys::SettingsForm, keys::FontSize), std::optional<long long>(0));
        QCOMPARE(store.getColor(keys::MainForm, keys::GridColor), std::optional<std::uint32_t>(0xFFFFFF));
    }

    // The chosen voice (kept by its name) and the rate come back at the next start; a
    // file of an older version gives its list position; a voice no longer installed is
    // never replaced by whatever now stands at its position.
    void voiceAndRateAcrossRuns() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
        // With four or more voices the last position is at least 3, so the chosen voice differs
        // from those at positions 0 and 2, which the cases below expect. With three, the last
        // would be position 2 itself.
        if (voices->count() < 4)
            QSKIP("espeak-ng has too few voices here");
        const int chosen = voices->count() - 1;
        const QString id = voices->itemData(chosen).toString();
        // Despite its name, second is the voice at position 2, matching the index 2 written below;
        // first is the one at position 0.
        const QString first = voices->itemData(0).toString(), second = voices->itemData(2).toString();
        voices->setCurrentIndex(chosen);
        ui<QSlider>(w, "VoiceRateTrackBar")->setValue(-3);
        fx.finish();
        auto store = readSettings();
        QCOMPARE(store.getInt(keys::MainForm, keys::VoiceIndex), std::optional<long long>(chosen));
        QCOMPARE(store.getString(keys::MainForm, keys::VoiceName),
                 std::optional<std::string>(id.toStdString()));
        QCOMPARE(store.getInt(keys::MainForm, keys::VoiceRate), std::optional<long long>(-3));

        // One whole run that checks both the list and the engine. The rate stays -3 throughout,
        // because the cases below edit only the voice keys.
        auto startsWith = [&](const QString& expectedId) {
            MainWindow* again = fx.start();
            auto* list = ui<QComboBox>(again, "TTSVoiceComboBox");
            QCOMPARE(list->currentData().toString(), expectedId);
            QCOMPARE(again->speech()->engine().voice(), expectedId.toStdString());
            QCOMPARE(again->speech()->engine().rate(), -3);
            fx.finish();
        };
        startsWith(id);
        // Index 2 without a name gives the voice at position 2, and index -1 without a name gives
        // the first. Index 2 with an unknown name also gives the first, so a stored name outweighs
        // the position even when no voice matches it. The types are spelled out because all
        // entries of the list must be the same tuple type.
        for (const auto& [index, name, expected] :
             {std::tuple{2LL, std::optional<std::string>(), second},                // an older file
              std::tuple{-1LL, std::optional<std::string>(), first},                // written by the fault
              std::tuple{2LL, std::optional<std::string>("ru+нет такого"), first}}) // uninstalled
        {
            // Read again for each case, since the run before it has written the file anew. That
            // run stores a voice name too, so a case without one must remove the key.
            store = readSettings();
            store.setInt(keys::MainForm, keys::VoiceIndex, index);
            if (name)
                store.setString(keys::MainForm, keys::VoiceName, *name);
            else
                store.remove(keys::MainForm, keys::VoiceName);
            // Saved between two runs, with no window open, so the next start reads the edited
            // keys.
            store.saveToFile(akc::gui::settingsFilePath().toStdString());
            startsWith(expected);
        }
    }
};

QTEST_MAIN(TestSettingsPersistence)
#include "test_settings_persistence.moc"
