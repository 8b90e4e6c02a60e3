// Opening a book in the window, as the user does: the core's opening, then the document
// model and the text view filled with it (the view's layout included), on the offscreen
// platform. The goal: the largest corpus book opens in under a second.
#include "mainwindow/app_forms.h"
#include "mainwindow/main_window.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const QString kBook = QStringLiteral(AKC_SHARED_DIR "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt");

akc::gui::MainWindow* g_window = nullptr;
int g_boxesClosed = 0;

void BM_OpenInWindow(benchmark::State& state) {
    g_boxesClosed = 0;
    for (auto _ : state) {
        g_window->FilePrepare(kBook);
        QApplication::processEvents(); // the view lays the text out
    }
    // A box would be measured as the time it stays open, not the opening.
    if (g_boxesClosed > 0)
        state.SkipWithError("a message box came up while the book opened");
}
BENCHMARK(BM_OpenInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("AKCENTUM_PROGRAM_DIR", dir.path().toUtf8());
    QDir::setCurrent(dir.path());
    QFile::copy(QStringLiteral(AKC_DICTIONARY), dir.filePath(QStringLiteral("all_omographs.hmg")));
    QApplication app(argc, argv);
    akc::gui::ApplicationForms forms;
    forms.create();
    g_window = forms.mainWindow;
    // The notices a first start shows (no sound device here) are closed as they come;
    // one while measuring fails the run.
    QTimer notices;
    QObject::connect(&notices, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            ++g_boxesClosed;
        }
    });
    notices.start(50);
    g_window->show();
    QEventLoop settle; // what the first start shows comes and goes before the measuring
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms.destroy();
    return 0;
}
