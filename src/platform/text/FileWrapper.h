#pragma once

// A file held in memory: a regular file (its contents), a directory (named child wrappers) or a symbolic
// link (its destination), with the file name it was read from and the name it would like to be written
// under.
//
// Reading from disk never follows a symbolic link (it becomes a link wrapper), so a tree with link
// cycles reads in finite time. Writing refuses child names that are empty, ".", "..", or hold "/", so a
// wrapper built from outside data cannot write outside its folder; regular files are written atomically;
// symbolic links are not written (a link from document data could point anywhere).

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

namespace qv {

class FileWrapper : public Object {
public:
    enum class Kind { RegularFile,
        Directory,
        SymbolicLink };

    static Ref<FileWrapper> createRegularFile(const QByteArray& contents, const QString& preferredFilename = {});
    static Ref<FileWrapper> createDirectory(const QMap<QString, Ref<FileWrapper>>& children = {});
    static Ref<FileWrapper> createSymbolicLink(const QString& destination);
    // Reads a file, a directory tree or a link from disk; an error when `path` does not exist or cannot
    // be read. The file name and preferred file name become the path's last component.
    static Result<Ref<FileWrapper>> createWithPath(const QString& path);
    // A regular-file wrapper of the bytes at a local file URL (named after it, read within the usual
    // bound); null for an empty URL or one that names no readable regular file.
    static RefPtr<FileWrapper> regularFileWithURL(const QUrl& url);

    Kind kind() const { return m_kind; }
    bool isRegularFile() const { return m_kind == Kind::RegularFile; }
    bool isDirectory() const { return m_kind == Kind::Directory; }
    bool isSymbolicLink() const { return m_kind == Kind::SymbolicLink; }

    QString preferredFilename() const { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& name) { m_filename = name; }

    // Empty unless a regular file.
    QByteArray regularFileContents() const { return m_contents; }
    QString symbolicLinkDestination() const { return m_linkDestination; }

    // Directory children by name; empty unless a directory.
    const QMap<QString, Ref<FileWrapper>>& fileWrappers() const { return m_children; }
    // Adds a child under its preferred file name, made unique ("2 name", "3 name", ...) when the name is
    // taken, and answers the name used. Only for directories (NSInternalInconsistencyException otherwise).
    QString addFileWrapper(const Ref<FileWrapper>& child);
    QString addRegularFileWithContents(const QByteArray& contents, const QString& preferredFilename);
    void removeFileWrapper(const FileWrapper& child);
    // The name a child is kept under; empty when it is not a child.
    QString keyForFileWrapper(const FileWrapper& child) const;

    // Writes the wrapper to `path` (a file or a new or existing folder).
    Result<void> writeToPath(const QString& path) const;

    QString className() const override { return QStringLiteral("FileWrapper"); }

private:
    explicit FileWrapper(Kind kind)
        : m_kind(kind) { }
    static Result<Ref<FileWrapper>> read(const QString& path, int depth);

    Kind m_kind;
    QString m_preferredFilename;
    QString m_filename;
    QByteArray m_contents;
    QString m_linkDestination;
    QMap<QString, Ref<FileWrapper>> m_children;
};

} // namespace qv
