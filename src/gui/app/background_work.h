#pragma once
// Long commands off the window's thread. A command hands over a snapshot (copies of
// the text, the table, the options) and a core function; the function runs on a
// worker with a progress that the window shows and that Stop (Escape) cancels, and
// its result comes back to the window thread, which applies it. Meanwhile the
// window is busy (busyChanged): one command at a time, the document read-only, the
// pages fixed; the window keeps painting.
#include "core/text/progress.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QTimer;

namespace akc::gui {

class WindowServices;

// The core's progress interface as a worker reports it; the window reads it on a timer.
class WorkerProgress final : public akc::Progress {
public:
    void status(const std::string& text) override;
    void setRange(std::int64_t max) override;
    void setPosition(std::int64_t value) override;
    void step() override;
    bool cancelled() const override { return m_cancelled; }
    void cancel() { m_cancelled = true; }

    // Window thread: the status text when it changed since the last call.
    std::optional<std::string> takeStatus();
    // Window thread: per mille done.
    int permille() const;

private:
    std::atomic<std::int64_t> m_max{0};
    std::atomic<std::int64_t> m_value{0};
    std::atomic<bool> m_cancelled{false};
    std::mutex m_statusLock;
    std::optional<std::string> m_status;
};

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    BackgroundWork(WindowServices& services, QObject* parent);
    ~BackgroundWork() override;

    bool busy() const { return m_running != nullptr; }

    // Runs work(progress) on a worker and then done(result) on the window thread.
    // A UserError thrown by work is shown instead. Returns false (running nothing)
    // while another command runs.
    template <class R> bool run(std::function<R(akc::Progress&)> work, std::function<void(R)> done) {
        auto result = std::make_shared<std::optional<R>>();
        return start([work = std::move(work), result](akc::Progress& p) { result->emplace(work(p)); },
                     [done = std::move(done), result] { done(std::move(**result)); });
    }

    // Stop, as the button does: asks the running command's stop question first, if it
    // has one; true when the command was told to stop.
    bool stop();
    // Closes the stop question (answered "Нет"): what it would stop has ended.
    void closeStopQuestion();
    // The question Stop asks (Да/Нет) before it stops the running command; it goes
    // with that command.
    void setStopQuestion(const QString& question);
    // Stops the running command and waits for its worker; its result is dropped.
    void stopAndWait();
    // The stop question is on screen (it closes itself when the work ends).
    bool stopQuestionOpen() const;

signals:
    void busyChanged(bool busy);

private:
    struct Running;
    bool start(std::function<void(akc::Progress&)> work, std::function<void()> done);
    void showProgress();
    void finish();
    bool askStopQuestion();

    WindowServices& m_services;
    QTimer* m_poll;
    std::unique_ptr<Running> m_running;
    QPointer<QMessageBox> m_stopQuestionBox; // the stop question while it is open
};

} // namespace akc::gui
