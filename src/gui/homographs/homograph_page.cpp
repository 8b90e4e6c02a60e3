/*
 * Builds the widget tree of the homograph page and keeps a pointer to each control in the page's
 * public members, through which the controller reads and sets them. The builders run in order from
 * the outside in: a container has to exist before the builder that uses it as a parent. Only
 * layout, texts, ranges and starting states are set here; no signal is connected. The starting
 * state is no frequency filter, the first replacement mode, and a disabled search box, select-all
 * box and replace button.
 */
#include "homographs/homograph_page.h"

#include "common/qt_text.h"
#include "dialogs/settings_dialog.h"
#include "widgets/record_navigator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace akc::gui {

// Each call creates a new set of widgets and overwrites the pointers, so it is meant for one call
// per page object. homographsPage comes before the panel, the grid and the strip because all three
// take it as their parent, and each builder has to run before its widget is added to a layout.
void HomographPage::build() {
    buildTopStrip();
    homographsPage = named(new QWidget, "homographsPage");
    auto* page = new QHBoxLayout(homographsPage);
    page->setContentsMargins(0, 0, 0, 0);
    buildFilterPanel();
    page->addWidget(filterPanel);
    auto* right = new QVBoxLayout;
    // Stretch 1 gives the spare width to the right-hand column, and the grid's stretch 1 gives it
    // the spare height; the filter panel and the replacement strip keep their own size.
    page->addLayout(right, 1);
    buildGrid();
    right->addWidget(recordGrid, 1);
    buildReplaceStrip();
    right->addWidget(replaceStrip);
}

// Both widgets are created without a parent and belong to no layout of the page; they get an owner
// when the window places them.
void HomographPage::buildTopStrip() {
    recordNavigator = named(new RecordNavigator, "recordNavigator");
    variantComboBox = named(new QComboBox, "variantComboBox");
    // Has to come first: a combo box that is not editable returns null from lineEdit() and
    // completer(), which the lines below dereference.
    variantComboBox->setEditable(true);
    variantComboBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    variantComboBox->lineEdit()->setMaxLength(50);
    variantComboBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
    variantComboBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    variantComboBox->setToolTip(QStringLiteral("Поиск"));
    variantComboBox->setMinimumWidth(200);
    // Stays disabled until setSearchBoxItems() fills the list and enables it.
    variantComboBox->setEnabled(false);
}

void HomographPage::buildFilterPanel() {
    filterPanel = named(new QWidget(homographsPage), "filterPanel");
    auto* panel4Layout = new QVBoxLayout(filterPanel);
    panel4Layout->setContentsMargins(2, 2, 2, 2);
    FilterGroupBox = named(new QGroupBox(QStringLiteral("Фильтр"), filterPanel), "FilterGroupBox");
    auto* fl = new QGridLayout(FilterGroupBox);
    FilterSpinEdit = named(new QSpinBox(FilterGroupBox), "FilterSpinEdit");
    // The spin box and the slider need the same range, since FilterTrackBarChange() copies the
    // slider's value into the spin box, which clamps what lies outside its own range. The limit of
    // 10 is only a start: setMaxFrequency(37) raises both to 37.
    FilterSpinEdit->setRange(0, 10);
    fl->addWidget(FilterSpinEdit, 0, 0);
    FilterTrackBar = named(new QSlider(Qt::Vertical, FilterGroupBox), "FilterTrackBar");
    FilterTrackBar->setRange(0, 10);
    // A vertical slider has its minimum at the bottom; inverted, 0 is at the top and values grow
    // downwards.
    FilterTrackBar->setInvertedAppearance(true);
    // Spans rows 0 to 3, beside the spin box and the three radio buttons.
    fl->addWidget(FilterTrackBar, 0, 1, 4, 1);
    NoFilterRadioButton =
        named(new QRadioButton(QStringLiteral("Без фильтра"), FilterGroupBox), "NoFilterRadioButton");
    // The three buttons share a parent and so exclude one another. This choice is the one
    // syncTableFilter() turns into the rule None.
    NoFilterRadioButton->setChecked(true);
    LessOrEqualRadioButton =
        named(new QRadioButton(QStringLiteral("Меньше или равно"), FilterGroupBox), "LessOrEqualRadioButton");
    GreaterOrEqualRadioButton = named(new QRadioButton(QStringLiteral("Больше или равно"), FilterGroupBox),
                                      "GreaterOrEqualRadioButton");
    fl->addWidget(NoFilterRadioButton, 1, 0);
    fl->addWidget(LessOrEqualRadioButton, 2, 0);
    fl->addWidget(GreaterOrEqualRadioButton, 3, 0);
    ApplyFilterButton =
        named(new QPushButton(QStringLiteral("Применить"), FilterGroupBox), "ApplyFilterButton");
    CancelFilterButton =
        named(new QPushButton(QStringLiteral("Отменить"), FilterGroupBox), "CancelFilterButton");
    fl->addWidget(ApplyFilterButton, 4, 0, 1, 2);
    fl->addWidget(CancelFilterButton, 5, 0, 1, 2);
    panel4Layout->addWidget(FilterGroupBox);
    panel4Layout->addStretch(1);
}

