// The long-running program of a command voice: one process fed a line per piece, its
// output streamed to the engine, a piece ended when the program waits for its next line.
#include "core/voices/command_engine.h"

#include "core/process/child_process.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace akc::speech {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A long-running program's output: how long it is gathered after something came, and
// how long it may pause before we look whether the program waits for its next line.
constexpr std::chrono::microseconds kGather = 1ms;
constexpr std::chrono::microseconds kFirstWait = 250us;

} // namespace

void CommandEngine::endProcess() {
    if (m_process)
        m_process->kill();
    m_process.reset();
    m_pending.clear();
    m_streamStart = true;
}

void CommandEngine::ensureProcess(int rate) {
    const std::vector<std::string> args = arguments(rate, {}, {});
    if (m_process && args != m_processArgs)
        endProcess(); // the rate is in its command
    if (m_process)
        return;
    m_process = startProgram(args, ChildProcess::Streams{true, true});
    m_processArgs = args;
    m_streamStart = true;
    m_pending.clear();
}

void CommandEngine::processDied(const std::string& when) {
    m_process->closeInput();
    std::optional<int> status;
    for (int i = 0; i < 50 && !(status = m_process->poll()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string line = m_process->lastErrorLine();
    const std::string how = status ? ChildProcess::describeStatus(*status) : "закрыла свой вывод";
    endProcess();
    fail("программа " + how + " " + when, line);
}

bool CommandEngine::speakPieceStream(const CommandPiece& piece, int rate, SynthesisOutput& out) {
    if (!out.waitForRoom())
        return false;
    ensureProcess(rate);
    if (m_process->poll())
        processDied("до чтения строки");
    std::string line = piece.text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    const int limit = commandTimeoutSeconds(m_voice, piece.text.size() / 2);
    const auto deadline = Clock::now() + std::chrono::seconds(limit);
    out.word(out.position(), piece.userCharPos, piece.userWordLen);
    if (!m_process->writeInput(line + "\n", deadline, [&] { return !out.stopped(); })) {
        if (out.stopped()) {
            endProcess();
            return false;
        }
        processDied("посреди чтения");
    }
    return readPieceOutput(limit, deadline, out);
}

// The piece has ended when the program is seen waiting for its next line with its
// output read; a program whose waiting /proc cannot tell is given the quiet window.
bool CommandEngine::readPieceOutput(int limitSeconds, std::chrono::steady_clock::time_point deadline,
                                    SynthesisOutput& out) {
    bool got = false;
    auto last = Clock::now();
    auto wait = kFirstWait;
    for (;;) {
        std::string bytes;
        const ChildProcess::Read r = m_process->readOutput(bytes, wait);
        if (out.stopped()) {
            endProcess();
            return false;
        }
        if (!bytes.empty()) {
            got = true;
            last = Clock::now();
            if (!takeStreamBytes(bytes, out)) {
                endProcess();
                return false;
            }
        }
        if (r == ChildProcess::Read::Eof)
            processDied("посреди чтения");
        const auto now = Clock::now();
        if (now >= deadline) {
            const std::string errLine = m_process->lastErrorLine();
            endProcess();
            fail("программа не ответила за " + std::to_string(limitSeconds) + " с", errLine);
        }
        if (got) {
            const ChildProcess::Activity a = m_process->activity();
            if (a == ChildProcess::Activity::Waiting)
                return takeOutputBeforeWaiting(out);
            if (r == ChildProcess::Read::Quiet && a == ChildProcess::Activity::Unknown &&
                now - last >= std::chrono::milliseconds(m_voice.quietMs))
                return true;
        }
        if (r == ChildProcess::Read::Data) {
            // It is still writing: its output is gathered a while, since a read per block
            // it writes would cost more than its synthesis.
            std::this_thread::sleep_for(kGather);
            wait = 0us;
            continue;
        }
        if (m_process->poll())
            processDied("посреди чтения");
        wait = std::clamp(wait * 2, kFirstWait, std::chrono::microseconds(20ms));
    }
}

// What it wrote before it began to wait is in the pipe.
bool CommandEngine::takeOutputBeforeWaiting(SynthesisOutput& out) {
    std::string bytes;
    while (m_process->readOutput(bytes, 0us) == ChildProcess::Read::Data) {
    }
    if (!takeStreamBytes(bytes, out)) {
        endProcess();
        return false;
    }
    return true;
}

} // namespace akc::speech
