/*
 * Runs the phoneme substitution over a list of files, one after another. Each file is opened into
 * the form's PreparedLines, searched against the index, prepared again and saved by the form under
 * the input's file name in the output folder. The form is working state for the whole run: its
 * split size and lines are overwritten, so nothing else may use it meanwhile.
 */
#include "core/textprep/phoneme_batch.h"

#include "core/document/document.h"
#include "core/lexicons/phonemes.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"
#include "core/textprep/view_and_save.h"

#include <cstdint>

namespace akc {

PhonemeBatchResult batchSplitText(const PhonemeBatch& batch, const PLSIndex& index, ViewAndSave& form,
                                  Progress& progress) {
    if (!batch.split && !batch.saveWhole)
        throw UserError(kNoSaveModeMessage);
    if (batch.outputFolder.empty())
        throw UserError(kNoFolderMessage);
    PhonemeBatchResult r;
    form.setSplitSize(batch.sizeKb);
    // The bar counts files: the substitution of one file shows no progress of its own.
    progress.setRange(static_cast<std::int64_t>(batch.BatchFiles.size()));
    for (const auto& path : batch.BatchFiles) {
        if (progress.cancelled()) {
            r.cancelled = true;
            return r;
        }
        form.PreparedLines = openDocument(path).preparedLines;
        progress.status("Обрабатывается файл: " + path);
        // A stop inside the search leaves this file unsaved, while the names of earlier files are
        // still returned.
        PLSSearchResult s = SearchPLSWords(joinLines(form.PreparedLines), 5, false, index, progress);
        if (s.cancelled) {
            r.cancelled = true;
            return r;
        }
        form.PreparedLines = PrepareText(std::move(s.TextLines), false);
        std::string folder = batch.outputFolder;
        if (!folder.empty() && folder.back() != '/')
            folder.push_back('/');
        const std::string target = folder + extractFileName(path);
        // Parts come before the whole file because saving the whole adds an empty line and a pause
        // to PreparedLines, which would otherwise end up in the parts. The second save adds no
        // second sentence pauses, since those lines now end with ">".
        if (batch.split)
            for (auto& name : form.splitCurrentText(target, true))
                r.written.push_back(std::move(name));
        if (batch.saveWhole)
            for (auto& name : form.splitCurrentText(target, false))
                r.written.push_back(std::move(name));
        progress.status("Файл " + target + " сохранен.");
        progress.step();
    }
    return r;
}

} // namespace akc
