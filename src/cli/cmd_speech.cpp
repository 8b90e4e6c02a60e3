// voices, say: the speech engine without a window.
#include "cli/arg_parser.h"
#include "cli/command.h"

#include "cli/homographs_cli.h"
#include "cli/record_options.h"
#include "cli/terminal_progress.h"
#include "core/audio/wav_writer.h"
#include "core/document/document.h"
#include "core/process/child_process.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "core/settings/command_voices.h"
#include "core/settings/program_files.h"
#include "core/settings/program_options.h"
#include "core/settings/settings_store.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/textprep/book_chapters.h"
#include "core/voices/engine_factory.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>

namespace akc::cli {
namespace {

using namespace akc::speech;
using process::splitCommandLine;

// Turns an empty voice list into a UserError that carries the engine's own start-up message when
// there is one. It is called where espeak-ng has to supply the voice, not for a command voice,
// which can work without it.
void requireVoices(const Engine& engine) {
    if (engine.GetVoices().empty())
        throw UserError("Найдено Sapi Voices - 0 (espeak-ng: " +
                        (engine.initError().empty() ? std::string("нет голосов") : engine.initError()) + ")");
}

// The command voices of --settings FILE, else of the program's settings file.
std::vector<CommandVoice> commandVoicesOf(const ParsedArgs& parsed) {
    SettingsStore store;
    const std::string file =
        parsed.has("--settings") ? parsed.value("--settings") : settingsFilePath(programFolder(), "akcentum");
    // A file named by the user must be readable, but the program's own settings file may be
    // absent: then the store goes on to readCommandVoices as it is, with no error.
    if (!store.loadFromFile(file) && parsed.has("--settings"))
        throw UserError("Не удалось прочитать файл настроек " + file);
    return readCommandVoices(store);
}

// Lists two kinds of voices in one format, name, tab, description, with the engine's own first and
// the command voices after them. Its argument count is 0, so a stray word is a usage error.
int runVoices(const Args& args) {
    auto parsed = parseArgs("voices", args, {{"--settings", "имя файла"}}, 0);
    if (!parsed)
        return kUsage;
    const std::vector<CommandVoice> commands = commandVoicesOf(*parsed);
    const auto engine = makeEngine(kEspeakEngineName, EngineOptions{false, {}});
    // Missing espeak-ng voices are an error only when there are no command voices either;
    // otherwise the list shows what can be used.
    if (commands.empty())
        requireVoices(*engine);
    std::string out;
    for (const auto& v : engine->GetVoices())
        out += v.id + "\t" + v.description + "\n";
    // A command voice has no separate id: its name is what --voice takes, so it fills the first
    // column and opens the second.
    for (const auto& v : commands)
        out += v.name + "\t" + v.name + " (программа: " + v.command + ")\n";
    std::cout << out;
    return kOk;
}

// --rate: -10..10; nullopt (after the usage message) when it is not one.
std::optional<int> rateOf(const std::string& cmd, const ParsedArgs& parsed) {
    const std::string rateText = parsed.value("--rate", "0");
    try {
        std::size_t used = 0;
        // std::stoi stops at the first character that is not part of the number, so `used` is
        // compared with the whole length: "5x" gives 5 with used = 1 against a size of 2 and is
        // refused. Text without a number and a value too large for int throw, and the catch lets
        // them fall through to the usage message. parseCount would not do here, since it takes no
        // negative values.
        const int rate = std::stoi(rateText, &used);
        if (used == rateText.size() && rate >= kMinRate && rate <= kMaxRate)
            return rate;
    } catch (const std::exception&) {
    }
    // The code returned by usageError is dropped; the caller sees nullopt and returns kUsage
    // itself, without printing a second message.
    usageError(cmd, "--rate: целое число от -10 до 10");
    return std::nullopt;
}

// -o is given and --rate is -10..10 (the rate); nullopt after the usage message otherwise.
std::optional<int> outputAndRateOk(const std::string& cmd, const ParsedArgs& parsed) {
    // An empty name counts as a missing one. It is tested before the rate, so a call with both
    // mistakes gets one message, about -o.
    if (parsed.value("-o").empty()) {
        usageError(cmd, "нужен -o ВЫХОД.wav");
        return std::nullopt;
    }
    return rateOf(cmd, parsed);
}

// A number within [low, high] from an option; nullopt after the usage message.
std::optional<int> numberOption(const std::string& cmd, const ParsedArgs& parsed, const std::string& option,
                                int low, int high) {
    // Callers ask has() first, so an absent option does not reach this point. The bounds are
    // inclusive: with 1 and 86400 both ends are accepted.
    const auto n = parseCount(parsed.value(option));
    if (!n || *n < low || *n > high) {
        usageError(cmd, option + ": целое число от " + std::to_string(low) + " до " + std::to_string(high));
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// The voice of --command (with --stdin-pcm, --stress, --timeout); nullopt after the usage
// message when an option is wrong.
std::optional<CommandVoice> commandOption(const std::string& cmd, const ParsedArgs& parsed) {
    // Starts from the defaults of CommandVoice; an option that is not given leaves its field at
    // that default.
    CommandVoice v;
    v.command = parsed.value("--command");
    const std::vector<std::string> args = splitCommandLine(v.command);
    // The file name of the program serves as the voice's name: a command starting with
    // "/usr/bin/espeak-ng" gives "espeak-ng". A command that splits into no words gets a fixed
    // name, so args[0] is not touched; whether such a command may run is left to the check at the
    // end.
    v.name = args.empty() ? "команда" : std::filesystem::path(args[0]).filename().string();
    if (parsed.has("--stdin-pcm")) {
        // On a bad number the message has already been printed by numberOption, so only nullopt is
        // passed on.
        const auto rate = numberOption(cmd, parsed, "--stdin-pcm", 8000, 192000);
        if (!rate)
            return std::nullopt;
        v.pcmRate = *rate;
    }
    if (parsed.has("--stress")) {
        const auto style = stressStyleFromName(parsed.value("--stress"));
        if (!style) {
            usageError(cmd, "--stress: acute, plus, none или espeak");
            return std::nullopt;
        }
        v.stress = *style;
    }
    if (parsed.has("--timeout")) {
        const auto seconds = numberOption(cmd, parsed, "--timeout", 1, 86400);
        if (!seconds)
            return std::nullopt;
        v.timeoutSeconds = *seconds;
    }
    // Runs last because it judges the voice as a whole, with its options filled in. A refusal here
    // is a UserError and not a usage error, so it does not come back as nullopt.
    if (const std::string why = checkCommandVoice(v); !why.empty())
        throw UserError(why);
    return v;
}

// The engine of --command, or of --voice (a command voice of the settings, else one of
// espeak-ng's, default "ru"), at the rate; writes to files only. Null after a usage message.
std::unique_ptr<Engine> engineFor(const std::string& cmd, const ParsedArgs& parsed, int rate) {
    // There are two ways to fail. A wrong combination of options prints a usage message and
    // returns null, which the callers turn into kUsage; a voice that cannot be used throws
    // UserError.
    std::unique_ptr<Engine> engine;
    if (parsed.has("--command")) {
        if (parsed.has("--voice")) {
            usageError(cmd, "--voice и --command не задаются вместе");
            return nullptr;
        }
        const auto voice = commandOption(cmd, parsed);
        if (!voice)
            return nullptr;
        // The settings file is not consulted on this path: the voice is described fully by the
        // options, so the engine gets an empty list of command voices.
        engine = makeCommandEngine(*voice, EngineOptions{false, {}});
    } else {
        // These options describe a program given by --command. Without it they are refused rather
        // than silently ignored.
        for (const char* option : {"--stdin-pcm", "--stress", "--timeout"})
            if (parsed.has(option)) {
                usageError(cmd, std::string(option) + " задаётся только с --command");
                return nullptr;
            }
        const std::string voice = parsed.value("--voice", "ru");
        // The same options serve the search for the voice and the making of its engine, so both
        // know the same command voices.
        const EngineOptions options{false, commandVoicesOf(parsed)};
        // An empty name means that no engine offers the voice. The espeak-ng engine is made all
        // the same, so that the checks below can tell "no voices at all" from "no such voice" and
        // give the fitting message.
        const std::string name = engineOfVoice(availableVoices(options), voice);
        engine = makeEngine(name.empty() ? std::string(kEspeakEngineName) : name, options);
        // Skipped when another engine has the voice, so a command voice works on a machine where
        // espeak-ng has none.
        if (name.empty() || name == kEspeakEngineName)
            requireVoices(*engine);
        if (!engine->setVoice(voice))
            throw UserError("Голос \"" + voice + "\" не найден (список: akcentum-cli voices)");
    }
    // Both paths meet here, after the voice is settled, so one call sets the rate for either kind
    // of engine.
    engine->setRate(rate);
    return engine;
}

// Goes to stderr, which keeps stdout to the names of the files written.
void printNotice(const std::string& notice) {
    if (!notice.empty())
        std::cerr << notice << "\n";
}

// The output, the voice and its rate, as say and record take them; then `more`.
std::vector<OptionSpec> speechOptions(std::vector<OptionSpec> more) {
    // These options are declared once for say and record, because engineFor and outputAndRateOk
    // read them for both; an option added for one voice path then works in both commands.
    std::vector<OptionSpec> options{{"-o", "имя файла"},      {"--voice", "голос"},
                                    {"--rate", "число"},      {"--settings", "имя файла"},
                                    {"--command", "команда"}, {"--stdin-pcm", "частота"},
                                    {"--stress", "вид"},      {"--timeout", "секунды"}};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// Speaks one text into one WAV file. The checks of the output and the rate come before the input
// is read, the engine is made after it, and the output file comes last, so an unknown voice is
// reported before the sink exists.
int runSay(const Args& args) {
    const std::string cmd = "say";
    auto parsed = parseArgs(cmd, args, speechOptions({}));
    if (!parsed)
        return kUsage;
    const std::string out = parsed->value("-o");
    const auto rate = outputAndRateOk(cmd, *parsed);
    if (!rate)
        return kUsage;
    const std::string file = parsed->positionals[0];
    // Standard input has no file that the output could overwrite, so the check is left out for
    // "-".
    if (file != "-")
        refuseOutputOverInput(out, {file});
    std::string text;
    // istreambuf_iterator takes the raw characters up to the end of input; the formatted >> would
    // drop spaces and line breaks.
    if (file == "-")
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    else
        text = readWholeFile(file);
    // The synthesiser's text ends at a NUL: such a file is refused as record refuses it.
    refuseBinaryText(text, file == "-" ? "(стандартный вход)" : file);

    // Null means that engineFor has already printed the usage message.
    const auto made = engineFor(cmd, *parsed, *rate);
    if (!made)
        return kUsage;
    Engine& engine = *made;
    // Shared ownership: the engine is handed the sink while this function keeps its own pointer,
    // needed to close or discard the file after speaking.
    auto sink = std::make_shared<WavFileSink>(out);
    engine.setAudioOutputStream(sink);
    engine.Speak(text, SpeakFlags::IsXML);
    // Detached before the sink is closed or discarded, so the engine no longer has it as its
    // output when the file is finished.
    engine.setAudioOutputStream(nullptr);
    // A failure of synthesis is kept by the engine and fetched here, so this check must not be
    // dropped. The unfinished output is discarded before the throw, and close() is not reached.
    if (const std::string error = engine.takeError(); !error.empty()) {
        sink->discard();
        throw UserError(error);
    }
    // The sink needs the engine's audio format to finish the file; it is asked for after the
    // speaking, once the error check has passed.
    sink->close(engine.audioFormat());
    printNotice(engine.takeNotice());
    std::cout << out << "\n";
    return kOk;
}

// SIGINT and SIGTERM only set this; the recording reads it as the user's Stop, drops the
// file being written and ends with 128 + the signal's number.
volatile std::sig_atomic_t g_stopSignal = 0;

// Does nothing but store the number, because a handler may interrupt the program at almost any
// point, where printing or allocating memory is not allowed. The clean-up happens in normal code
// that later sees the flag.
extern "C" void onStopSignal(int signal) {
    g_stopSignal = signal;
}

// Joins the signal flag to the recording: the Recorder is given this as its progress and learns of
// a stop through cancelled(). Apart from that it behaves as the ordinary terminal progress,
// constructors included.
struct StoppableProgress : TerminalProgress {
    using TerminalProgress::TerminalProgress;
    bool cancelled() const override { return g_stopSignal != 0; }
};

// --jobs: 1 or more, at most kMaxSynthesisJobs (more is taken as that many); the machine's
// cores when not given; 0 (after the usage message) when bad.
int synthesisJobs(const std::string& cmd, const ParsedArgs& parsed) {
    // Without the option the number of cores is used, held to the same maximum as a typed number.
    if (!parsed.has("--jobs"))
        return std::min(machineCores(), kMaxSynthesisJobs);
    // parseCount accepts 0, so the lower bound is checked separately; that leaves 0 free to mean
    // "bad option" to the caller.
    const auto jobs = parseCount(parsed.value("--jobs"));
    if (!jobs || *jobs < 1) {
        usageError(cmd, "--jobs: число одновременно работающих голосов, от 1 (1 - без помощников)");
        return 0;
    }
    // A number above the maximum is lowered without a message, so the recording may use fewer
    // voices than were asked for.
    return std::min(*jobs, kMaxSynthesisJobs);
}

// Called by record just before the recording starts. Until then Ctrl-C keeps its usual effect and
// ends the process at once, which suits the stage where options and the document are still being
// read.
void catchStopSignals() {
    // The empty braces zero the flags. Without SA_RESTART a blocking call can return early on a
    // signal, and without SA_RESETHAND a second Ctrl-C again just sets the flag instead of killing
    // the process.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// --split: 5..60 minutes; 0 when not given; -1 (after the usage message) when bad.
std::string listed(const std::vector<std::string>& files) {
    // Each name ends with a line break, the last one too, and an empty list gives an empty string;
    // recordingEnd relies on both.
    std::string list;
    for (const auto& f : files)
        list += f + "\n";
    return list;
}

// The files written, what the user should know, and the exit code.
int recordingEnd(const RecordingResult& r, const std::string& conversionErrors, bool mp3) {
    // The finished files are printed and flushed first, so they are reported even when the run was
    // stopped or the code below throws.
    std::cout << listed(r.files) << std::flush;
    for (const auto& m : r.messages)
        std::cerr << m << "\n";
    // Tested before the conversion errors: after a stop the exit code tells of the signal, 128 + 2
    // = 130 for SIGINT and 128 + 15 = 143 for SIGTERM, whatever else went wrong.
    if (g_stopSignal != 0) {
        std::string stopped = "Запись прервана.";
        if (!r.notWritten.empty()) {
            stopped += " Не записаны: " + listed(r.notWritten);
            // Takes off the line break that listed() put after the last name, since the output
            // below adds its own. The list is known not to be empty here, so that character is
            // there.
            stopped.pop_back();
        }
        std::cerr << stopped << "\n";
        return 128 + g_stopSignal;
    }
    // Either sign of failure is enough: a message gathered by the callback, or, for MP3 only, a
    // nonzero result of the last encoding.
    if (!conversionErrors.empty() || (mp3 && r.LastEncodeResult != 0))
        throw UserError("Ошибка кодирования MP3: файлы WAV сохранены. " + conversionErrors);
    return kOk;
}

// Works in an order that matters: options first, then the settings, the document, the engine, the
// removal of earlier parts, and the recording last. A mistake found at one step leaves the later
// ones undone, so a bad option or an unknown voice does not cost the user the parts of a previous
// recording.
int runRecord(const Args& args) {
    const std::string cmd = "record";
    auto parsed = parseArgs(cmd, args,
                            speechOptions({{"--split", "минуты"},
                                           {"--chapters", ""},
                                           {"--title", "название"},
                                           {"--author", "автор"},
                                           {"--kbps", "кбит/с"},
                                           {"--mp3", ""},
                                           {"--mp3-settings", "имя файла"},
                                           {"--force", ""},
                                           {"--jobs", "число"},
                                           {"--quiet", ""}}));
    if (!parsed)
        return kUsage;
    const std::string out = parsed->value("-o");
    const auto rate = outputAndRateOk(cmd, *parsed);
    if (!rate)
        return kUsage;
    // A negative result means the usage message is out; 0 means that --split was not given and is
    // used as such further down.
    const int minutes = splitMinutes(cmd, *parsed);
    if (minutes < 0)
        return kUsage;
    const int jobs = synthesisJobs(cmd, *parsed);
    if (jobs == 0)
        return kUsage;
    // The format comes from the extension of the output name, and MP3 can be asked for by that
    // extension or by --mp3. `format` keeps describing the name as typed even when --mp3 changes
    // what is written.
    const AudioFileFormat format = audioFileFormatOf(out);
    const bool mp3 = parsed->has("--mp3") || format == AudioFileFormat::Mp3;
    if (parsed->has("--mp3-settings") && !mp3)
        return usageError(cmd, "--mp3-settings имеет смысл только с --mp3 или ВЫХОД.mp3");

    const ProgramOptions settings = recordingSettings(*parsed);

    RecordingOptions options;
    // Fills `options` through the reference; false means that the usage message has been printed.
    if (!audiobookOptions(cmd, *parsed, format, options))
        return kUsage;
    options.pauseMs = settings.paragraphPauseMs;
    options.partLimit = recordingPartLimit(minutes > 0, minutes);
    // Minutes of 0 leave splitting off; `split` and the part limit are both derived from the same
    // value and should change together.
    options.split = minutes > 0;
    // With --mp3 a .wav name gives the MP3 beside where the WAV would be.
    options.format = mp3 ? AudioFileFormat::Mp3 : format;
    options.jobs = jobs;
    // Declared outside the condition because the recorder gets its address in either case; it has
    // to outlive the recorder, which the order of declarations ensures.
    LameLibrary lame;
    if (mp3)
        options.encoderConfig = mp3Config(*parsed, settings.recording, lame);

    const std::string input = parsed->positionals[0];
    refuseOutputOverInput(out, {input});
    const OpenedDocument doc = openDocumentAndWarn(input);
    // A reference into `doc`, not a copy, so `doc` must live until the recording is over.
    const Lines& lines = doc.viewLines;
    // Checked before an engine is made or earlier parts are replaced, so an empty document changes
    // nothing on disk.
    if (!hasTextToRecord(lines))
        throw UserError(kNothingToRecord);
    // The details are taken from the book when there is one; plain text passes a null pointer and
    // leaves the input name and its lines to go by. The two options below must come after this
    // assignment, which would overwrite them.
    options.book = bookInfoFor(input, lines, doc.isBook() ? &doc.book : nullptr);
    if (parsed->has("--title"))
        options.book.metadata.title = parsed->value("--title");
    // Replaces the whole list of authors with the one given; the authors named in the book are not
    // kept beside it.
    if (parsed->has("--author"))
        options.book.metadata.authors = {parsed->value("--author")};
    // Made before the earlier parts are touched: if the voice is missing, the previous recording
    // stays where it is.
    const auto made = engineFor(cmd, *parsed, *rate);
    if (!made)
        return kUsage;
    // Needed when one recording gives several files. A shorter new recording would otherwise leave
    // old parts beside the new: 3 parts over an earlier 5 would keep numbers 004 and 005. Without
    // --force the command refuses instead of replacing.
    if (!formatInfo(format).wholeBook && (options.split || options.byChapters))
        replaceEarlierParts(out, options, parsed->has("--force"));
    Engine& engine = *made;
    StoppableProgress progress(parsed->has("--quiet"));
    catchStopSignals();
    // The recorder works with the engine, the library and the progress made above, so all three
    // are declared before it and are destroyed after it.
    Recorder recorder(engine, &lame, progress);
    std::string conversionErrors;
    RecordingResult r;
    try {
        // The callback collects the conversion errors, one on a line, for recordingEnd to report
        // together after the list of files.
        r = recorder.record(lines, out, options, [&](const std::string& e) { conversionErrors += e + "\n"; });
    } catch (const RecordingError& e) {
        // The parts completed before the failure are still listed on stdout, so the user knows
        // what is usable. The bare `throw` then passes on the same exception, with its type and
        // result intact.
        progress.end();
        std::cout << listed(e.result.files) << std::flush;
        throw;
    }
    // Ends the progress line before the notice and the messages go to the same stderr.
    progress.end();
    printNotice(recorder.notice());
    return recordingEnd(r, conversionErrors, mp3);
}

// The options of a command voice, in the help of say and record (initialised before them).
const std::string kCommandVoiceHelp =
    "\nГолос-программа (установленная программа синтеза речи, запускается без оболочки):\n"
    "  --settings F   файл настроек, чьи голоса-программы знает --voice (иначе файл программы)\n"
    "  --command \"КОМАНДА\"  программа и её аргументы; {text} - файл с текстом в UTF-8 (без него\n"
    "                 текст идёт на стандартный вход), {wav} - файл WAV, который она пишет (без него\n"
    "                 WAV читается из стандартного выхода), {rate} -10..10, {wpm} слов в минуту,\n"
    "                 {speed} и {length} - множитель скорости и обратный ему\n"
    "  --stdin-pcm ЧАСТОТА  одна долгая программа: по строке текста на вход, на выходе PCM 16 бит\n"
    "                 моно с этой частотой (заголовок WAV в начале пропускается)\n"
    "  --stress ВИД   ударение U+0301 для программы: acute (оставить), plus (+ перед гласной),\n"
    "                 none (убрать), espeak (фонемы [[...]] espeak-ng); по умолчанию acute\n"
    "  --timeout С    предел времени на короткий кусок текста (по умолчанию 60, растёт с длиной)\n"
    "Пример: --command \"espeak-ng -v ru -s {wpm} -z -w {wav} -f {text}\" --stress espeak\n";

Register voices{Command{"voices", "голоса синтезатора речи",
                        "Использование: akcentum-cli voices [--settings НАСТРОЙКИ.xml]\n\n"
                        "Выводит голоса синтезатора речи (espeak-ng), по голосу в строке:\n"
                        "имя для --voice, табуляция, название голоса; за ними голоса-программы\n"
                        "из файла настроек (--settings, иначе файл настроек программы).\n",
                        runVoices}};

// The help ends with the text on command voices that record shares, so a change to those options
// is described in one place.
Register say{
    Command{"say", "озвучить текст в файл WAV",
            "Использование: akcentum-cli say (ФАЙЛ|-) [--voice ГОЛОС [--settings F] | --command \"КОМАНДА\"\n"
            "                                [--stdin-pcm ЧАСТОТА] [--stress acute|plus|none|espeak]\n"
            "                                [--timeout С]] [--rate N] -o ВЫХОД.wav\n\n"
            "Читает текст в UTF-8 (из файла или, если вместо имени \"-\", со стандартного входа)\n"
            "и озвучивает его в файл WAV так же, как чтение вслух в программе: разметка\n"
            "<silence msec=\"N\"/> и <phoneme ph=\"...\"/> понимается, слова со знаком ударения\n"
            "(U+0301) произносятся с ударением на отмеченной гласной. Выводит имя записанного файла.\n\n"
            "  --voice ГОЛОС  голос из списка akcentum-cli voices (по умолчанию ru)\n"
            "  --rate N       скорость чтения от -10 до 10 (по умолчанию 0)\n"
            "  -o ВЫХОД.wav   файл WAV (PCM, 16 бит, моно)\n" +
                kCommandVoiceHelp,
            runSay}};

// The upper limit of --jobs is put into the help from kMaxSynthesisJobs, the constant that
// synthesisJobs applies, so the text follows when it changes. The other ranges and defaults are
// written out by hand and have to be kept in step with the checks.
Register record{Command{
    "record", "записать документ в аудиофайлы WAV/MP3 или в аудиокнигу M4B",
    "Использование: akcentum-cli record ФАЙЛ -o ВЫХОД.wav|ВЫХОД.mp3|ВЫХОД.m4b [--voice ГОЛОС] [--rate N]\n"
    "                                  [--settings F] [--command \"КОМАНДА\" [--stdin-pcm ЧАСТОТА]\n"
    "                                  [--stress ВИД] [--timeout С]]\n"
    "                                  [--split МИН | --chapters] [--title НАЗВАНИЕ] [--author АВТОР]\n"
    "                                  [--kbps N] [--mp3 [--mp3-settings НАСТРОЙКИ.xml]] [--force]\n"
    "                                  [--jobs N] [--quiet]\n\n"
    "Открывает документ, как программа, и записывает его целиком, как команда \"Аудиофайл\",\n"
    "без вопросов: пауза перед абзацами (из настроек программы, по умолчанию 500 мс),\n"
    "ударения по знаку U+0301. Формат задаётся расширением ВЫХОДА. Файл пишется под именем\n"
    "ИМЯ.part и получает своё имя только целиком; Ctrl-C или SIGTERM удаляют недописанный\n"
    "файл (код выхода 130 или 143). Выводит имена записанных файлов.\n\n"
    "  --voice ГОЛОС     голос из списка akcentum-cli voices (по умолчанию ru)\n"
    "  --rate N          скорость чтения от -10 до 10 (по умолчанию 0)\n"
    "  --settings, --command, --stdin-pcm, --stress, --timeout: голос-программа, как у say\n"
    "  --split МИН       разделить на части примерно по МИН минут (5-60): ВЫХОД_001.wav, ...\n"
    "  --chapters        по файлу на главу: \"001 Заголовок.mp3\", ... (главы - те, что выводит\n"
    "                    akcentum-cli chapters; глава короче ~20 с присоединяется к следующей;\n"
    "                    с --split длинная глава делится: \"(2)\")\n"
    "  --force           с --split или --chapters: заменить части прежней записи под тем же\n"
    "                    именем (ВЫХОД_NNN.*, с --chapters \"NNN ....*\" в той же папке); без\n"
    "                    него запись отказывается, чтобы не смешать две записи\n"
    "  --title НАЗВАНИЕ  название книги в тегах (по умолчанию название книги FB2 или EPUB или имя файла)\n"
    "  --author АВТОР    автор в тегах (по умолчанию авторы книги FB2 или EPUB)\n"
    "  --kbps N          битрейт AAC для .m4b, 32-128 кбит/с (по умолчанию 64, моно)\n"
    "  --mp3             с ВЫХОД.wav: записать MP3 (нужна библиотека libmp3lame.so.0); WAV\n"
    "                    остаётся, только если это включено в настройках\n"
    "  --mp3-settings F  файл настроек программы, чья страница \"WAV MP3\" задаёт параметры MP3\n"
    "                    (иначе параметры по умолчанию)\n"
    "  --jobs N          сколько строк озвучивать одновременно (по умолчанию - по числу ядер,\n"
    "                    не больше " +
        std::to_string(kMaxSynthesisJobs) +
        "); 1 - одним голосом, без помощников\n"
        "                    akcentum-speech-worker; файлы не зависят от N > 1\n"
        "  --quiet           не показывать строку хода записи (она пишется в stderr, только\n"
        "                    если это терминал: доля, записанное время, скорость, остаток)\n\n"
        "Части MP3 получают теги ID3v2.4 (название главы или \"Часть N\", автор, книга, номер,\n"
        "жанр Audiobook) и заголовок LAME с точной длиной. Файл .m4b - аудиокнига AAC с метками\n"
        "глав, тегами и обложкой.\n",
    runRecord}};

} // namespace
} // namespace akc::cli
