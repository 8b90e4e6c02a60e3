#pragma once
// Handing a text to the engine the way reading and recording do.
#include "core/speech/engine.h"

#include <string_view>

namespace akc::speech {

// An empty text does nothing; a leading UTF-8 byte-order mark is dropped. Spoken at
// once (asynchronously); with xml, what is queued is purged first and the markup read.
void ReadText(Engine& engine, std::string_view text, bool xml);

} // namespace akc::speech
