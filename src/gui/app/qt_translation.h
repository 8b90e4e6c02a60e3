#pragma once

namespace akc::gui {

// Installs Qt's own Russian strings (standard buttons Да/Нет/Отмена, dialog texts)
// once per process. Returns false when the catalogue is not installed.
bool loadQtRussianStrings();

} // namespace akc::gui
