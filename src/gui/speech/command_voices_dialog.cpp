/*
 * Edits a set of command voices in the dialog's own vector, one voice at a time through a shared
 * group of fields. m_row says which voice the fields belong to: showVoice() loads them and sets
 * m_row, storeVoice() copies them back. Fields are stored when the selection moves, when a voice
 * is added and when the dialog is accepted. Rows of VoiceList and elements of m_voices correspond
 * by index, so adding or removing has to change both. accept() closes the dialog after each voice
 * passes its checks.
 */
#include "speech/command_voices_dialog.h"

#include "common/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace akc::gui {

namespace {
// Indexed by the row of StressComboBox, so the order must match the items added in buildFields(),
// and the upper bound in storeVoice() must match the length.
const speech::StressStyle kStyles[] = {speech::StressStyle::Acute, speech::StressStyle::Plus,
                                       speech::StressStyle::None, speech::StressStyle::Espeak};
}

CommandVoicesDialog::CommandVoicesDialog(std::vector<speech::CommandVoice> voices, QWidget* parent)
    : QDialog(parent), m_voices(std::move(voices)) {
    setObjectName(QStringLiteral("CommandVoicesDialog"));
    setWindowTitle(QStringLiteral("Голоса-программы"));
    // The fields and connections must exist before the list is filled and a row selected.
    buildFields();
    for (const auto& v : m_voices)
        VoiceList->addItem(qs(v.name));
    // Selecting row 0 emits currentRowChanged, which loads the fields. An empty list emits
    // nothing, so the fields are disabled by a direct call.
    if (!m_voices.empty())
        VoiceList->setCurrentRow(0);
    else
        showVoice(-1);
}

void CommandVoicesDialog::buildFields() {
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    VoiceList = named(new QListWidget(this), "VoiceList");
    left->addWidget(VoiceList);
    auto* add = named(new QPushButton(QStringLiteral("Добавить"), this), "AddVoiceButton");
    auto* remove = named(new QPushButton(QStringLiteral("Удалить"), this), "RemoveVoiceButton");
    left->addWidget(add);
    left->addWidget(remove);
    top->addLayout(left);

    auto* form = new QFormLayout;
    ExampleComboBox = named(new QComboBox(this), "ExampleComboBox");
    // Row 0 is a placeholder, which puts example n of the list at row n + 1; useExample()
    // subtracts the one again.
    ExampleComboBox->addItem(QStringLiteral("(образец)"));
    for (const auto& e : speech::commandVoiceExamples())
        ExampleComboBox->addItem(qs(e.name));
    form->addRow(QStringLiteral("Образец:"), ExampleComboBox);
    NameEdit = named(new QLineEdit(this), "NameEdit");
    form->addRow(QStringLiteral("Имя:"), NameEdit);
    CommandEdit = named(new QLineEdit(this), "CommandEdit");
    CommandEdit->setMinimumWidth(420);
    CommandEdit->setToolTip(QStringLiteral(
        "Программа и аргументы, без оболочки. {text} - файл с текстом (без него - стандартный вход), "
        "{wav} - файл WAV (без него - стандартный выход), {rate}, {wpm}, {speed}, {length} - скорость"));
    form->addRow(QStringLiteral("Команда:"), CommandEdit);
    ModeComboBox = named(new QComboBox(this), "ModeComboBox");
    // The order matters: showVoice() and storeVoice() take row 1 as the long-running mode.
    ModeComboBox->addItem(QStringLiteral("Запуск на каждый кусок: текст -> WAV"));
    ModeComboBox->addItem(QStringLiteral("Одна программа: строки -> PCM 16 бит"));
    form->addRow(QStringLiteral("Режим:"), ModeComboBox);
    RateSpinEdit = named(new QSpinBox(this), "RateSpinEdit");
    RateSpinEdit->setRange(0, 192000);
    // The special text replaces the number at the minimum, 0.
    RateSpinEdit->setSpecialValueText(QStringLiteral("как в файле WAV"));
    RateSpinEdit->setSuffix(QStringLiteral(" Гц"));
    form->addRow(QStringLiteral("Частота:"), RateSpinEdit);
    StressComboBox = named(new QComboBox(this), "StressComboBox");
    StressComboBox->addItem(QStringLiteral("знак U+0301 как есть (за́мок)"));
    StressComboBox->addItem(QStringLiteral("+ перед ударной гласной (з+амок)"));
    StressComboBox->addItem(QStringLiteral("без ударения (замок)"));
    StressComboBox->addItem(QStringLiteral("фонемы espeak-ng ([[...]])"));
    form->addRow(QStringLiteral("Ударение:"), StressComboBox);
    TimeoutSpinEdit = named(new QSpinBox(this), "TimeoutSpinEdit");
    TimeoutSpinEdit->setRange(1, 3600);
    TimeoutSpinEdit->setSuffix(QStringLiteral(" с"));
    form->addRow(QStringLiteral("Предел времени:"), TimeoutSpinEdit);
    top->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CommandVoicesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The old row is stored before the new one is shown; in the other order showVoice() would
    // overwrite the fields and the edits would be lost.
    connect(VoiceList, &QListWidget::currentRowChanged, this, [this](int row) {
        storeVoice(m_row);
        showVoice(row);
    });
    connect(add, &QPushButton::clicked, this, [this] {
        speech::CommandVoice v;
        // The number is the count plus one, so two voices give "Голос 3". Uniqueness is left to
        // accept().
        v.name = "Голос " + std::to_string(m_voices.size() + 1);
        addVoice(v);
    });
    connect(remove, &QPushButton::clicked, this, [this] { removeVoice(); });
    // activated comes from the user's choice alone, so the reset to row 0 in showVoice() does not
    // call useExample().
    connect(ExampleComboBox, &QComboBox::activated, this, [this](int i) { useExample(i); });
    // textEdited is not emitted by setText(), so loading another voice does not touch the list.
    // The list follows the typing at once, while m_voices gets the trimmed name in storeVoice().
    connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_row >= 0)
            VoiceList->item(m_row)->setText(t);
    });
}