void HomographPage::buildGrid() {
    recordGrid = named(new QTableView(homographsPage), "recordGrid");
    recordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    recordGrid->verticalHeader()->setVisible(true);
    // visibleRows() divides the viewport height by this size for paging: with a font height of 16
    // a row is 22 pixels, and a viewport of 440 shows 20 rows.
    recordGrid->verticalHeader()->setDefaultSectionSize(recordGrid->fontMetrics().height() + 6);
    // Fixed row heights: a whole novel's table resets in no time.
    recordGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordGrid->verticalHeader()->setMinimumSectionSize(1);
    recordGrid->horizontalHeader()->setStretchLastSection(true);
    recordGrid->setWordWrap(false);
    // With no edit trigger a double click opens no editor and is free for recordGridDblClick(),
    // which looks up the phrase in the text.
    recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordGrid->setContextMenuPolicy(Qt::CustomContextMenu);
}

void HomographPage::buildReplaceRadioGroup() {
    ReplaceRadioGroup = named(new QGroupBox(QStringLiteral("Замена"), replaceStrip), "ReplaceRadioGroup");
    ReplaceRadioGroup->setToolTip(
        QStringLiteral("под курсором - только текущая запись\n"
                       "\"умная\" - отмеченные записи получают выбранный вариант, остальные - соседний\n"
                       "по выбору - только отмеченные записи\n"
                       "все - все показанные записи"));
    ReplaceRadioButtons = named(new QButtonGroup(ReplaceRadioGroup), "ReplaceRadioButtons");
    auto* rl = new QGridLayout(ReplaceRadioGroup);
    const QString modes[4] = {QStringLiteral("под курсором"), QStringLiteral("\"умная\""),
                              QStringLiteral("по выбору"), QStringLiteral("все")};
    // The index is the button's id, returned by replaceMode() and expected by setReplaceMode(), so
    // reordering the texts changes what a mode number selects; moveToNeighbour() sets 3, the last
    // one. The grid fills by columns: i = 1 goes to row 1, column 0, and i = 2 to row 0, column 1.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(modes[i], ReplaceRadioGroup);
        rb->setObjectName(QStringLiteral("ReplaceRadioButton%1").arg(i));
        ReplaceRadioButtons->addButton(rb, i);
        rl->addWidget(rb, i % 2, i / 2);
    }
    ReplaceRadioButtons->button(0)->setChecked(true);
}

