#pragma once
// The one synthesis callback of the process. The thread that calls espeak_Synth sets
// the current target; without one the samples are dropped.
#include <espeak-ng/speak_lib.h>

#include <cstdint>

namespace akc::speech {

class SynthTarget {
public:
    virtual ~SynthTarget() = default;
    // The samples of a text, in order, with the events that fall among them;
    // false stops the synthesis.
    virtual bool take(const std::int16_t* samples, int count, const espeak_EVENT* events) = 0;
};

void setSynthTarget(SynthTarget* target); // for the calling thread
int synthCallback(short* wav, int count, espeak_EVENT* events);

} // namespace akc::speech