void CommandVoicesDialog::showVoice(int row) {
    m_row = row;
    const bool any = row >= 0 && row < int(m_voices.size());
    for (QWidget* w : std::initializer_list<QWidget*>{NameEdit, CommandEdit, ModeComboBox, RateSpinEdit,
                                                      StressComboBox, TimeoutSpinEdit, ExampleComboBox})
        w->setEnabled(any);
    // The disabled fields keep their old contents, which is harmless because storeVoice() ignores
    // row -1.
    if (!any)
        return;
    const speech::CommandVoice& v = m_voices[std::size_t(row)];
    NameEdit->setText(qs(v.name));
    CommandEdit->setText(qs(v.command));
    ModeComboBox->setCurrentIndex(v.longRunning() ? 1 : 0);
    // One field serves two members, chosen by the mode.
    RateSpinEdit->setValue(v.longRunning() ? v.pcmRate : v.sampleRate);
    StressComboBox->setCurrentIndex(
        int(std::find(std::begin(kStyles), std::end(kStyles), v.stress) - kStyles));
    TimeoutSpinEdit->setValue(v.timeoutSeconds);
    ExampleComboBox->setCurrentIndex(0);
}

void CommandVoicesDialog::storeVoice(int row) {
    if (row < 0 || row >= int(m_voices.size()))
        return;
    speech::CommandVoice& v = m_voices[std::size_t(row)];
    v.name = utf8(NameEdit->text().trimmed());
    v.command = utf8(CommandEdit->text().trimmed());
    // The mode decides which member gets the rate, and the other is zeroed: 22050 in row 1 gives
    // pcmRate 22050 and sampleRate 0, in row 0 the reverse.
    const bool stream = ModeComboBox->currentIndex() == 1;
    v.pcmRate = stream ? RateSpinEdit->value() : 0;
    v.sampleRate = stream ? 0 : RateSpinEdit->value();
    // A combo box without a selection returns -1, which the clamp turns into the first style.
    v.stress = kStyles[std::clamp(StressComboBox->currentIndex(), 0, 3)];
    v.timeoutSeconds = TimeoutSpinEdit->value();
}

void CommandVoicesDialog::addVoice(const speech::CommandVoice& v) {
    storeVoice(m_row);
    // The voice goes into the vector before the list row is selected, because the selection signal
    // makes showVoice() read it.
    m_voices.push_back(v);
    VoiceList->addItem(qs(v.name));
    VoiceList->setCurrentRow(int(m_voices.size()) - 1);
}

void CommandVoicesDialog::removeVoice() {
    const int row = m_row;
    if (row < 0 || row >= int(m_voices.size()))
        return;
    // Taking the item can move the selection and emit currentRowChanged. With the old m_row, the
    // handler would write the removed voice's fields over the one that moved into its place.
    m_row = -1; // the row's fields are not stored back
    m_voices.erase(m_voices.begin() + row);
    // takeItem() hands the item over to the caller, so it is deleted here.
    delete VoiceList->takeItem(row);
    // A row reported during the removal may date from before the rows shifted, so the final one is
    // shown again. It is -1 once the list is empty.
    showVoice(VoiceList->currentRow());
}

void CommandVoicesDialog::useExample(int index) {
    const auto examples = speech::commandVoiceExamples();
    // With three examples, rows 1 to 3 are accepted.
    if (index < 1 || index > int(examples.size()) || m_row < 0)
        return;
    speech::CommandVoice e = examples[std::size_t(index - 1)];
    m_voices[std::size_t(m_row)] = e;
    VoiceList->item(m_row)->setText(qs(e.name));
    // Reloading the fields is needed, or the next storeVoice() would write their old contents over
    // the example.
    showVoice(m_row);
}

void CommandVoicesDialog::accept() {
    // The voice on screen may hold edits that no change of selection has stored yet.
    storeVoice(m_row);
    for (std::size_t i = 0; i < m_voices.size(); ++i) {
        std::string why = speech::checkCommandVoice(m_voices[i]);
        // Each voice is compared with those before it, so the second of two equal names is
        // reported. A voice that has already failed its own check skips this and keeps that
        // message.
        for (std::size_t j = 0; j < i && why.empty(); ++j)
            if (m_voices[j].name == m_voices[i].name)
                why = "Два голоса с именем «" + m_voices[i].name + "».";
        if (!why.empty()) {
            // The faulty voice is selected before the message appears, and returning without the
            // base accept() leaves the dialog open on it.
            VoiceList->setCurrentRow(int(i));
            QMessageBox::warning(this, QStringLiteral("Акцентум"), qs(why));
            return;
        }
    }
    QDialog::accept();
}

} // namespace akc::gui
