// voices, say: the speech engine without a window.
#include "cli/arg_parser.h"
#include "cli/command.h"

#include "cli/homographs_cli.h"
#include "cli/terminal_progress.h"
#include "core/document/document.h"
#include "core/settings/program_files.h"
#include "core/settings/recording_settings.h"
#include "core/settings/settings_store.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/recording.h"
#include "core/speech/recording_parts.h"
#include "core/speech/wav_writer.h"
#include "core/text/error.h"
#include "core/text/fileio.h"

#include <iostream>
#include <iterator>
#include <optional>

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

// --rate: -10..10; nullopt (after the usage message) when it is not one.
std::optional<int> rateOf(const std::string& cmd, const ParsedArgs& parsed) {
    const std::string rateText = parsed.value("--rate", "0");
    try {
        std::size_t used = 0;
        const int rate = std::stoi(rateText, &used);
        if (used == rateText.size() && rate >= kMinRate && rate <= kMaxRate)
            return rate;
    } catch (const std::exception&) {
    }
    usageError(cmd, "--rate: целое число от -10 до 10");
    return std::nullopt;
}

// -o is given and --rate is -10..10 (the rate); nullopt after the usage message otherwise.
std::optional<int> outputAndRateOk(const std::string& cmd, const ParsedArgs& parsed) {
    if (parsed.value("-o").empty()) {
        usageError(cmd, "нужен -o ВЫХОД.wav");
        return std::nullopt;
    }
    return rateOf(cmd, parsed);
}

// The engine with the voice of --voice (default "ru") and the rate; writes to files only.
void setUpEngine(EspeakEngine& engine, const ParsedArgs& parsed, int rate) {
    requireVoices(engine);
    const std::string voice = parsed.value("--voice", "ru");
    if (!engine.setVoice(voice))
        throw UserError("Голос \"" + voice + "\" не найден (список: akcentum-cli voices)");
    engine.setRate(rate);
}

void printNotice(const std::string& notice) {
    if (!notice.empty())
        std::cerr << notice << "\n";
}

int runSay(const Args& args) {
    const std::string cmd = "say";
    auto parsed = parseArgs(cmd, args, {{"-o", "имя файла"}, {"--voice", "голос"}, {"--rate", "число"}});
    if (!parsed)
        return kUsage;
    const std::string out = parsed->value("-o");
    const auto rate = outputAndRateOk(cmd, *parsed);
    if (!rate)
        return kUsage;
    const std::string file = parsed->positionals[0];
    if (file != "-")
        refuseOutputOverInput(out, {file});
    std::string text;
    if (file == "-")
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    else
        text = readWholeFile(file);
    // The synthesiser's text ends at a NUL: such a file is refused as record refuses it.
    refuseBinaryText(text, file == "-" ? "(стандартный вход)" : file);

    EspeakEngine engine(EspeakEngine::Options{false});
    setUpEngine(engine, *parsed, *rate);
    auto sink = std::make_shared<WavFileSink>(out);
    engine.setAudioOutputStream(sink);
    engine.Speak(text, SpeakFlags::IsXML);
    engine.setAudioOutputStream(nullptr);
    sink->close(engine.audioFormat());
    printNotice(engine.takeNotice());
    std::cout << out << "\n";
    return kOk;
}

