// The speech helper a recording starts once per core: one espeak-ng engine (the library
// keeps global state, so several engines need several processes) answering the
// recording's pieces over its standard input and output. It ends when its input does,
// so a recording that dies leaves no helper behind once the piece in hand is done.
#include "core/recording/parallel_synthesis.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string voice = "ru";
    int rate = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--voice")
            voice = argv[i + 1];
        else if (name == "--rate")
            rate = std::atoi(argv[i + 1]);
    }
    if (isatty(0)) {
        std::fprintf(stderr, "Эту программу запускает Акцентум при записи аудиофайлов.\n");
        return 2;
    }
    return akc::speech::runSpeechWorker(0, 1, voice, rate);
}
