/*
 * Builds trees of in-memory files from disk or from given contents, edits the children of a
 * directory and writes the tree back. Reading and writing both recurse through the children, and
 * the first failure ends the whole operation. The map key of a child, not its own file name
 * fields, decides the name it is written under. Children are shared references, so a wrapper
 * changed through one holder is changed for all of them.
 */
#include "platform/text/FileWrapper.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

// Deep enough for any real folder, shallow enough that a hostile tree cannot exhaust the stack.
constexpr int MaximumDepth = 64;

Error fileError(const QString& description, const QString& path)
{
    return Error(ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile, description, path);
}

// The slash matters most: QDir::filePath returns an absolute name unchanged, so "/x" would drop
// the folder altogether, and "a/../../x" would climb out of it. A NUL would cut the name short in
// system calls that take C strings.
bool isSafeChildName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

Ref<FileWrapper> FileWrapper::createRegularFile(const QByteArray& contents, const QString& preferredFilename)
{
    auto* wrapper = new FileWrapper(Kind::RegularFile);
    wrapper->m_contents = contents;
    wrapper->m_preferredFilename = preferredFilename;
    return adoptRef(*wrapper);
}

// A child without a preferred name takes its key as one, which changes the caller's own wrapper,
// not a copy. A child that has one keeps it, even where it differs from the key.
Ref<FileWrapper> FileWrapper::createDirectory(const QMap<QString, Ref<FileWrapper>>& children)
{
    auto* wrapper = new FileWrapper(Kind::Directory);
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it.value()->m_preferredFilename.isEmpty())
            it.value()->m_preferredFilename = it.key();
        wrapper->m_children.insert(it.key(), it.value());
    }
    return adoptRef(*wrapper);
}

Ref<FileWrapper> FileWrapper::createSymbolicLink(const QString& destination)
{
    auto* wrapper = new FileWrapper(Kind::SymbolicLink);
    wrapper->m_linkDestination = destination;
    return adoptRef(*wrapper);
}

Result<Ref<FileWrapper>> FileWrapper::createWithPath(const QString& path) { return read(path, 0); }

// Read errors are dropped and become null; a caller that needs the reason uses createWithPath.
RefPtr<FileWrapper> FileWrapper::regularFileWithURL(const QUrl& url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return nullptr;
    Result<QByteArray> data = RegularFile::read(url.toLocalFile());
    if (!data)
        return nullptr;
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    Ref<FileWrapper> wrapper = createRegularFile(*std::move(data), name);
    wrapper->m_filename = name;
    return wrapper;
}

Result<Ref<FileWrapper>> FileWrapper::read(const QString& path, int depth)
{
    // The path given to createWithPath has depth 0, so entries down to depth 64 are read and one
    // at depth 65 fails the whole read.
    if (depth > MaximumDepth)
        return failure(fileError(QStringLiteral("The folder is nested too deeply."), path));
    QFileInfo info(path);
    RefPtr<FileWrapper> wrapper;
    // Links must be tested first, because isDir and isFile look at the target: a link to a folder
    // would be walked as a folder, and a link to its own parent would recurse until the depth
    // limit.
    if (info.isSymLink()) {
        wrapper = createSymbolicLink(info.symLinkTarget());
    } else if (info.isDir()) {
        wrapper = createDirectory();
        QDir dir(path);
        // Hidden keeps dot files in the tree, and System is needed for links whose target is gone.
        // NoDotAndDotDot stops the walk from entering the same folder or its parent again.
        const auto names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            auto child = read(dir.filePath(name), depth + 1);
            if (!child)
                return failure(child.error());
            // Inserted under the name on disk without a search for a free one, as names within one
            // folder are already unique.
            wrapper->m_children.insert(name, *child);
        }
    } else if (info.isFile()) {
        // Never blocks: a FIFO put in the file's place is refused.
        Result<QByteArray> data = RegularFile::read(path);
        if (!data)
            return failure(fileError(QStringLiteral("The file could not be read."), path));
        wrapper = createRegularFile(*std::move(data));
    } else {
        return failure(fileError(QStringLiteral("The file does not exist."), path));
    }
    wrapper->m_filename = info.fileName();
    wrapper->m_preferredFilename = info.fileName();
    return wrapper.releaseNonNull();
}

// The number goes in front, so the extension survives: with "a.txt" and "2 a.txt" taken, the next
// is "3 a.txt". Each try starts from the base name, and the child's preferred name stays as it
// was, so callers must keep the returned name to find the child.
QString FileWrapper::addFileWrapper(const Ref<FileWrapper>& child)
{
    QV_ASSERT(isDirectory(), QStringLiteral("addFileWrapper: the wrapper is not a directory"));
    QString base = child->m_preferredFilename.isEmpty() ? QStringLiteral("Untitled") : child->m_preferredFilename;
    QString name = base;
    for (int n = 2; m_children.contains(name); ++n)
        name = QStringLiteral("%1 %2").arg(n).arg(base);
    m_children.insert(name, child);
    return name;
}

QString FileWrapper::addRegularFileWithContents(const QByteArray& contents, const QString& preferredFilename)
{
    return addFileWrapper(createRegularFile(contents, preferredFilename));
}

// The map may hold the last reference, so `child` can be destroyed here; a caller that still needs
// it must hold its own.
void FileWrapper::removeFileWrapper(const FileWrapper& child)
{
    QString key = keyForFileWrapper(child);
    if (!key.isNull())
        m_children.remove(key);
}

// Compares by identity, not contents. A wrapper added twice is found under its first key in map
// order, so removeFileWrapper takes away one entry per call.
QString FileWrapper::keyForFileWrapper(const FileWrapper& child) const
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it.value().ptr() == &child)
            return it.key();
    }
    return {};
}

Result<void> FileWrapper::writeToPath(const QString& path) const
{
    switch (m_kind) {
    case Kind::RegularFile:
        return AtomicFile::write(path, m_contents);
    case Kind::SymbolicLink:
        // Reports success, so a link inside a folder does not stop its siblings from being
        // written.
        return {};
    case Kind::Directory: {
        QDir dir(path);
        if (!dir.exists() && !QDir().mkpath(path))
            return failure(fileError(QStringLiteral("The folder could not be created."), path));
        // Children are merged into an existing folder: entries on disk that the wrapper does not
        // hold stay there. Names are checked one at a time just before use, so children written
        // before a failure remain on disk.
        for (auto it = m_children.begin(); it != m_children.end(); ++it) {
            if (!isSafeChildName(it.key()))
                return failure(fileError(QStringLiteral("A file name in the folder is not allowed."), it.key()));
            if (auto written = it.value()->writeToPath(dir.filePath(it.key())); !written)
                return written;
        }
        return {};
    }
    }
    return {};
}

} // namespace qv
