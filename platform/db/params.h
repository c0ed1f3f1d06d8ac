// "NAME=value" parameter lists, as a database component keeps them. Names compare without case;
// a lookup returns the first line of that name, and the value is everything after the first "=".
#pragma once

#include <QStringList>

#include <optional>

namespace korva::db::params {

// The value of the first line named `name`; nullopt when no line has that name.
std::optional<QString> find(const QStringList& lines, const QString& name);
// Same, with empty text for a missing name.
QString value(const QStringList& lines, const QString& name);
// Splits text made of lines ended by CR LF, LF or CR; the trailing line break adds no empty line.
QStringList splitLines(const QString& text);

} // namespace korva::db::params
