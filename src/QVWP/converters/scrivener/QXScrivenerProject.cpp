/*
 * Builds a package in memory as a tree of file wrappers, then puts it on disk in one swap.
 * Importing comes first, because it fills both the root item, from which the document files are
 * gathered, and the binder, whose serialized form becomes the ".scrivx" file. Saving joins the
 * two, writes them to a staging folder and renames the result to the destination.
 */
#include "QXScrivenerProject.h"

#include "platform/text/FileWrapper.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The message names only the last part of the path; the cause goes into the reason.
qv::Error writeError(const QString& path, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The package “%1” could not be written.").arg(QFileInfo(path).fileName()), reason);
}

} // namespace

QXScrivenerProject::QXScrivenerProject()
    : m_rootBinderItem(QXScrivenerBinderItem::create())
{
}

bool QXScrivenerProject::importBinderItems(const QList<QXScrivenerBinderItem::Ptr>& items)
{
    // A fresh root makes a second import replace the first instead of adding to it.
    m_rootBinderItem = QXScrivenerBinderItem::create();
    for (const QXScrivenerBinderItem::Ptr& item : items)
        m_rootBinderItem->appendChild(item);
    // The items must be attached by now, since the binder is built from the root.
    // documentFileWrappers relies on the file names settled here, which it uses as map keys.
    m_binder.updateBinderFromBinderItem(*m_rootBinderItem);
    return true;
}

void QXScrivenerProject::addFileWrapperForItem(const QXScrivenerBinderItem& item, QMap<QString, qv::Ref<qv::FileWrapper>>& files) const
{
    // Items of other kinds add no file themselves and only pass the walk on to their children.
    if (item.type() == QXScrivenerBinderItemTextType || item.type() == QXScrivenerBinderItemImageType) {
        if (const qv::RefPtr<qv::FileWrapper>& content = item.fileWrapper())
            files.insert(content->preferredFilename(), *content);
        if (qv::RefPtr<qv::FileWrapper> comments = item.commentsFileWrapper())
            files.insert(comments->preferredFilename(), *comments);
        return;
    }
    for (const QXScrivenerBinderItem::Ptr& child : item.children())
        addFileWrapperForItem(*child, files);
}

QMap<QString, qv::Ref<qv::FileWrapper>> QXScrivenerProject::documentFileWrappers() const
{
    QMap<QString, qv::Ref<qv::FileWrapper>> files;
    addFileWrapperForItem(*m_rootBinderItem, files);
    return files;
}

qv::Ref<qv::FileWrapper> QXScrivenerProject::version() const
{
    return qv::FileWrapper::createRegularFile(QByteArrayLiteral("16"), QStringLiteral("version.txt"));
}

qv::Ref<qv::FileWrapper> QXScrivenerProject::fileWrapper() const
{
    qv::Ref<qv::FileWrapper> files = qv::FileWrapper::createDirectory({
        { QStringLiteral("Docs"), qv::FileWrapper::createDirectory(documentFileWrappers()) },
        { QStringLiteral("ProjectNotes"), qv::FileWrapper::createDirectory() },
        { QStringLiteral("version.txt"), version() },
    });
    return qv::FileWrapper::createDirectory({
        { QStringLiteral("Files"), files },
        { QStringLiteral("QuickLook"), qv::FileWrapper::createDirectory() },
        { QStringLiteral("Settings"), qv::FileWrapper::createDirectory() },
        { QStringLiteral("Snapshots"), qv::FileWrapper::createDirectory() },
    });
}

bool QXScrivenerProject::saveToURL(const QUrl& url, qv::Error* error)
{
    // Cleaning removes a trailing slash, which would otherwise leave fileName() empty.
    const QString destination = QDir::cleanPath(url.toLocalFile());
    // completeBaseName drops only the last suffix, so "My.Book.scriv" gets the binder file
    // "My.Book.scrivx".
    const QFileInfo info(destination);
    qv::Ref<qv::FileWrapper> package = fileWrapper();
    const QByteArray binder = m_binder.serializedRepresentation();
    if (binder.isEmpty())
        return false;
    package->addRegularFileWithContents(binder, info.completeBaseName() + QStringLiteral(".scrivx"));

    // The package is written whole beside the destination and then moved into place, so a failed write
    // leaves what was there.
    QTemporaryDir staging(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The staging folder shares the destination's parent, which lets the moves below be plain
    // renames. QTemporaryDir deletes it with its contents on return.
    if (!staging.isValid()) {
        qv::setError(error, writeError(destination, staging.errorString()));
        return false;
    }
    const QString written = staging.filePath(info.fileName());
    if (qv::Result<void> result = package->writeToPath(written); !result) {
        qv::setError(error, result.error());
        return false;
    }
    const QString previous = staging.filePath(QStringLiteral("previous"));
    // exists() reports a dangling link as missing although the name is taken, hence the second
    // test.
    const bool replacing = QFileInfo::exists(destination) || info.isSymLink();
    // A rename does not replace a folder that has contents, so the old package has to leave first.
    // Parked in the staging folder, it is deleted with that folder after a successful swap.
    if (replacing && !QDir().rename(destination, previous)) {
        qv::setError(error, writeError(destination, QStringLiteral("The existing item could not be moved aside.")));
        return false;
    }
    if (!QDir().rename(written, destination)) {
        // Gives the old package its name back when the new one could not take it.
        if (replacing)
            QDir().rename(previous, destination);
        qv::setError(error, writeError(destination, QStringLiteral("The package could not be moved into place.")));
        return false;
    }
    return true;
}
