/*
 * Runs one command at a time on a worker thread and brings its end back to the window's thread.
 * start fills the Running record, a timer polls its progress, and the watcher's signal leads to
 * finish, which undoes what start set up and then delivers the result or the error. A non-null
 * m_running is what makes the object busy. Cancelling is only a request: the work has to check for
 * it and return.
 */
#include "app/background_work.h"

#include "app/window_services.h"
#include "common/qt_text.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace akc::gui {

void WorkerProgress::status(const std::string& text) {
    std::lock_guard lock(m_statusLock);
    m_status = text;
}

void WorkerProgress::setRange(std::int64_t max) {
    m_max = max;
    m_value = 0;
}

void WorkerProgress::setPosition(std::int64_t value) {
    m_value = value;
}

void WorkerProgress::step() {
    ++m_value;
}

// The swap empties m_status, so each text is handed out once; of several set between two polls,
// only the last is seen.
std::optional<std::string> WorkerProgress::takeStatus() {
    std::lock_guard lock(m_statusLock);
    std::optional<std::string> s;
    s.swap(m_status);
    return s;
}

int WorkerProgress::permille() const {
    // Read once, so a setRange on the worker can't turn the divisor to zero after the check. With
    // max 8, a value of 3 gives 375 and a value of 9 is held at 1000.
    const std::int64_t max = m_max;
    return max > 0 ? int(std::min<std::int64_t>(m_value, max) * 1000 / max) : 0;
}

struct BackgroundWork::Running {
    // Shared, because the worker's lambda holds its own references to the progress and the error.
    std::shared_ptr<WorkerProgress> progress = std::make_shared<WorkerProgress>();
    std::shared_ptr<std::string> error = std::make_shared<std::string>();
    std::function<void()> done;
    QFutureWatcher<void>* watcher = nullptr;
    QString stopQuestion;
    bool dropped = false;
};

BackgroundWork::BackgroundWork(WindowServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_poll(new QTimer(this)) {
    // Often enough for a moving bar, rarely enough to cost nothing.
    m_poll->setInterval(40);
    connect(m_poll, &QTimer::timeout, this, &BackgroundWork::showProgress);
}

BackgroundWork::~BackgroundWork() {
    if (!m_running)
        return;
    m_running->progress->cancel();
    // Disconnected before the wait, so that finish isn't called on an object being destroyed.
    m_running->watcher->disconnect(this);
    m_running->watcher->waitForFinished();
}

bool BackgroundWork::start(std::function<void(akc::Progress&)> work, std::function<void()> done) {
    if (m_running)
        return false;
    m_running = std::make_unique<Running>();
    m_running->done = std::move(done);
    m_running->watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture, so even work that ends at once is noticed.
    connect(m_running->watcher, &QFutureWatcherBase::finished, this, &BackgroundWork::finish);
    emit busyChanged(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QToolButton* stopButton = m_services.stopButton();
    connect(stopButton, &QToolButton::clicked, this, &BackgroundWork::stop);
    stopButton->setVisible(true);
    m_poll->start();
    m_running->watcher->setFuture(
        QtConcurrent::run([work = std::move(work), progress = m_running->progress, error = m_running->error] {
            // The worker writes the error text and finish reads it only after the worker has
            // ended, so it needs no lock.
            try {
                work(*progress);
            } catch (const std::exception& e) {
                *error = e.what();
            }
        }));
    return true;
}

void BackgroundWork::showProgress() {
    if (!m_running)
        return;
    if (std::optional<std::string> s = m_running->progress->takeStatus())
        m_services.setStatusText(qs(*s));
    QProgressBar* bar = m_services.progressBar();
    bar->setRange(0, 1000);
    bar->setValue(m_running->progress->permille());
}

bool BackgroundWork::stop() {
    if (!m_running || m_running->progress->cancelled())
        return false;
    if (!m_running->stopQuestion.isEmpty() && !askStopQuestion())
        return false;
    // The command may have ended while the question was open (a batch has gone on
    // to its next file, which the answer stops then).
    if (!m_running)
        return false;
    m_running->progress->cancel();
    return true;
}

void BackgroundWork::closeStopQuestion() {
    // Ends the exec in askStopQuestion, whose caller then sees a refusal and cancels nothing.
    if (m_stopQuestionBox)
        m_stopQuestionBox->done(QMessageBox::No);
}

bool BackgroundWork::askStopQuestion() {
    if (m_stopQuestionBox)
        return false; // already asked
    // The work goes on while the question is open; when it ends first, the question
    // closes itself (finish).
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Акцентум"), m_running->stopQuestion,
                    QMessageBox::Yes | QMessageBox::No, m_services.window());
    box.setDefaultButton(QMessageBox::No);
    box.setObjectName(QStringLiteral("StopQuestion"));
    m_stopQuestionBox = &box;
    const int answer = box.exec();
    // The box lives on this stack frame, so the pointer must not stay set after it.
    m_stopQuestionBox = nullptr;
    return answer == QMessageBox::Yes;
}

bool BackgroundWork::stopQuestionOpen() const {
    return m_stopQuestionBox != nullptr;
}

void BackgroundWork::setStopQuestion(const QString& question) {
    if (m_running)
        m_running->stopQuestion = question;
}

// Calls finish itself instead of waiting for the signal, which is disconnected so that finish
// doesn't run twice. With dropped set, finish clears up but skips both done and the error message.
void BackgroundWork::stopAndWait() {
    if (!m_running)
        return;
    m_running->progress->cancel();
    m_running->dropped = true;
    m_running->watcher->disconnect(this);
    m_running->watcher->waitForFinished();
    finish();
}

void BackgroundWork::finish() {
    // Shows the last status and position; it needs m_running, so it comes before the move below.
    showProgress();
    m_poll->stop();
    // Moved out first, so busy() is already false when busyChanged(false) and done run, and done
    // may start the next command.
    std::unique_ptr<Running> r = std::move(m_running);
    // finish may be running inside this watcher's own signal, so it can't be deleted directly.
    r->watcher->deleteLater();
    QToolButton* stopButton = m_services.stopButton();
    disconnect(stopButton, nullptr, this, nullptr);
    stopButton->setVisible(false);
    // Long operations leave the progress bar at 0.
    m_services.progressBar()->setValue(0);
    QApplication::restoreOverrideCursor();
    emit busyChanged(false);
    // A command cancelled through stop still gets its done call, so done must cope with a result
    // cut short.
    if (!r->dropped) {
        if (!r->error->empty())
            m_services.showUserError(qs(*r->error));
        else
            r->done();
    }
    // Nothing is left to stop (a batch that went on to its next file keeps the question).
    if (!m_running)
        closeStopQuestion();
}

} // namespace akc::gui
