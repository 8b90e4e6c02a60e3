// voices, say: the speech engine without a window.
#include "cli/arg_parser.h"
#include "cli/command.h"

#include "core/speech/espeak_engine.h"
#include "core/speech/wav_writer.h"
#include "core/text/error.h"
#include "core/text/fileio.h"

#include <iostream>
#include <iterator>

namespace akc::cli {
namespace {

using namespace akc::speech;

void requireVoices(const EspeakEngine& engine) {
    if (engine.GetVoices().empty())
        throw UserError("Найдено Sapi Voices - 0 (espeak-ng: " +
                        (engine.initError().empty() ? std::string("нет голосов") : engine.initError()) + ")");
}

int runVoices(const Args& args) {
    auto parsed = parseArgs("voices", args, {}, 0);
    if (!parsed)
        return kUsage;
    EspeakEngine engine(EspeakEngine::Options{false});
    requireVoices(engine);
    std::string out;
    for (const auto& v : engine.GetVoices())
        out += v.id + "\t" + v.description + "\n";
    std::cout << out;
    return kOk;
}

int runSay(const Args& args) {
    const std::string cmd = "say";
    auto parsed = parseArgs(cmd, args, {{"-o", "имя файла"}, {"--voice", "голос"}, {"--rate", "число"}});
    if (!parsed)
        return kUsage;
    const std::string out = parsed->value("-o");
    if (out.empty())
        return usageError(cmd, "нужен -o ВЫХОД.wav");
    int rate = 0;
    const std::string rateText = parsed->value("--rate", "0");
    try {
        std::size_t used = 0;
        rate = std::stoi(rateText, &used);
        if (used != rateText.size() || rate < kMinRate || rate > kMaxRate)
            throw std::invalid_argument(rateText);
    } catch (const std::exception&) {
        return usageError(cmd, "--rate: целое число от -10 до 10");
    }
    const std::string file = parsed->positionals[0];
    std::string text;
    if (file == "-")
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    else
        text = readWholeFile(file);

    EspeakEngine engine(EspeakEngine::Options{false});
    requireVoices(engine);
    const std::string voice = parsed->value("--voice", "ru");
    if (!engine.setVoice(voice))
        throw UserError("Голос \"" + voice + "\" не найден (список: akcentum-cli voices)");
    engine.setRate(rate);
    auto sink = std::make_shared<WavFileSink>(out);
    engine.setAudioOutputStream(sink);
    engine.Speak(text, SpeakFlags::IsXML);
    engine.setAudioOutputStream(nullptr);
    sink->close(engine.audioFormat());
    std::cout << out << "\n";
    return kOk;
}

Register voices{Command{"voices", "голоса синтезатора речи",
                        "Использование: akcentum-cli voices\n\n"
                        "Выводит голоса синтезатора речи (espeak-ng), по голосу в строке:\n"
                        "имя для --voice, табуляция, название голоса.\n",
                        runVoices}};

Register say{
    Command{"say", "озвучить текст в файл WAV",
            "Использование: akcentum-cli say (ФАЙЛ|-) [--voice ГОЛОС] [--rate N] -o ВЫХОД.wav\n\n"
            "Читает текст в UTF-8 (из файла или, если вместо имени \"-\", со стандартного входа)\n"
            "и озвучивает его в файл WAV так же, как чтение вслух в программе: разметка\n"
            "<silence msec=\"N\"/> и <phoneme ph=\"...\"/> понимается, слова со знаком ударения\n"
            "(U+0301) произносятся с ударением на отмеченной гласной. Выводит имя записанного файла.\n\n"
            "  --voice ГОЛОС  голос из списка akcentum-cli voices (по умолчанию ru)\n"
            "  --rate N       скорость чтения от -10 до 10 (по умолчанию 0)\n"
            "  -o ВЫХОД.wav   файл WAV (PCM, 16 бит, моно)\n",
            runSay}};

} // namespace
} // namespace akc::cli
