#pragma once

// Lets GoogleTest print QStrings (and optional ones) as text in failure messages.

#include <QString>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& string, std::ostream* out)
{
    *out << '"' << string.toStdString() << '"';
}
