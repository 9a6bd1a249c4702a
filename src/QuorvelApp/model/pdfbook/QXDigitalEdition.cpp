// Reading and writing an edition folder's "contents.json".

#include "QuorvelApp/model/pdfbook/QXDigitalEdition.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFileInfo>

// The folder is set and the old contents are dropped before parsing, so a failed parse leaves an
// empty edition that still knows its folder, never a mix of new folder and old contents.
qv::Result<void> QXDigitalEdition::initWithContents(const QByteArray& data, const QUrl& baseURL)
{
    m_baseURL = baseURL;
    m_contents.clear();
    qv::Result<qv::Value> parsed = qv::JSONSerialization::JSONObjectWithData(data);
    if (!parsed)
        return std::unexpected(parsed.error());
    if (parsed->kind() == qv::Value::Kind::Dictionary)
        m_contents = parsed->toDictionary();
    return {};
}

QUrl QXDigitalEdition::fileURLInFolder(const QString& relativePath) const
{
    // Without a local folder there is nothing to resolve against, and an empty path would name the
    // folder itself.
    if (!m_baseURL.isLocalFile() || relativePath.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(m_baseURL.toLocalFile());
    const QString path = QDir::cleanPath(QDir(folder).filePath(relativePath));
    // For a folder "books/A", "../B/x" cleans to "books/B/x" and is refused, as is an absolute
    // path elsewhere. The added slash matters: without it "books/AB/x" would pass as lying inside
    // "books/A".
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    // What is there may be a link, or lie below one: its real place must be inside the folder's too.
    if (const QFileInfo there(path); there.exists() || there.isSymLink()) {
        // Both sides are made canonical, so a project that itself sits below a link still matches.
        // A dangling link has an empty canonical path and fails the prefix test.
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        const QString realPath = there.canonicalFilePath();
        if (realFolder.isEmpty() || !realPath.startsWith(realFolder + QLatin1Char('/')))
            return {};
    }
    return QUrl::fromLocalFile(path);
}

qv::Result<QByteArray> QXDigitalEdition::readContentsOfFolder(const QUrl& folderURL)
{
    const QString folder = folderURL.toLocalFile();
    // Accepts the folder with or without its final slash.
    const QString path = folder.endsWith(QLatin1Char('/')) ? folder + ContentsFileName : folder + QLatin1Char('/') + ContentsFileName;
    return qv::RegularFile::read(path, MaximumContentsFileSize);
}

qv::Result<QByteArray> QXDigitalEdition::dataRepresentation() const
{
    return qv::JSONSerialization::dataWithJSONObject(qv::Value(m_contents), qv::JSONSerialization::PrettyPrinted);
}

qv::Result<void> QXDigitalEdition::writeToURL(const QUrl& folderURL)
{
    QXDigitalEditionHost* host = m_host.get();
    // Asserted before any encoding, since the host is the only way the bytes reach the disk.
    QV_ASSERT_PARAMETER(host);
    qv::Result<QByteArray> data = dataRepresentation();
    if (!data)
        return std::unexpected(data.error());
    // Edits a copy of the URL, adding the slash only when it is missing, so both folder forms lead
    // to the same file.
    QUrl url = folderURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + ContentsFileName);
    return host->setDataForURL(*data, url);
}

qv::ValueDictionary QXDigitalEdition::documentAttributesForBuildDate(const QDateTime&) const
{
    return {};
}

qv::RefPtr<QXStyledTextObject> QXDigitalEditionHost::makeStyledTextObjectForURL(const QUrl&)
{
    return nullptr;
}
