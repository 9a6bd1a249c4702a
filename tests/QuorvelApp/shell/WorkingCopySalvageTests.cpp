#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/RunningInstances.h"
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "platform/foundation/FileMarks.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A Trash that takes the file away; answers where the file was.
std::optional<QString> removedAsIfTrashed(const QString& file)
{
    return QFile::remove(file) ? std::optional(file) : std::nullopt;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Salvage : public ShellTest {
protected:
    // The WorkingCopies folder of a crashed run: a valid working copy, a folder without a manifest and
    // a plain file.
    void SetUp() override
    {
        folder = QVAppKitExtensions::processWorkingCopiesFolder();
        ASSERT_FALSE(folder.isEmpty());
        ASSERT_TRUE(writeFile(path("NovelA1b2C3/contents.rdf"), "<rdf/>"));
        ASSERT_TRUE(writeFile(path("NovelA1b2C3/notes/chapter.xml"), "chapter one"));
        ASSERT_TRUE(writeFile(path("Stray/story.rdf"), "no manifest here"));
        ASSERT_TRUE(writeFile(path("loose.txt"), "a plain file"));
    }
    QString path(const QString& name) const { return folder + u'/' + name; }
    QString trashFiles() const { return scratch.filePath(QStringLiteral("data/Trash/files")); }
    void expectOthersUntouched() const
    {
        EXPECT_EQ(readFile(path("Stray/story.rdf")), "no manifest here");
        EXPECT_EQ(readFile(path("loose.txt")), "a plain file");
        EXPECT_FALSE(QFileInfo::exists(path("Stray.quorv")));
        EXPECT_FALSE(QFileInfo::exists(path("loose.txt.quorv")));
    }

    QString folder;
};

TEST_F(Salvage, OnlyTheValidWorkingCopyIsZippedTrashedAndRemoved)
{
    auto controller = makeController();
    const QStringList salvaged = controller->recoverFilesIfNecessary();
    EXPECT_EQ(salvaged, QStringList { path("NovelA1b2C3.quorv") });
    EXPECT_FALSE(QFileInfo::exists(path("NovelA1b2C3")));
    EXPECT_FALSE(QFileInfo::exists(path("NovelA1b2C3.quorv")));
    expectOthersUntouched();

    // The freedesktop Trash holds a project file with the working copy's members at its top.
    const QString trashed = trashFiles() + QStringLiteral("/NovelA1b2C3.quorv");
    ASSERT_TRUE(QFileInfo(trashed).isFile());
    qv::Error error;
    ASSERT_TRUE(QVWPAdditions::unzipItemAtPath(trashed, scratch.filePath(QStringLiteral("out")), &error)) << error.message().toStdString();
    EXPECT_EQ(readFile(scratch.filePath(QStringLiteral("out/contents.rdf"))), "<rdf/>");
    EXPECT_EQ(readFile(scratch.filePath(QStringLiteral("out/notes/chapter.xml"))), "chapter one");
}

TEST_F(Salvage, NothingIsTouchedWhileAnotherCopyOfTheProgramRuns)
{
    // Another running copy holds its lock in the shared folder.
    const QString running = qv::RunningInstances::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(running));
    QLockFile other(running + QStringLiteral("/other.lock"));
    ASSERT_TRUE(other.tryLock(0));

    {
        auto controller = makeController();
        EXPECT_TRUE(controller->recoverFilesIfNecessary().isEmpty());
        EXPECT_EQ(readFile(path("NovelA1b2C3/contents.rdf")), "<rdf/>");
        EXPECT_FALSE(QFileInfo::exists(path("NovelA1b2C3.quorv")));
        EXPECT_FALSE(QFileInfo::exists(trashFiles()));
    }
    // Once it has quit, the next launch salvages.
    other.unlock();
    auto next = makeController();
    EXPECT_EQ(next->recoverFilesIfNecessary().size(), 1);
}

TEST_F(Salvage, ACopyThatCannotTellWhetherOthersRunTouchesNothing)
{
    // A plain file where the lock folder belongs: this copy cannot register.
    ASSERT_TRUE(writeFile(qv::RunningInstances::defaultFolder(), "in the way"));
    auto controller = makeController();
    EXPECT_TRUE(controller->recoverFilesIfNecessary().isEmpty());
    EXPECT_EQ(readFile(path("NovelA1b2C3/contents.rdf")), "<rdf/>");
    EXPECT_FALSE(QFileInfo::exists(path("NovelA1b2C3.quorv")));
}

