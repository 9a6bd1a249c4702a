#pragma once

// How failing checks print Qt's strings and lists.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "[\n  " << list.join(QStringLiteral(",\n  ")).toStdString() << "\n]";
}
