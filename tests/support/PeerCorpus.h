#pragma once

// Files written by other programs (the peer corpus), which tests read in place and which are never
// committed. The corpus lies beside the checkout, not in it: the first "shared/corpus/peers" found in a
// folder above the repository (the sources' folder this test was built from), so that a checkout at
// /work/main finds ../shared/corpus/peers and a worktree further down finds the same folder. The
// environment variable QV_PEER_CORPUS names another place. A test that finds nothing skips and says why:
//
//     const QStringList binders = testsupport::peerCorpusFiles(QStringLiteral("scrivener"), { QStringLiteral("*.scrivx") });
//     if (binders.isEmpty())
//         GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("scrivener"), "Scrivener binders");

#include "support/TestSourceDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <string>

namespace testsupport {

// The corpus's root folder, or an empty string when there is none.
inline QString peerCorpusRoot()
{
    if (const QString named = qEnvironmentVariable("QV_PEER_CORPUS"); !named.isEmpty())
        return QFileInfo(named).isDir() ? QDir::cleanPath(named) : QString();
    // sourcePath("") is the repository's "tests" folder.
    QDir folder(QDir::cleanPath(qvtest::sourcePath(QStringLiteral("../.."))));
    for (;;) {
        const QString candidate = folder.filePath(QStringLiteral("shared/corpus/peers"));
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
        if (!folder.cdUp())
            return {};
    }
}

// A folder of the corpus ("rtf", "scrivener"; the root for an empty name), or an empty string when it is
// not there.
inline QString peerCorpusFolder(const QString& subfolder = {})
{
    const QString root = peerCorpusRoot();
    if (root.isEmpty())
        return {};
    const QString folder = subfolder.isEmpty() ? root : root + u'/' + subfolder;
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The corpus's files (or folders, with QDir::Dirs) below a folder of it whose names match the filters,
// sorted; none when the corpus is missing.
inline QStringList peerCorpusFiles(const QString& subfolder, const QStringList& nameFilters, QDir::Filters kind = QDir::Files)
{
    const QString folder = peerCorpusFolder(subfolder);
    QStringList files;
    if (folder.isEmpty())
        return files;
    QDirIterator it(folder, nameFilters, kind | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// Why a test of the corpus skips: the corpus is not beside this checkout, or holds none of `what`.
inline std::string peerCorpusSkipReason(const QString& subfolder, const char* what)
{
    const QString folder = peerCorpusFolder(subfolder);
    if (folder.isEmpty())
        return "the peer corpus (shared/corpus/peers above " + QDir::cleanPath(qvtest::sourcePath(QStringLiteral(".."))).toStdString()
            + (subfolder.isEmpty() ? std::string() : ", folder " + subfolder.toStdString()) + ", or QV_PEER_CORPUS) is not on this machine";
    return std::string("no ") + what + " under " + folder.toStdString();
}

} // namespace testsupport
