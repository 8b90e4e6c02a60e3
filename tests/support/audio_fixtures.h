#pragma once
// What the audio tests share: one loaded MP3 library for the whole test program.
#include "core/audio/lame_layer.h"

#include <gtest/gtest.h>

namespace akc::speech::test {

inline LameLibrary& lame() {
    static LameLibrary lib;
    if (!lib.loaded()) {
        EXPECT_EQ(lib.load(), LameLibrary::LoadResult::Loaded) << lib.loaderError();
    }
    return lib;
}

} // namespace akc::speech::test
