// SpeechController: the reading buttons, F5, the chunks and the poll that follows the
// engine through the text. Positions are characters of the document (CR LF = 2), the
// engine's as well; the view's are reached through the view's position map.
#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/speech/reading.h"
#include "core/text/encoding.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "speech/reading_strip.h"
#include "speech/speech_controller.h"

#include <QAction>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace akc::gui {

void SpeechController::setPauseStopEnabled(bool on) {
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonPause, on);
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonStop, on);
}

void SpeechController::setPauseImage(bool pressed) {
    m_strip->setPauseImage(pressed);
}

void SpeechController::releasePause() {
    if (!m_strip->ToolButtonPause->isChecked())
        return;
    m_strip->ToolButtonPause->setChecked(false);
    setPauseImage(false);
    TTSResume();
}

void SpeechController::placeCursor(qsizetype charPos) {
    QPlainTextEdit* view = m_view.view();
    const TextPositions& map = m_view.model().positions();
    QTextCursor c = view->textCursor();
    c.setPosition(int(map.toViewPos(std::clamp<qsizetype>(charPos, 0, map.charLength()))));
    view->setTextCursor(c);
}

void SpeechController::ToolButtonPlayClick() {
    if (m_strip->ToolButtonPause->isChecked()) {
        releasePause();
        TTSStop();
    }
    QPlainTextEdit* view = m_view.view();
    if (m_view.pageActive())
        view->setFocus();
    QTextCursor c = view->textCursor();
    if (!c.hasSelection()) {
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
    }
    if (!c.hasSelection()) {
        c.setPosition(0);
        view->setTextCursor(c);
    }
    const int start = std::min(c.anchor(), c.position());
    ReadOffset = int(m_view.model().positions().toCharPos(start));
    ReadWordsActionExecute();
    pollTimer->start();
    placeCursor(ReadOffset);
    setPauseStopEnabled(true);
}

void SpeechController::ToolButtonOnTopClick() {
    placeCursor(0);
    ToolButtonPlayClick();
}

void SpeechController::ReadWordsActionExecute() {
    // The engine is writing a recording: a text spoken now would purge or join it.
    if (RecordingActive)
        return;
    if (m_homographs.pageActive()) {
        if (const std::optional<std::string> phrase = m_homographs.takePhraseToRead())
            speech::ReadText(*SpeechVoice, *phrase, false);
        setPauseStopEnabled(true);
        return;
    }
    QPlainTextEdit* view = m_view.view();
    QTextCursor c = view->textCursor();
    if (!c.hasSelection()) {
        QMessageBox::warning(m_services.window(), QStringLiteral("Акцентум"),
                             QStringLiteral("Нет выделенного текста."), QMessageBox::Ok);
        return;
    }
    const TextPositions& map = m_view.model().positions();
    const int start = c.selectionStart();
    // Stop places the cursor from here also when F5 started the reading.
    ReadOffset = int(map.toCharPos(start));
    m_readingLines = splitLines(utf8(map.viewText().mid(start, c.selectionEnd() - start)));
    placeCursor(ReadOffset);
    setPauseStopEnabled(true);
    showDeviceNotice();
    splitText();
}

void SpeechController::splitText() {
    m_services.progressBar()->setMaximum(std::max<int>(1, int(m_readingLines.size())));
    const ProgramOptions& o = m_services.options();
    const auto limit = std::size_t(std::max(m_readBufferChars, 1));
    const speech::ReadingChunk chunk = speech::nextReadingChunk(m_readingLines, limit);
    ContinueReading = chunk.continueReading;
    m_chunkChars = qsizetype(codePointCount(chunk.text));
    m_chunkSpoken = chunk.text.find_first_not_of("\r\n") != std::string::npos;
    // The paragraph pause of the settings, as a recording makes it; a chunk that goes on
    // from spoken text may open with one.
    const bool textBefore = m_continuing;
    m_continuing = false;
    m_spoken = speech::spokenChunk(chunk.text, o.values().paragraphPauseMs, textBefore);
    if (m_chunkSpoken)
        speech::ReadText(*SpeechVoice, m_spoken.text, true);
}

