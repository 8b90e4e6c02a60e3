#pragma once
// Shared by the main-window tests: a temporary program folder, configuration folder and
// working directory per test, the window created as the program creates it, and answers
// to modal dialogs given from a timer.
#include "app/program_folder.h"
#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"
#include "mainwindow/app_forms.h"
#include "mainwindow/main_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using akc::gui::MainWindow;

namespace akc::test {

// A widget or action of a window by its object name; a missing one ends the test run.
template <class T> T* ui(const QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}
inline QAction* action(const QObject* root, const char* name) {
    return ui<QAction>(root, name);
}

// Owner of the answers still waiting for their dialog: a test that ends before its
// dialog came drops them (WindowFixture), so they never answer the next test's
// dialog with the ended test's variables.
inline QObject* pendingModalAnswers() {
    static QObject* owner = new QObject(qApp);
    return owner;
}
inline void dropPendingModalAnswers() {
    qDeleteAll(pendingModalAnswers()->children());
}

// Runs f on the next modal dialog of type D as soon as it is shown.
template <class D> void onNextModal(std::function<void(D*)> f, int timeoutMs = 10000) {
    auto* timer = new QTimer(pendingModalAnswers());
    auto left = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, f, left] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            f(d);
        } else if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Answers the next message box with the button b; its title and text land in the
// given strings.
inline void answerMessageBox(QMessageBox::StandardButton b, QString* title = nullptr,
                             QString* text = nullptr) {
    onNextModal<QMessageBox>([=](QMessageBox* box) {
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        QAbstractButton* button = box->button(b);
        if (!button)
            button = box->buttons().value(0);
        button->click();
    });
}

// Answers the next file dialog with a file and a file-type (1-based, 0 = keep),
// as a user typing the full name does (a selection left in the list would win).
inline void answerFileDialog(const QString& path, int filterIndex = 0) {
    onNextModal<QFileDialog>([=](QFileDialog* d) {
        if (filterIndex > 0)
            d->selectNameFilter(d->nameFilters().value(filterIndex - 1));
        if (auto* list = d->findChild<QAbstractItemView*>(QStringLiteral("listView")))
            list->selectionModel()->clear();
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        QMetaObject::invokeMethod(d, "accept");
    });
}

class WindowFixture {
public:
    WindowFixture() {
        m_oldCwd = QDir::currentPath();
        qputenv("AKCENTUM_PROGRAM_DIR", m_dir.path().toUtf8());
        // The settings and the recent list go to the user's configuration folder: a
        // temporary one, never the real home's.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QDir::setCurrent(m_dir.path());
        // The program folder holds the default dictionary, as an installed one does.
        QFile::copy(QStringLiteral(AKC_BIN_DIR "/all_omographs.hmg"),
                    m_dir.filePath(QStringLiteral("all_omographs.hmg")));
    }
    ~WindowFixture() {
        m_forms.reset();
        dropPendingModalAnswers();
        QDir::setCurrent(m_oldCwd);
    }

    MainWindow* start(bool show = true) {
        m_forms = std::make_unique<akc::gui::ApplicationForms>();
        m_forms->create();
        MainWindow* w = m_forms->mainWindow;
        if (show) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                qWarning("main window not active");
        }
        return w;
    }
    // Closes with "Да" and destroys, as the end of a run does; changes not saved
    // are dropped ("Нет" to the question whether to save them).
    void finish() {
        if (!m_forms)
            return;
        QTimer answers;
        QObject::connect(&answers, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QAbstractButton* b =
                box->button(box->button(QMessageBox::Cancel) ? QMessageBox::No : QMessageBox::Yes);
            (b ? b : box->buttons().value(0))->click();
        });
        answers.start(10);
        m_forms->mainWindow->close();
        m_forms.reset();
    }
    MainWindow* form() const { return m_forms ? m_forms->mainWindow : nullptr; }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file of the program's configuration folder (settings, recent list).
    QString config(const QString& name) const {
        return m_config.filePath(QStringLiteral("akcentum/") + name);
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path(name);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    QString m_oldCwd;
    std::unique_ptr<akc::gui::ApplicationForms> m_forms;
};

// Waits until the window's long command (run on a worker) has ended: its stop
// button is hidden again.
inline void waitForWork(const QWidget* window) {
    const QWidget* stop = ui<QWidget>(window, "StopWorkButton");
    QTRY_VERIFY_WITH_TIMEOUT(!stop->isVisibleTo(window), 120000);
}

// Sends text to the focused widget one character at a time (keyClicks aborts on Cyrillic).
inline void typeText(QWidget* w, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace akc::test
