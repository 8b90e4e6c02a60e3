#include "core/recording/recording_parts.h"

#include "core/speech/reading.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace akc::speech {

std::size_t recordingPartLimit(bool split, int minutes) {
    return split ? static_cast<std::size_t>(std::max(0, minutes)) * 1048 : 1024000;
}

std::string recordingTimeEstimate(std::size_t chars, AudioFileFormat format) {
    std::size_t seconds = (chars / 800) * 2 * (format != AudioFileFormat::Wav ? 2 : 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02zu:%02zu:%02zu", (seconds / 3600) % 24, (seconds / 60) % 60,
                  seconds % 60);
    return buf;
}

std::string recordingTimeAt(std::size_t chars, double charsPerSecond) {
    const auto seconds =
        charsPerSecond > 0 ? static_cast<long long>(double(chars) / charsPerSecond + 0.5) : 0LL;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

std::string recordingBaseName(const std::string& fileName, const std::string& outputFolder) {
    const std::filesystem::path file(fileName);
    if (outputFolder.empty())
        return (file.parent_path() / file.stem()).string();
    return (std::filesystem::path(outputFolder) / file.stem()).string();
}

std::string numberedPartName(const std::string& base, int n, const std::string& extension) {
    char num[16];
    std::snprintf(num, sizeof num, "%03d", n);
    return base + "_" + num + extension;
}

std::vector<Lines> recordingParts(const Lines& lines, std::size_t limitChars) {
    std::vector<Lines> parts;
    Lines current;
    std::size_t total = 0;
    auto add = [&](std::string line) {
        const std::size_t n = codePointCount(line);
        if (total + n > limitChars && !current.empty()) {
            parts.push_back(std::move(current));
            current.clear();
            total = 0;
        }
        current.push_back(std::move(line));
        total += n;
    };
    for (const auto& line : lines) {
        // A line longer than a whole part is cut at sentence ends (else at blanks), so
        // that every part holds text and the parts move on.
        std::string_view rest = line;
        while (limitChars > 0 && codePointCount(rest) > limitChars) {
            // Its first piece fills the room the part has left when that is half of it, so
            // that a heading before the line is not a part of its own.
            const std::size_t room = limitChars > total ? limitChars - total : 0;
            const std::size_t head = headOfLongLine(rest, room * 2 >= limitChars ? room : limitChars);
            add(std::string(rest.substr(0, head)));
            rest.remove_prefix(head);
        }
        add(std::string(rest));
    }
    // Trailing empty lines alone make no part.
    if (total > 0)
        parts.push_back(std::move(current));
    return parts;
}

bool hasTextToRecord(const Lines& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return !isBlankLine(line); });
}

} // namespace akc::speech
