/*
 * Fills the two combo boxes and turns rows into settings values and back by plain casts, with no
 * data stored on the items, so the order in which rows are added must not drift from the enums.
 */
#include "widgets/audio_choice.h"

#include "common/qt_text.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace akc::gui {

QComboBox* makeAudioFormatList(QWidget* parent) {
    auto* list = named(new QComboBox(parent), "AudioFormatComboBox");
    for (const speech::AudioFileFormatInfo& f : speech::audioFileFormats())
        list->addItem(QString::fromLatin1(f.name));
    list->setToolTip(QStringLiteral("Формат аудиофайла"));
    return list;
}

QComboBox* makeAudioSplitList(QWidget* parent) {
    auto* list = named(new QComboBox(parent), "AudioSplitComboBox");
    list->addItems({QStringLiteral("целиком"), QStringLiteral("по минутам"), QStringLiteral("по главам")});
    list->setToolTip(QStringLiteral("Разделить аудиофайл на части"));
    return list;
}

// Disabled rows stay in the list, so the row numbers of the other formats do not shift. A format
// already selected stays selected even when its row is disabled.
void offerMp3(QComboBox* formats, bool offered) {
    if (auto* model = qobject_cast<QStandardItemModel*>(formats->model()))
        for (const speech::AudioFileFormatInfo& f : speech::audioFileFormats())
            if (QStandardItem* item = model->item(int(f.format)); item && f.needsLame)
                item->setEnabled(offered);
}

void showAudioChoice(QComboBox* formats, QComboBox* splits, const akc::RecordingSettings& settings) {
    const QSignalBlocker blockFormats(formats), blockSplits(splits);
    formats->setCurrentIndex(int(settings.format));
    splits->setCurrentIndex(int(settings.split));
}

akc::AudioFileFormat chosenFormat(const QComboBox* formats) {
    return speech::audioFileFormatAt(formats->currentIndex());
}

akc::AudioSplit chosenSplit(const QComboBox* splits) {
    // With nothing selected the index is -1 and becomes 0, "целиком"; a fourth row would need the
    // upper bound 2 raised.
    return akc::AudioSplit(std::clamp(splits->currentIndex(), 0, 2));
}

} // namespace akc::gui
