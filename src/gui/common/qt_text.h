#pragma once
// Conversions between the core's UTF-8 strings and paths and Qt's strings.
#include "core/text/lines.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace akc::gui {

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string utf8(const QString& s) {
    return s.toStdString();
}
// File names go through the file system's own encoding, not blindly UTF-8.
inline std::string toPath(const QString& s) {
    return QFile::encodeName(s).toStdString();
}
inline QString fromPath(const std::string& s) {
    return QFile::decodeName(QByteArray::fromStdString(s));
}
inline akc::Lines toPaths(const QStringList& list) {
    akc::Lines out;
    for (const QString& s : list)
        out.push_back(toPath(s));
    return out;
}

// Gives a widget or action its object name (the name tests and settings use).
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace akc::gui
