#pragma once

// Helpers shared by the native text format tests: attribute lists written as "prefix:name=value" lines.

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/QVAttribute.h"

#include <QStringList>

inline QStringList describe(const QVAttributeList& list)
{
    QStringList lines;
    for (const qv::Ref<QVAttribute>& attribute : list)
        lines.append(attribute->qualifiedName() + u'=' + attribute->value());
    return lines;
}

// Records from "prefix:name=value" lines; the namespace follows the prefix.
inline QVAttributeList attributes(const QStringList& lines)
{
    QVAttributeList list;
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        const qsizetype equals = line.indexOf(u'=');
        const QString prefix = line.left(colon);
        list.append(QVAttribute::create(line.mid(colon + 1, equals - colon - 1), prefix, ODFNamespaceForPrefix(prefix), line.mid(equals + 1)));
    }
    return list;
}
