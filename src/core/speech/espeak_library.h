#pragma once
// libespeak-ng is one instance per process with global state: it is started once,
// and every call into it holds mutex().
#include "core/speech/engine.h"

#include <mutex>
#include <string>
#include <vector>

namespace akc::speech {

// How every text goes to espeak_Synth: UTF-8, SSML, [[ ]] phoneme input.
constexpr int kSynthFlags = 0x01 | 0x10 | 0x100; // espeakCHARS_UTF8 | espeakSSML | espeakPHONEMES

class EspeakLibrary {
public:
    static EspeakLibrary& instance();

    bool ready() const { return m_ready; }
    // Why it did not start (no voice data installed, ...); empty when ready.
    const std::string& error() const { return m_error; }
    AudioFormat format() const { return m_format; }
    // The Russian voices, then the Russian voice with each variant.
    const std::vector<VoiceInfo>& voices() const { return m_voices; }
    std::mutex& mutex() { return m_mutex; }

    // With mutex() held: the phonemes of a plain word ("z|a|m|'o|k") read with the
    // Russian voice.
    std::string textToPhonemesLocked(const std::string& word);
    // With mutex() held: makes the voice current; false when espeak-ng refuses it.
    bool selectVoiceLocked(const std::string& id);
    // Takes mutex(): the phonemes the Russian voice reads for a text that may hold
    // [[ ]] phoneme input.
    std::string phonemesOf(const std::string& text);

    static int wordsPerMinute(int rate);

private:
    EspeakLibrary();
    std::string toPhonemesLocked(const std::string& text, int textMode);
    std::mutex m_mutex;
    bool m_ready = false;
    std::string m_error;
    AudioFormat m_format;
    std::vector<VoiceInfo> m_voices;
    std::string m_loadedVoice;
};

} // namespace akc::speech
