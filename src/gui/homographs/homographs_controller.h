#pragma once
// The homograph page and its commands: the dictionary, the three searches, the
// found table with its grid, filters, search box and navigation, the variant list,
// the replacement, the found-homograph files, the import and the clean-up. The
// work itself is the homograph core's; here the window asks, shows and reports.
#include "app/controller.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/pattern_template.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/homographs/stressed_forms.h"
#include "core/text/text_change.h"
#include "homographs/homograph_page.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QHBoxLayout;
class QMenu;

namespace akc::gui {

class DocumentView;
class FindController;
class FoundTableModel;

class HomographsController : public Controller {
    Q_OBJECT
public:
    HomographsController(WindowServices& services, DocumentView& view, FindController& find, QObject* parent);
    ~HomographsController() override;

    // The record navigator and the variant list, placed by the window at the start of
    // its top strip.
    void placeStripWidgets(QHBoxLayout* row);
    // The grid whose font and background the text view and the settings share.
    QWidget* recordGrid() const;
    void setBusy(bool busy) override;
    // The search pattern's halves a replacement puts around the word.
    const akc::PatternParts& replacementPattern() const { return m_pattern; }
    // Tells whether the text shows in lower case (the text utilities know): the search
    // asks about it first.
    void setLowerCaseViewQuery(std::function<bool()> on) { m_lowerCaseViewOn = std::move(on); }
    void setContextMenu(QMenu* menu);
    // The search box works only while the homograph page shows.
    void setSearchBoxEnabled(bool on);

    // The homograph dictionary: loaded at start, after each plain-text open and by
    // "Открыть список омографов".
    const akc::HomographDictionary& dictionary() const { return Homographs; }
    // The found homographs the page shows.
    const akc::FoundTable& table() const { return m_table; }
    // The status line of the last search.
    const std::string& searchStatusText() const { return SearchStatusText; }
    // The phrase of the current record to be read aloud (none without one); the table
    // moves on to the next record, as reading the page does.
    std::optional<std::string> takePhraseToRead();
    // The homograph page is the one shown.
    bool pageActive() const;

    void ShowHomographsMenuItemClick();
    void FilterMenuItemClick();
    void LoadHomographsList(const QString& fileName);
    void OpenOmographMenuItemClick();
    // search
    void AllHomographSearchMenuItemClick();
    void TwoPassHomographSearchMenuItemClick();
    void HomographSearchMenuItemClick();
    // table, filters, navigation
    void FillOmographList(const QString& homograph);
    void fillOmographListForCurrent();
    void FilterCheckBoxClick();
    void SelectAllFilteredCheckBoxClick();
    void FilterTrackBarChange();
    void ApplyFilterButtonClick();
    void CancelFilterButtonClick();
    void variantComboBoxChange();
    void variantComboBoxCloseUp(int index);
    void variantComboBoxExit();
    void ActionFilterNextExecute();
    void ActionFilterPriorExecute();
    void NextButtonClick();
    void PriorButtonClick();
    void recordNavigatorClick(int button);
    void ActionDBGridPageUpExecute();
    void ActionDBGridPageDownExecute();
    void recordGridCellClick();
    void recordGridDblClick();
    void SearchPopupMenuItemClick();
    void CopyPhraseToClipboardMenuItemClick();
    // suggested variants
    // Suggests a variant for every record on a worker (after each search, and by the
    // command "Подсказать варианты ударения").
    void SuggestMenuItemClick();
    // The current record gets its suggested variant (the user's pick in the variant
    // list, when there is one), as F3 under the cursor does.
    void ConfirmSuggestionExecute();
    // Every record of the current homograph with a suggestion gets it.
    void ConfirmHomographSuggestionsClick();
    // Every record suggested "уверенно" gets its variant.
    void ConfirmSureSuggestionsClick();
    // Why the suggestions are unavailable; empty when they are not.
    const QString& suggestionsUnavailable() const { return m_suggestionsUnavailable; }
    // replacement
    void ActionReplaceExecute();
    void ReplaceButtonClick();
    void OmographListDblClick();
    int replaceMode() const;
    void setReplaceMode(int mode);
    // files, import, clean-up
    bool HomographSave(const QString& fileName);
    bool HomographLoad(const QString& fileName);
    void HomographLoadMenuItemClick();
    void HomographSaveMenuItemClick();
    void OmographImportMenuItemClick();
    void DeleteHomographsMenuItemClick();

