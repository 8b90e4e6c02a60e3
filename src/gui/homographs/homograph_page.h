#pragma once
// The widgets of the homograph page, built strip by strip: the filter panel on the
// left, the grid of found homographs, the replacement strip below it, and the
// navigator with the search box that sit in the window's top strip.
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableView;
class QToolButton;
class QWidget;

namespace akc::gui {

class RecordNavigator;

struct HomographPage {
    // Builds the page (parentless: the window's page control takes it) and the
    // top-strip widgets.
    void build();

    QWidget* homographsPage = nullptr;
    // top strip
    RecordNavigator* recordNavigator = nullptr;
    QComboBox* variantComboBox = nullptr;
    // filter panel
    QWidget* filterPanel = nullptr;
    QGroupBox* FilterGroupBox = nullptr;
    QSpinBox* FilterSpinEdit = nullptr;
    QSlider* FilterTrackBar = nullptr;
    QRadioButton* NoFilterRadioButton = nullptr;
    QRadioButton* LessOrEqualRadioButton = nullptr;
    QRadioButton* GreaterOrEqualRadioButton = nullptr;
    QPushButton* ApplyFilterButton = nullptr;
    QPushButton* CancelFilterButton = nullptr;
    // grid
    QTableView* recordGrid = nullptr;
    // replacement strip
    QWidget* replaceStrip = nullptr;
    QGroupBox* ReplaceRadioGroup = nullptr;
    QButtonGroup* ReplaceRadioButtons = nullptr;
    QCheckBox* FilterCheckBox = nullptr;
    QCheckBox* SelectAllFilteredCheckBox = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QToolButton* PriorButton = nullptr;
    QToolButton* NextButton = nullptr;
    QListWidget* OmographList = nullptr;
    // the suggested variants
    QGroupBox* SuggestionGroupBox = nullptr;
    QPushButton* ConfirmSuggestionButton = nullptr;
    QPushButton* ConfirmHomographSuggestionsButton = nullptr;
    QPushButton* ConfirmSureSuggestionsButton = nullptr;

private:
    void buildTopStrip();
    void buildFilterPanel();
    void buildGrid();
    void buildReplaceRadioGroup();
    void buildReplaceStrip();
    void buildSuggestionBox();
};

} // namespace akc::gui