TEST_F(Salvage, ALockLeftByACrashedRunDoesNotCountAsRunning)
{
    // A lock file as a process writes it, naming a process that has ended.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 deadPid = process.processId();
    ASSERT_TRUE(process.waitForFinished());
    const QString running = qv::RunningInstances::defaultFolder();
    QByteArray lockData;
    {
        QLockFile probe(scratch.filePath(QStringLiteral("probe.lock")));
        ASSERT_TRUE(probe.tryLock(0));
        lockData = readFile(scratch.filePath(QStringLiteral("probe.lock")));
    }
    const QString stale = running + QStringLiteral("/%1.lock").arg(deadPid);
    ASSERT_TRUE(writeFile(stale, QByteArray::number(deadPid) + lockData.mid(lockData.indexOf('\n'))));

    qv::RunningInstances instances(running);
    ASSERT_TRUE(instances.registerThisInstance());
    EXPECT_FALSE(instances.otherInstancesRunning());
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST_F(Salvage, ACopyWhoseProjectFileCannotBeTrashedStaysForTheNextLaunch)
{
    QStringList asked;
    const QStringList salvaged = WorkingCopySalvage::salvageWorkingCopies(folder, [&](const QString& file) {
        asked << file;
        return std::optional<QString>();
    });
    EXPECT_TRUE(salvaged.isEmpty());
    EXPECT_EQ(asked, QStringList { path("NovelA1b2C3.quorv") });
    EXPECT_EQ(readFile(path("NovelA1b2C3/contents.rdf")), "<rdf/>");
    // The project file left beside it is a plain file: a later salvage passes it over and zips the copy again.
    EXPECT_TRUE(QFileInfo(path("NovelA1b2C3.quorv")).isFile());
    asked.clear();
    WorkingCopySalvage::salvageWorkingCopies(folder, [&](const QString& file) {
        asked << file;
        return removedAsIfTrashed(file);
    });
    EXPECT_EQ(asked, QStringList { path("NovelA1b2C3.quorv") });
    EXPECT_FALSE(QFileInfo::exists(path("NovelA1b2C3")));
    expectOthersUntouched();
}

// A working copy the session's end kept is salvaged like any other and answered with its project's name
// and where its project file went; one a crash left is salvaged silently. A copy that cannot be trashed
// stays known as kept.
TEST_F(Salvage, AWorkingCopyKeptAtTheSessionsEndIsAnsweredWithItsNameACrashedOneIsNot)
{
    ASSERT_TRUE(writeFile(path("UntitledQ1w2E3/contents.rdf"), "<rdf/>"));
    ASSERT_TRUE(WorkingCopySalvage::markKeptAtSessionEnd(path("UntitledQ1w2E3"), QStringLiteral("Untitled")));

    QList<WorkingCopySalvage::KeptProject> kept;
    WorkingCopySalvage::salvageWorkingCopies(
        folder, [](const QString&) { return std::optional<QString>(); }, &kept);
    EXPECT_TRUE(kept.isEmpty()) << "nothing reached the Trash";
    ASSERT_TRUE(QFileInfo::exists(path("UntitledQ1w2E3")));

    const QString trash = scratch.filePath(QStringLiteral("trash"));
    ASSERT_TRUE(QDir().mkpath(trash));
    const QStringList salvaged = WorkingCopySalvage::salvageWorkingCopies(
        folder, [&](const QString& file) {
            const QString inTrash = QDir(trash).filePath(QFileInfo(file).fileName());
            return QFile::rename(file, inTrash) ? std::optional(inTrash) : std::nullopt;
        },
        &kept);
    EXPECT_EQ(salvaged, (QStringList { path("NovelA1b2C3.quorv"), path("UntitledQ1w2E3.quorv") }));
    ASSERT_EQ(kept.size(), 1) << "only the copy the session's end kept is offered";
    EXPECT_EQ(kept.first().name, QStringLiteral("Untitled"));
    EXPECT_EQ(kept.first().projectFile, QDir(trash).filePath(QStringLiteral("UntitledQ1w2E3.quorv")));
    // The marker is the program's own note, never part of the project.
    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    qv::Error error;
    ASSERT_TRUE(QVWPAdditions::unzipItemAtPath(kept.first().projectFile, unpacked, &error)) << error.message().toStdString();
    EXPECT_EQ(QDir(unpacked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { QStringLiteral("contents.rdf") });
    expectOthersUntouched();
}

TEST_F(Salvage, ALinkToAFolderElsewhereIsLeftAlone)
{
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("/contents.rdf"), "someone else's"));
    ASSERT_TRUE(QFile::link(elsewhere, path("Linked")));
    QStringList asked;
    WorkingCopySalvage::salvageWorkingCopies(folder, [&](const QString& file) {
        asked << file;
        return removedAsIfTrashed(file);
    });
    EXPECT_EQ(asked, QStringList { path("NovelA1b2C3.quorv") });
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/contents.rdf")), "someone else's");
    EXPECT_TRUE(QFileInfo(path("Linked")).isSymLink());
}

