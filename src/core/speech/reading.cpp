#include "core/speech/reading.h"

namespace akc::speech {

void ReadText(Engine& engine, std::string_view text, bool xml) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.empty())
        return;
    engine.Speak(text, xml ? SpeakFlags::Async | SpeakFlags::PurgeBeforeSpeak | SpeakFlags::IsXML
                           : SpeakFlags::Async);
}

} // namespace akc::speech
