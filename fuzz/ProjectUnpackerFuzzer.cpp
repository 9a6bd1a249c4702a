// libFuzzer target for the project-file unpacker: every input is written to a file and unpacked into a
// fresh folder with the limits a project is opened with, as opening a project does (inputs of even size
// into a new folder, as opening does, those of odd size into a folder that may hold files, as book
// templates are); the folder is then removed. Any crash, sanitizer report, leak or hang is a finding, and
// so is a file written outside the destination folder, or a failed unpacking into a new folder that leaves
// the folder (or anything beside it) behind.

#include "FuzzSupport.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* workspace = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    workspace = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quorvel-unzip-fuzz-XXXXXX"));
    if (!workspace->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString archive = workspace->filePath(QStringLiteral("input.quorv"));
    const QString destination = workspace->filePath(QStringLiteral("unpacked/copy"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Small limits keep every run fast; the checks are the same at any size.
    QVWPAdditions::UnpackLimits limits;
    limits.maximumEntries = 2000;
    limits.ratioFloor = 4 << 20;
    limits.maximumTotalSize = 4 << 20;
    QDir().mkpath(workspace->filePath(QStringLiteral("unpacked")));
    qv::Error error;
    const bool intoNewFolder = size % 2 == 0;
    const bool unpacked = intoNewFolder ? QVWPAdditions::unzipItemIntoNewFolder(archive, destination, limits, &error)
                                        : QVWPAdditions::unzipItemAtPath(archive, destination, limits, &error);
    if (intoNewFolder && !unpacked && QFileInfo::exists(destination))
        std::abort();
    // Nothing may land beside the destination: only the archive and the destination's parent exist.
    const QStringList top = QDir(workspace->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : top) {
        if (name != QLatin1String("input.quorv") && name != QLatin1String("unpacked"))
            std::abort();
    }
    const QStringList beside = QDir(workspace->filePath(QStringLiteral("unpacked"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (beside.size() > 1 || (beside.size() == 1 && beside.first() != QLatin1String("copy")))
        std::abort();
    QDir(workspace->filePath(QStringLiteral("unpacked"))).removeRecursively();
    return 0;
}