// The strip is created before the radio group and the suggestion box, whose builders use it as
// their parent.
void HomographPage::buildReplaceStrip() {
    replaceStrip = named(new QWidget(homographsPage), "replaceStrip");
    auto* bottom = new QHBoxLayout(replaceStrip);
    bottom->setContentsMargins(2, 2, 2, 2);
    buildReplaceRadioGroup();
    bottom->addWidget(ReplaceRadioGroup);

    auto* checks = new QVBoxLayout;
    FilterCheckBox = named(new QCheckBox(QStringLiteral("  Фильтр"), replaceStrip), "FilterCheckBox");
    checks->addWidget(FilterCheckBox);
    SelectAllFilteredCheckBox =
        named(new QCheckBox(QStringLiteral("X"), replaceStrip), "SelectAllFilteredCheckBox");
    SelectAllFilteredCheckBox->setToolTip(QStringLiteral("Фильтр отметить все "));
    // FilterCheckBoxClick() enables this box only while the one-homograph filter is checked.
    SelectAllFilteredCheckBox->setEnabled(false);
    checks->addWidget(SelectAllFilteredCheckBox);
    bottom->addLayout(checks);

    ReplaceButton = named(new QPushButton(QStringLiteral("Заменить"), replaceStrip), "ReplaceButton");
    // The key is only named in the tooltip; no shortcut is bound here, so a changed key has to be
    // changed in this text too.
    ReplaceButton->setToolTip(QStringLiteral("(F3)"));
    ReplaceButton->setEnabled(false);
    bottom->addWidget(ReplaceButton);
    PriorButton = named(new QToolButton(replaceStrip), "PriorButton");
    PriorButton->setArrowType(Qt::LeftArrow);
    PriorButton->setToolTip(QStringLiteral("Предыдущий омограф\n(F2)"));
    bottom->addWidget(PriorButton);
    NextButton = named(new QToolButton(replaceStrip), "NextButton");
    NextButton->setArrowType(Qt::RightArrow);
    NextButton->setToolTip(QStringLiteral("Следующий омограф\n(F4)"));
    bottom->addWidget(NextButton);

    OmographList = named(new QListWidget(replaceStrip), "OmographList");
    OmographList->setToolTip(QStringLiteral("Двойной щелчок левой клавишей мыши,\n"
                                            "вызывает нажатие кнопки \"заменить\"."));
    OmographList->setMaximumHeight(90);
    // The variants carry U+0301: the list needs the face that draws it on the vowel.
    OmographList->setFont(SettingsDialog::defaultTextFont());
    bottom->addWidget(OmographList, 1);
    buildSuggestionBox();
    bottom->addWidget(SuggestionGroupBox);
}

void HomographPage::buildSuggestionBox() {
    SuggestionGroupBox =
        named(new QGroupBox(QStringLiteral("Подсказка"), replaceStrip), "SuggestionGroupBox");
    auto* l = new QVBoxLayout(SuggestionGroupBox);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    ConfirmSuggestionButton =
        named(new QPushButton(QStringLiteral("Подтвердить"), SuggestionGroupBox), "ConfirmSuggestionButton");
    ConfirmSuggestionButton->setToolTip(
        QStringLiteral("Заменить текущую запись подсказанным вариантом\n(или выбранным в списке) (F6)"));
    ConfirmHomographSuggestionsButton =
        named(new QPushButton(QStringLiteral("Весь омограф"), SuggestionGroupBox),
              "ConfirmHomographSuggestionsButton");
    ConfirmHomographSuggestionsButton->setToolTip(
        QStringLiteral("Заменить подсказанными вариантами все записи этого омографа,\n"
                       "у которых есть подсказка (\"уверенно\" и \"вероятно\")"));
    ConfirmSureSuggestionsButton = named(new QPushButton(QStringLiteral("Все уверенные"), SuggestionGroupBox),
                                         "ConfirmSureSuggestionsButton");
    ConfirmSureSuggestionsButton->setToolTip(
        QStringLiteral("Заменить подсказанными вариантами все записи с подсказкой \"уверенно\""));
    // The buttons already belong to the group box; this only stacks them, top to bottom in the
    // order listed.
    for (QPushButton* b :
         {ConfirmSuggestionButton, ConfirmHomographSuggestionsButton, ConfirmSureSuggestionsButton})
        l->addWidget(b);
}

} // namespace akc::gui
