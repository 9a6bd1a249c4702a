#pragma once

// The floor of opening a project file that the project benchmarks share: inflating every entry of the
// zip archive into a folder with minizip, each file's contents handed to the caller as it comes out.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <minizip/unzip.h>

#include <functional>
#include <vector>

namespace qvbench {

// Inflates every entry of the archive into `folder` (folders made as they come); answers the number of
// files written. `visit` (optional) sees each file's path and contents.
inline qint64 unzipIntoFolder(const QString& archive, const QString& folder, const std::function<void(const QString& path, const QByteArray& contents)>& visit = {})
{
    qint64 files = 0;
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    std::vector<char> buffer(1 << 16);
    for (int status = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const QString path = folder + u'/' + QString::fromUtf8(name);
        if (QByteArray(name).endsWith('/')) {
            QDir().mkpath(path);
            continue;
        }
        QFile out(path);
        if (unzOpenCurrentFile(zip) != UNZ_OK || !out.open(QIODevice::WriteOnly))
            break;
        QByteArray contents;
        int got;
        while ((got = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
            out.write(buffer.data(), got);
            if (visit)
                contents.append(buffer.data(), got);
        }
        unzCloseCurrentFile(zip);
        if (visit)
            visit(path, contents);
        ++files;
    }
    if (zip)
        unzClose(zip);
    return files;
}

} // namespace qvbench
