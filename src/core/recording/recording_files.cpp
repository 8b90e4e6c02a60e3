// The files an earlier recording left where a new one would write its parts.
#include "core/recording/recording.h"

#include "core/audio/audio_file_format.h"
#include "core/recording/recording_parts.h"
#include "core/text/error.h"
#include "core/text/fileio.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace akc::speech {

namespace {

// A file of a format written in parts (not one whole book), by its extension.
bool partFormat(const std::string& path) {
    // The whole-book format is excluded because its file is never one of a set of parts; the
    // comparison relies on lowerFileExt, so "X_001.MP3" counts too.
    const std::string ext = lowerFileExt(path);
    const auto& formats = audioFileFormats();
    return std::any_of(formats.begin(), formats.end(),
                       [&](const AudioFileFormatInfo& f) { return !f.wholeBook && ext == f.extension; });
}

} // namespace

std::vector<std::string> earlierRecordingFiles(const std::string& fileName, const RecordingOptions& options) {
    namespace fs = std::filesystem;
    const fs::path base(recordingBaseName(fileName, options.outputFolder));
    // A bare file name has no parent, and an empty path cannot be listed, so the current folder
    // stands in for it.
    const fs::path folder = base.parent_path().empty() ? fs::path(".") : base.parent_path();
    const std::string stem = base.filename().string();
    // Three digits is the least that numberedPartName's "%03d" gives; part 1000 has four and still
    // passes.
    auto digits = [](std::string_view s) {
        return s.size() >= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened sets ec and skips the loop, giving an empty list; an error
    // midway ends the scan with what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        if (!partFormat(it->path().string()))
            continue;
        const std::string name = it->path().stem().string();
        bool earlier = false;
        if (options.byChapters) {
            // "NNN" or "NNN Заголовок", as chapterPartName names them.
            const std::size_t blank = name.find(' ');
            // Without a blank, find gives npos and substr takes the whole name, so a bare "007"
            // passes.
            earlier = digits(std::string_view(name).substr(0, blank));
        } else {
            // The length test comes first, so that name[stem.size()] is a real character. For the
            // stem "Book", "Book_012" leaves "012" and passes, while "Book_2_001" leaves "2_001"
            // and does not.
            earlier = name.size() > stem.size() + 1 && name.compare(0, stem.size(), stem) == 0 &&
                      name[stem.size()] == '_' && digits(std::string_view(name).substr(stem.size() + 1));
        }
        // Built from the base's own parent, not from folder, so a bare file name gives
        // "Book_001.wav" without a "./" before it.
        if (earlier)
            found.push_back((base.parent_path() / it->path().filename()).string());
    }
    // Directory order is unspecified; with the zero padding, sorting by text puts parts up to 999
    // in number order.
    std::sort(found.begin(), found.end());
    return found;
}

// Stops at the first failure: the files before it are already gone, those after it stay. A file
// that no longer exists sets no error and is passed over.
void removeRecordingFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
        if (ec)
            throw UserError("Не удалось удалить файл " + f + ".");
    }
}

} // namespace akc::speech
