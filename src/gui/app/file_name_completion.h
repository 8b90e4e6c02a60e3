#pragma once

namespace akc::gui {

// The file dialogs' name field completes a typed path in place rather than in a popup
// list: the popup stayed open after the path was typed, and the next click (on
// "Открыть", say) only closed it. Once per process; every file dialog shown afterwards,
// ours and Qt's static ones alike, completes so.
void completeFileNamesInPlace();

} // namespace akc::gui
