#pragma once
// The file dialogs that choose books offer what the program opens: every kind the core's
// openDocument reads, one by one, and all of them at once first.
#include "core/document/document.h"

#include <QString>
#include <QStringList>

namespace akc::gui {

// "*.txt", "*.fb2", ...
inline QStringList documentFilePatterns() {
    QStringList patterns;
    for (const akc::DocumentFileKind& k : akc::kDocumentFileKinds)
        patterns << QString::fromUtf8(k.pattern.data(), qsizetype(k.pattern.size()));
    return patterns;
}

inline QStringList documentNameFilters() {
    QStringList filters{QStringLiteral("Поддерживаемые форматы (%1)").arg(documentFilePatterns().join(' '))};
    for (const akc::DocumentFileKind& k : akc::kDocumentFileKinds)
        filters << QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(k.name.data(), qsizetype(k.name.size())),
            QString::fromUtf8(k.pattern.data(), qsizetype(k.pattern.size())));
    filters << QStringLiteral("Все файлы (*)");
    return filters;
}

} // namespace akc::gui