// Openings killed half-way leave a hidden unpacking folder and a reserved, still empty folder: both go at
// the next start, known by our mark. Folders of such names without it, a reserved folder that holds
// something, and links are the user's and stay.
TEST_F(Salvage, WhatOpeningsKilledHalfWayLeftGoesButOnlyWhatCarriesOurMark)
{
    using qv::FileMarks::Kind;
    const auto markedFolder = [&](const QString& name, Kind kind, const QByteArray& file = {}) {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        if (!file.isNull()) {
            ASSERT_TRUE(writeFile(path(name + QStringLiteral("/contents.rdf")), file));
        }
        ASSERT_TRUE(qv::FileMarks::mark(path(name), kind));
    };
    markedFolder(QStringLiteral(".NovelQ1w2E3.unpacking-Ab12Cd"), Kind::UnpackingFolder, "<rdf/>");
    markedFolder(QStringLiteral("NovelQ1w2E3"), Kind::ReservedFolder);
    markedFolder(QStringLiteral("ImportR4t5Y6"), Kind::ReservedFolder, "<rdf/>"); // a whole working copy: salvaged
    markedFolder(QStringLiteral("PartlyZ7x8C9"), Kind::ReservedFolder);
    ASSERT_TRUE(writeFile(path("PartlyZ7x8C9/notes/one.xml"), "half an import"));
    // The reserved folder an opening takes is marked by the opening itself.
    qv::Error error;
    const QString reserved = qv::make<QuorvelDocument>()->temporaryDirectoryForURL(QUrl::fromLocalFile(QStringLiteral("/any/Story.quorv")), &error);
    ASSERT_FALSE(reserved.isEmpty()) << error.message().toStdString();
    ASSERT_EQ(QFileInfo(reserved).path(), folder);

    ASSERT_TRUE(writeFile(path(".Mine.unpacking-Zz99Yy/keep.txt"), "the user's"));
    ASSERT_TRUE(QDir().mkpath(path("EmptyOfTheUser")));
    markedFolder(QStringLiteral("../elsewhere-marked"), Kind::UnpackingFolder, "<rdf/>");
    ASSERT_TRUE(QFile::link(path("../elsewhere-marked"), path(".Linked.unpacking-Qq11Ww")));

    QStringList trashed;
    WorkingCopySalvage::salvageWorkingCopies(folder, [&](const QString& file) {
        trashed << QFileInfo(file).fileName();
        return removedAsIfTrashed(file);
    });
    EXPECT_FALSE(QFileInfo::exists(path(".NovelQ1w2E3.unpacking-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(path("NovelQ1w2E3")));
    EXPECT_FALSE(QFileInfo::exists(reserved));
    EXPECT_EQ(trashed, (QStringList { QStringLiteral("ImportR4t5Y6.quorv"), QStringLiteral("NovelA1b2C3.quorv") }));
    EXPECT_EQ(readFile(path("PartlyZ7x8C9/notes/one.xml")), "half an import");
    EXPECT_EQ(readFile(path(".Mine.unpacking-Zz99Yy/keep.txt")), "the user's");
    EXPECT_TRUE(QFileInfo(path("EmptyOfTheUser")).isDir());
    EXPECT_TRUE(QFileInfo(path(".Linked.unpacking-Qq11Ww")).isSymLink());
    EXPECT_EQ(readFile(path("../elsewhere-marked/contents.rdf")), "<rdf/>");
    expectOthersUntouched();
}

TEST_F(Salvage, AMissingFolderGivesNothingToDo)
{
    EXPECT_TRUE(WorkingCopySalvage::salvageWorkingCopies(scratch.filePath(QStringLiteral("none"))).isEmpty());
    EXPECT_TRUE(WorkingCopySalvage::salvageWorkingCopies(QString()).isEmpty());
}

} // namespace
