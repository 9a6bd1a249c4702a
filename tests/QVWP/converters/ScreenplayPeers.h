#pragma once

// Screenplays written by other programs, in the shared peer corpus beside the checkout (a "shared/corpus/
// peers" folder in one of the folders above it). They are read in place, never copied into the repository;
// tests that use them skip, saying so, where the corpus is missing.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

// The files of the corpus whose names match `patterns`, sorted; `folder` receives the folder searched.
inline QStringList screenplayPeerFiles(const QStringList& patterns, QString* folder)
{
    QDir dir(QStringLiteral(QV_TEST_SOURCE_DIR));
    *folder = QString();
    for (int level = 0; level < 4 && dir.cdUp(); ++level) {
        if (dir.exists(QStringLiteral("shared/corpus/peers"))) {
            *folder = dir.filePath(QStringLiteral("shared/corpus/peers"));
            break;
        }
    }
    QStringList files;
    if (folder->isEmpty()) {
        *folder = QStringLiteral("shared/corpus/peers above " QV_TEST_SOURCE_DIR);
        return files;
    }
    QDirIterator it(*folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}
