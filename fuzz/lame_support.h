#pragma once
// The encoder library for the targets that reach it: loaded once, for the whole run;
// null when the machine has none (the target then fuzzes what comes before it).
#include "core/audio/lame_layer.h"

#include <cstdio>

namespace akc::fuzz {

inline speech::LameLibrary* loadedLame() {
    static speech::LameLibrary* library = [] {
        auto* l = new speech::LameLibrary;
        if (l->load() != speech::LameLibrary::LoadResult::Loaded)
            std::fprintf(stderr, "libmp3lame not loaded: the encoder is not fuzzed\n");
        return l;
    }();
    return library->loaded() ? library : nullptr;
}

} // namespace akc::fuzz
