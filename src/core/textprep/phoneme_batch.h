#pragma once
// The batch phoneme substitution: each file read as the program opens a document,
// its words replaced by phonemes, the result saved into the output folder as
// numbered parts and/or one whole file through the view-and-save routines.
#include <string>
#include <vector>

namespace akc {

class PLSIndex;
class Progress;
class ViewAndSave;

inline constexpr const char* kNoSaveModeMessage = "Укажите способ сохранения файла.";
inline constexpr const char* kNoFolderMessage = "Укажите папку для сохранения файлов.";
inline constexpr const char* kBatchDoneMessage = "Пакетная обработка завершена";

struct PhonemeBatch {
    std::vector<std::string> BatchFiles;
    std::string outputFolder;
    bool split = false;    // SplitCheckBox
    int sizeKb = 10;       // SizeSpinEdit
    bool saveWhole = true; // saveWholeFileCheckBox
};

struct PhonemeBatchResult {
    std::vector<std::string> written; // every file written, in order
    bool cancelled = false;           // stopped between or inside files; what was written stays
};

// batchSplitText: throws UserError(kNoSaveModeMessage) when neither way of saving
// is chosen, before touching anything; a file that can't be read or written ends
// the run with its UserError, the files written before stay. form holds the last
// file's result afterwards.
PhonemeBatchResult batchSplitText(const PhonemeBatch& batch, const PLSIndex& index, ViewAndSave& form,
                                  Progress& progress);

} // namespace akc
