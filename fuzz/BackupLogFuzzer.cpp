// libFuzzer target for the backup log ("BackupLog.data" in the Backup folder): every input is the log of
// a registry over a private folder holding one project file and one backup copy. The registry reads it,
// lists the project's backups (resolving every entry's bookmark, renewing stale ones and writing the log
// back when it did), and removes what it listed. Any crash, sanitizer report, leak or hang is a finding,
// and so is a file outside the Backup folder that disappears; an unreadable log is the expected outcome.

#include "FuzzSupport.h"

#include "QVAppKit/window/backups/QXBackupRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir home;
    const QString backups = home.filePath(QStringLiteral("Backup"));
    QDir(backups).removeRecursively();
    QDir().mkpath(backups);
    const QString project = home.filePath(QStringLiteral("Novel.quorv"));
    const QString outside = home.filePath(QStringLiteral("outside.txt"));
    fuzzsupport::writeFile(project, "project");
    fuzzsupport::writeFile(outside, "outside");
    fuzzsupport::writeFile(backups + QStringLiteral("/2024_03_05_14_07_09_042_Novel.quorv"), "copy");
    fuzzsupport::writeFile(backups + u'/' + QXBackupLogFileName, fuzzsupport::bytes(data, size));

    auto registry = qv::make<QXBackupRegistry>(backups);
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(QUrl::fromLocalFile(project), QStringLiteral("ID"));
    for (const qv::Ref<QXBackupCacheItem>& item : registry->cachedBackupsForURL(QUrl::fromLocalFile(project)))
        registry->deleteCachedItem(item);
    qv::Error error;
    (void)registry->deleteVersions(listed, &error);
    if (!QFile::exists(outside) || !QFile::exists(project))
        std::abort(); // a name from the log reached outside the Backup folder
    return 0;
}
