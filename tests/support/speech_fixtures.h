#pragma once
// What the speech tests share: one synthesiser and one loaded MP3 library for the whole
// test program, a progress that logs and stops on cue, and a folder's file names.
#include "audio_fixtures.h"
#include "core/speech/espeak_engine.h"
#include "core/text/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace akc::speech::test {

inline EspeakEngine& engine() {
    static EspeakEngine e(EspeakEngine::Options{false});
    return e;
}

// The status texts; Stop after stopAfterSteps lines were spoken.
struct StatusLog : Progress {
    std::vector<std::string> texts;
    int stopAfterSteps = -1;
    int steps = 0;
    void status(const std::string& t) override { texts.push_back(t); }
    void step() override { ++steps; }
    bool cancelled() const override { return stopAfterSteps >= 0 && steps >= stopAfterSteps; }
};

inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace akc::speech::test