    // ---- what the document does ----
    void documentLoaded(const QString& fileName, bool plainText);
    void documentOpenedByUser(const QString& fileName);
    void documentSaved(const QString& fileName);
    void documentDeleted();

    void windowShown() override;
    void pageShown();
    void runEnding() override;
    void releaseRun() override;

signals:
    // The search asked whether to search the lower-case view: yes keeps its text,
    // no wants the document back.
    void lowerCaseSearchAnswered(bool searchLowerCase);

private:
    DocumentView& m_view;
    FindController& m_find;
    HomographPage m_page;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgetsBeforeBusy;
    akc::HomographDictionary Homographs;
    akc::FoundTable m_table;
    std::string SearchStatusText;
    // The search pattern's halves around the replaced word.
    akc::PatternParts m_pattern;
    QString OmoFileName; // the found-homograph file of the document
    int MaxFrequency = 0;
    int SavedReplaceType = 0;
    std::unique_ptr<FoundTableModel> m_tableModel; // destroyed before m_table, which it listens to
    QFileDialog* OmographOpenDialog = nullptr;
    QFileDialog* OmoSaveDialog = nullptr;
    QFileDialog* OmoLoadDialog = nullptr;
    QFileDialog* omoOpenDialog = nullptr;
    QAction* FilterMenuItem = nullptr;
    QAction* AutoNextMenuItem = nullptr;
    QAction* HomographSaveReplaceTypeMenuItem = nullptr;
    std::function<bool()> m_lowerCaseViewOn;
    bool m_syncingGrid = false;
    long m_pagingMarker = 0;
    QString m_searchBoxDone; // the search box text the table was last moved to
    QObject* m_searchBoxExit = nullptr;
    akc::FoundTable::Bookmark m_variantListRecord = 0; // the record OmographList was filled for
    bool m_fillingVariantList = false;
    bool m_variantPickedByUser = false; // the user chose in OmographList since it was filled
    akc::StressedForms m_stressedForms;
    bool m_stressedFormsLoaded = false;
    QString m_suggestionsUnavailable;

    // homographs_controller.cpp: creation and wiring
    void createActions();
    void createSettingsActions();
    void createDialogs();
    void connectTable();
    void connectPage();
    // homographs_commands.cpp
    void runSearchCommand(int mode);
    bool askLowerCaseSearch(int mode);
    void afterSearch(akc::SearchCommandResult r, akc::FoundTable found);
    void runReplacement(akc::ReplaceMode mode, int selected);
    void applyReplacement(std::vector<akc::TextChange> edits, akc::FoundTable table);
    // homographs_suggest.cpp
    void confirmSuggestions(const std::string& omograph, akc::SuggestionLevel minLevel);
    bool userPickShowsCurrent() const;
    void selectReplacedRow();
    bool keepReplaceMode(); // "Сохранять тип замены омографов": saves the mode when on
    // homographs_browse.cpp
    void syncGridToTable(int row);
    bool variantListShowsCurrent() const;
    void applyGridColumns();
    void setFilterBox(bool on);
    void clearSelectAllBox();
    void syncTableFilter();
    void setSearchBoxItems(const std::vector<std::string>& items, bool keepOld = false);
    void setMaxFrequency(int maxFrequency);
    void showLocatedHomograph();
    void moveToNeighbour(bool forward);
    void pageDown();
    void pageUp();
};

} // namespace akc::gui
