#pragma once

// Small packages for the Scrivener tests: a folder with a binder file and the files the test names.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace scrivenertest {

inline void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

// A binder file of the version (none: no "Version" attribute) around the items' XML.
inline QByteArray binderXML(const QString& version, const QString& items)
{
    const QString versionAttribute = version.isEmpty() ? QString() : QStringLiteral(" Version=\"%1\"").arg(version);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScrivenerProject%1><Binder>%2</Binder></ScrivenerProject>")
        .arg(versionAttribute, items)
        .toUtf8();
}

// An RTF text of one paragraph per line.
inline QByteArray rtf(const QString& text)
{
    QByteArray body;
    for (const QString& line : text.split(u'\n'))
        body += line.toUtf8() + "\\par\n";
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 " + body + "}";
}

} // namespace scrivenertest