int runRecord(const Args& args) {
    const std::string cmd = "record";
    auto parsed = parseArgs(cmd, args,
                            {{"-o", "имя файла"},
                             {"--voice", "голос"},
                             {"--rate", "число"},
                             {"--split", "минуты"},
                             {"--mp3", ""},
                             {"--mp3-settings", "имя файла"}});
    if (!parsed)
        return kUsage;
    const std::string out = parsed->value("-o");
    const auto rate = outputAndRateOk(cmd, *parsed);
    if (!rate)
        return kUsage;
    int minutes = 0;
    if (parsed->has("--split")) {
        const std::string m = parsed->value("--split");
        std::size_t used = 0;
        try {
            minutes = std::stoi(m, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != m.size() || minutes < 5 || minutes > 60)
            return usageError(cmd, "--split: целое число минут от 5 до 60");
    }
    if (parsed->has("--mp3-settings") && !parsed->has("--mp3"))
        return usageError(cmd, "--mp3-settings имеет смысл только с --mp3");

    // The settings: the named file, else the program's own.
    SettingsStore store;
    const std::string settingsFile = parsed->has("--mp3-settings")
                                         ? parsed->value("--mp3-settings")
                                         : settingsFilePath(programFolder(), "akcentum");
    if (!store.loadFromFile(settingsFile) && parsed->has("--mp3-settings"))
        throw UserError("Не удалось прочитать файл настроек " + settingsFile);
    const StoredRecordingSettings stored = readRecordingSettings(store);

    RecordingOptions options;
    options.pauseMs = stored.pauseMs;
    options.partLimit = recordingPartLimit(minutes > 0, minutes);
    options.mp3 = parsed->has("--mp3");
    LameLibrary lame;
    if (options.mp3) {
        if (parsed->has("--mp3-settings") && !stored.useMp3)
            throw UserError("Включите в настройках \"Использовать настройки MP3.\"");
        if (lame.load() != LameLibrary::LoadResult::Loaded)
            throw UserError("Невозможно загрузить " + std::string(LameLibraryName));
        options.encoderConfig = BuildEncoderConfig(stored.mp3);
    }

    refuseOutputOverInput(out, {parsed->positionals[0]});
    const Lines lines = openDocument(parsed->positionals[0]).viewLines;
    if (!hasTextToRecord(lines))
        throw UserError(kNothingToRecord);
    EspeakEngine engine(EspeakEngine::Options{false});
    setUpEngine(engine, *parsed, *rate);
    TerminalProgress progress;
    Recorder recorder(engine, &lame, progress);
    std::string conversionErrors;
    const RecordingResult r =
        minutes > 0 ? recorder.SpliteFileWithBookList(
                          lines, out, options, [&](const std::string& e) { conversionErrors += e + "\n"; })
                    : recorder.recordWhole(joinLines(lines), out, options);
    printNotice(recorder.notice());
    std::string list;
    for (const auto& f : r.files)
        list += f + "\n";
    std::cout << list;
    if (!conversionErrors.empty() || (options.mp3 && r.LastEncodeResult != 0))
        throw UserError("Ошибка кодирования MP3: файлы WAV сохранены. " + conversionErrors);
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

Register record{
    Command{"record", "записать документ в аудиофайлы WAV/MP3",
            "Использование: akcentum-cli record ФАЙЛ -o ВЫХОД.wav [--voice ГОЛОС] [--rate N] [--split МИН]\n"
            "                                  [--mp3 [--mp3-settings НАСТРОЙКИ.xml]]\n\n"
            "Открывает документ, как программа, и записывает его целиком, как команда \"Аудиофайл\",\n"
            "без вопросов: пауза перед абзацами (из настроек программы, по умолчанию 500 мс),\n"
            "ударения по знаку U+0301. Выводит имена записанных файлов.\n\n"
            "  --voice ГОЛОС     голос из списка akcentum-cli voices (по умолчанию ru)\n"
            "  --rate N          скорость чтения от -10 до 10 (по умолчанию 0)\n"
            "  --split МИН       разделить на части примерно по МИН минут (5-60): ВЫХОД_001.wav, ...\n"
            "  --mp3             преобразовать в MP3 (нужна библиотека libmp3lame.so.0); WAV удаляется\n"
            "  --mp3-settings F  файл настроек программы, чья страница \"WAV MP3\" задаёт параметры MP3\n"
            "                    (иначе параметры по умолчанию)\n",
            runRecord}};

} // namespace
} // namespace akc::cli
