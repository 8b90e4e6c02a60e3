#include "core/audio/audio_file_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace akc;
using namespace akc::speech;

// The positions are what the settings file stores and the list shows: they stay.
TEST(AudioFileFormat, PositionsExtensionsAndTheListAgree) {
    const auto& formats = audioFileFormats();
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].format, AudioFileFormat::Wav);
    EXPECT_EQ(formats[1].format, AudioFileFormat::Mp3);
    EXPECT_EQ(formats[2].format, AudioFileFormat::M4b);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const AudioFileFormatInfo& f = formats[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(&formatInfo(f.format), &f);
        EXPECT_EQ(audioFileFormatAt(static_cast<int>(i)), f.format);
        EXPECT_EQ(audioFileFormatOf(std::string("папка/Книга") + f.extension), f.format);
        std::string upper = f.extension;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(audioFileFormatOf("КНИГА" + upper), f.format);
    }
}

TEST(AudioFileFormat, AnythingElseIsAWavOrTheNearestPosition) {
    struct Case {
        const char* path;
        AudioFileFormat format;
    } cases[] = {{"книга.txt", AudioFileFormat::Wav},
                 {"книга", AudioFileFormat::Wav},
                 {"книга.mp3.txt", AudioFileFormat::Wav},
                 {"папка.m4b/книга", AudioFileFormat::Wav},
                 {"книга.txt.mp3", AudioFileFormat::Mp3}};
    for (const Case& c : cases)
        EXPECT_EQ(audioFileFormatOf(c.path), c.format) << c.path;
    // -1: a file written when nothing was chosen; past the end: a list that was longer.
    EXPECT_EQ(audioFileFormatAt(-1), AudioFileFormat::Wav);
    EXPECT_EQ(audioFileFormatAt(99), AudioFileFormat::M4b);
}

// The factory: MP3 only with a loaded library; the others always.
TEST(AudioFileFormat, EncodersAreMadeForEveryFormatThatCanBe) {
    for (const AudioFileFormatInfo& f : audioFileFormats()) {
        SCOPED_TRACE(f.name);
        const auto encoder = makeEncoder(f.format, EncoderChoice{});
        EXPECT_EQ(encoder == nullptr, f.needsLame);
    }
}