// A new rate while reading: the reading goes on from the word being spoken, at that rate.
void SpeechController::applyRateWhileReading() {
    if (!reading() || RecordingActive || m_strip->ToolButtonPause->isChecked() || m_homographs.pageActive() ||
        !m_chunkSpoken)
        return;
    const speech::SpeechStatus st = SpeechVoice->Status();
    if (st.runningState == speech::RunningState::Done)
        return;
    pollTimer->stop();
    TTSStop();
    placeCursor(chunkPosition(st.inputWordCharPos));
    m_continuing = true;
    ToolButtonPlayClick();
}

// Where the engine stands in the chunk (start + an offset it reports), kept inside the
// chunk: the engine's figures belong to the last text that sounded.
qsizetype SpeechController::chunkPosition(std::size_t offset) const {
    return ReadOffset + std::min<qsizetype>(qsizetype(m_spoken.chunkCharPos(offset)), m_chunkChars);
}

bool SpeechController::showEngineError() {
    const std::string error = SpeechVoice->takeError();
    if (error.empty())
        return false;
    pollTimer->stop();
    releasePause();
    ContinueReading = false;
    setPauseStopEnabled(false);
    m_services.setStatusText(qs(error));
    QMessageBox::warning(m_services.window(), QStringLiteral("Акцентум"), qs(error), QMessageBox::Ok);
    return true;
}

void SpeechController::pollTimerTimeout() {
    pollTimer->stop();
    if (showEngineError())
        return;
    showDeviceNotice();
    // Why a word is read from its spelling, told once.
    if (const std::string notice = SpeechVoice->takeNotice(); !notice.empty())
        m_services.setStatusText(qs(notice));
    const speech::SpeechStatus st = SpeechVoice->Status();
    if (st.runningState != speech::RunningState::Done) {
        // The cursor follows the word being spoken.
        if (m_chunkSpoken && !m_strip->ToolButtonPause->isChecked())
            placeCursor(chunkPosition(st.inputWordCharPos));
        pollTimer->start();
        return;
    }
    // Past the last sentence spoken; a chunk with nothing to say, or one the engine
    // reported nothing for, is passed whole so that reading always moves on.
    const std::size_t end = st.inputSentenceCharPos + st.inputSentenceCharLen;
    ReadOffset = int(m_chunkSpoken && end > 0 ? chunkPosition(end) : ReadOffset + m_chunkChars);
    placeCursor(ReadOffset);
    if (ContinueReading) {
        m_continuing = true;
        ToolButtonPlayClick();
    } else
        setPauseStopEnabled(false);
}

void SpeechController::ToolButtonPauseClick() {
    QToolButton* b = m_strip->ToolButtonPause;
    if (b->isChecked()) {
        setPauseImage(true);
        TTSPause();
        const speech::SpeechStatus st = SpeechVoice->Status();
        const TextPositions& map = m_view.model().positions();
        const qsizetype from = chunkPosition(st.inputSentenceCharPos);
        const qsizetype to = chunkPosition(st.inputSentenceCharPos + st.inputSentenceCharLen);
        QTextCursor c = m_view.view()->textCursor();
        c.setPosition(int(map.toViewPos(from)));
        c.setPosition(int(map.toViewPos(to)), QTextCursor::KeepAnchor);
        m_view.view()->setTextCursor(c);
    } else {
        QTextCursor c = m_view.view()->textCursor();
        c.clearSelection();
        m_view.view()->setTextCursor(c);
        setPauseImage(false);
        TTSResume();
    }
}

void SpeechController::ToolButtonStopClick() {
    if (RecordingActive) {
        // The recording runs on the window's worker; its Stop asks first and ends it there.
        m_services.work().stop();
        return;
    }
    // The poll must not move the cursor again after this.
    pollTimer->stop();
    releasePause();
    ContinueReading = false;
    setPauseStopEnabled(false);
    const speech::SpeechStatus st = SpeechVoice->Status();
    TTSStop();
    ReadOffset = int(chunkPosition(st.inputWordCharPos + st.inputWordCharLen));
    placeCursor(ReadOffset);
}

void SpeechController::stopReading() {
    if (!reading())
        return;
    pollTimer->stop();
    releasePause();
    ContinueReading = false;
    setPauseStopEnabled(false);
    TTSStop();
}

} // namespace akc::gui
