#pragma once
// The two lists a recording is chosen with wherever it starts (beside "Аудиофайл", in
// "Запись аудиофайлов"): the file format and the split. Their positions are the
// values of akc::AudioFileFormat and akc::AudioSplit.
#include "core/settings/program_options.h"

class QComboBox;
class QWidget;

namespace akc::gui {

QComboBox* makeAudioFormatList(QWidget* parent);
QComboBox* makeAudioSplitList(QWidget* parent);
// MP3 can be chosen only with the encoder library.
void offerMp3(QComboBox* formats, bool offered);
// Shows the recording settings' format and split without announcing a change.
void showAudioChoice(QComboBox* formats, QComboBox* splits, const akc::RecordingSettings& settings);
akc::AudioFileFormat chosenFormat(const QComboBox* formats);
akc::AudioSplit chosenSplit(const QComboBox* splits);

} // namespace akc::gui
