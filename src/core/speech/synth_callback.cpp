/*
 * Passes each block of samples to the target set on the current thread; targets of other threads
 * stay separate.
 */
#include "core/speech/synth_callback.h"

namespace akc::speech {
namespace {
thread_local SynthTarget* t_target = nullptr;
}

void setSynthTarget(SynthTarget* target) {
    t_target = target;
}

int synthCallback(short* wav, int count, espeak_EVENT* events) {
    if (!t_target)
        return 0;
    // espeak-ng reads 0 as continue and 1 as stop. A null wav reaches the target with count 0.
    return t_target->take(wav, wav ? count : 0, events) ? 0 : 1;
}

} // namespace akc::speech
