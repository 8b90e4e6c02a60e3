/*
 * Starts espeak-ng once, on the first instance() call, and keeps its voice list, output format and
 * current voice for the rest of the process. The constructor runs in a fixed order: path,
 * initialisation, synchronous output, callback, voices, two warm-up calls, and only then is
 * m_ready set. A failed step leaves its reason in m_error and m_ready false. Methods ending in
 * Locked expect the caller to hold m_mutex, while phonemesOf takes it itself.
 */
#include "core/speech/espeak_library.h"

#include "core/speech/synth_callback.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <cstring>

namespace akc::speech {
namespace {

constexpr int kBufferMs = 100;

// Each step skips the priority byte, the name and its 0: four bytes for "ru". The test of p[3]
// takes "ru" and "ru-..." but not a longer code that merely begins with these letters.
bool isRussian(const espeak_VOICE* v) {
    // languages: a priority byte, a language name, its 0, ... ended by an empty name
    for (const char* p = v->languages; p && *p; p += std::strlen(p + 1) + 2)
        if (std::strncmp(p + 1, "ru", 2) == 0 && (p[3] == 0 || p[3] == '-'))
            return true;
    return false;
}

std::string languageOf(const espeak_VOICE* v) {
    return v->languages && *v->languages ? v->languages + 1 : "";
}

} // namespace

static_assert(kSynthFlags == (espeakCHARS_UTF8 | espeakSSML | espeakPHONEMES));

EspeakLibrary& EspeakLibrary::instance() {
    static EspeakLibrary lib;
    return lib;
}

EspeakLibrary::EspeakLibrary() {
    std::lock_guard lock(m_mutex);
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status != ENS_OK) {
        char text[512] = "";
        espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
        m_error = text;
        espeak_ng_ClearErrorContext(&context);
        return;
    }
    status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBufferMs, nullptr);
    if (status != ENS_OK) {
        char text[512] = "";
        espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
        m_error = text;
        return;
    }
    espeak_SetSynthCallback(synthCallback);
    m_format.sampleRate = espeak_ng_GetSampleRate();

    std::vector<VoiceInfo> variants;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v)
        if (isRussian(*v))
            m_voices.push_back({languageOf(*v), (*v)->name});
    espeak_VOICE filter{};
    filter.languages = "variant";
    for (const espeak_VOICE** v = espeak_ListVoices(&filter); v && *v; ++v) {
        // An identifier such as "!v/f2" is cut to "f2", which gives the voice id "ru+f2".
        std::string id = (*v)->identifier;
        if (auto slash = id.rfind('/'); slash != std::string::npos)
            id = id.substr(slash + 1);
        variants.push_back({"ru+" + id, std::string("Russian + ") + (*v)->name});
    }
    if (m_voices.empty() || !selectVoiceLocked("ru")) {
        m_voices.clear();
        m_error = "нет русского голоса";
        return;
    }
    m_voices.insert(m_voices.end(), variants.begin(), variants.end());
    // Phoneme lookups take over the input options of the last synthesis ([[ ]] read as
    // phonemes); and the first lookup after start-up sometimes gives a wrong first phoneme.
    espeak_Synth(" ", 2, 0, POS_CHARACTER, 0, kSynthFlags, nullptr, nullptr);
    textToPhonemesLocked("слово");
    m_ready = true;
}

std::string EspeakLibrary::textToPhonemesLocked(const std::string& word) {
    return toPhonemesLocked(word, espeakCHARS_UTF8);
}

bool EspeakLibrary::selectVoiceLocked(const std::string& id) {
    // Loading a voice reads its files: only on a change.
    if (id == m_loadedVoice)
        return true;
    if (espeak_SetVoiceByName(id.c_str()) != EE_OK)
        return false;
    // Recorded only after espeak accepts the voice, so a refused id is tried again next time.
    m_loadedVoice = id;
    return true;
}

std::string EspeakLibrary::toPhonemesLocked(const std::string& text, int textMode) {
    if (m_loadedVoice.empty())
        selectVoiceLocked("ru"); // every voice offered reads Russian
    const void* p = text.c_str();
    std::string out;
    while (p) {
        // Each call reads one clause and moves p past it, setting p to null at the end of the
        // text; the separator character sits in the mode from bit 8 up.
        const char* r = espeak_TextToPhonemes(&p, textMode, '|' << 8);
        if (!r)
            break;
        if (!out.empty() && *r)
            out += ' ';
        out += r;
    }
    return out;
}

// The mutex is not recursive: calling this with it already held would deadlock.
std::string EspeakLibrary::phonemesOf(const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (!m_ready)
        return {};
    return toPhonemesLocked(text, espeakCHARS_UTF8 | espeakPHONEMES);
}

int EspeakLibrary::wordsPerMinute(int rate) {
    // espeak's range is 80...450 words a minute around its normal 175.
    if (rate < kMinRate)
        rate = kMinRate;
    if (rate > kMaxRate)
        rate = kMaxRate;
    // Rate -5 gives 175 - 5 * 95 / 10 = 128 and rate 5 gives 175 + 5 * 275 / 10 = 312. The product
    // comes first because 5 / 10 is 0 in integers.
    if (rate < 0)
        return espeakRATE_NORMAL + rate * (espeakRATE_NORMAL - espeakRATE_MINIMUM) / 10;
    return espeakRATE_NORMAL + rate * (espeakRATE_MAXIMUM - espeakRATE_NORMAL) / 10;
}

} // namespace akc::speech
