#pragma once

// Reads a Scrivener package into a new, untitled project: the binder becomes the project's item tree,
// every text a native text file in the notes folder (with its synopsis, styles, script formatting,
// comments and links), every image a copy in the images folder (an image that cannot be copied is left
// out: no image item names a file of the package). The texts are written by the project's
// own import path (ProjectImports), after the converter registry's RTF reader has read them.
//
// The package comes from outside: its files are read only from inside it and within size bounds
// (QXScrivenerPackageFiles), and its XML by the outside-XML rules; the binder reader refuses items whose
// names would lead elsewhere. A damaged package imports what it can; what was left out is listed in
// `leftOut`. Main thread only.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QuorvelDocument;
class QVStyledTextStorage;
class QXScrivenerBinder;
class QXScrivenerComment;
class QXScrivenerScriptFormat;
class QXScrivenerStylesFile;
class RDFResource;

class QXScrivenerProjectImport {
public:
    explicit QXScrivenerProjectImport(QuorvelDocument& document);
    ~QXScrivenerProjectImport();
    QXScrivenerProjectImport(const QXScrivenerProjectImport&) = delete;
    QXScrivenerProjectImport& operator=(const QXScrivenerProjectImport&) = delete;

    // The whole import into the document's (new, empty) project; false with an error when the binder
    // cannot be found, read or parsed.
    [[nodiscard]] bool readFromScrivenerURL(const QUrl& url, qv::Error* error);
    // What the import left out and why, one line each.
    const QStringList& leftOut() const { return m_leftOut; }

    // The binder file of a package: "<package name>.scrivx", else "project.scrivx", else the first entry
    // (by name) whose extension is "scrivx" in any case; empty when there is none.
    static QString binderPathInPackage(const QString& packagePath);

private:
    void planDestination(RDFResource& resource);
    void importBinderResource(RDFResource& resource);
    void importBinderTextResource(RDFResource& resource);
    void importBinderImageResource(RDFResource& resource);
    // Takes an image item whose file could not be copied out of the project, and lists why.
    void leaveOutImage(RDFResource& resource, const QString& problem);
    qv::RefPtr<QVStyledTextStorage> readContent(RDFResource& resource, qv::ValueDictionary& attributes, bool& skip);
    void chooseStylesheet(QVStyledTextStorage& text, qv::ValueDictionary& attributes, bool isScript);
    void applyCommentsAndLinks(RDFResource& resource, QVStyledTextStorage& text, const qv::ValueDictionary& attributes);
    // Comment anchors and Scrivener links embedded in the text (with `anchors`), then comments and links
    // stored by range (from a links file, with `links`).
    void applyComments(const QMap<QString, QXScrivenerComment>& comments, const QMap<QString, qv::Range>* links,
        QVStyledTextStorage& text, bool anchors);
    qv::RefPtr<RDFResource> linkTarget(const QString& identifier) const;
    QUrl destinationURLForScrivenerResource(const RDFResource& resource) const;
    std::optional<QByteArray> readPackageFile(const QUrl& url, qint64 maximumSize);
    QString reservePath(const QString& directory, const QString& fileName);
    void left(const QString& problem);

    QuorvelDocument& m_document;
    QString m_packagePath;
    std::unique_ptr<QXScrivenerBinder> m_binder;
    std::unique_ptr<QXScrivenerStylesFile> m_stylesFile;
    std::unique_ptr<QXScrivenerScriptFormat> m_scriptFormat;
    QList<qv::Ref<RDFResource>> m_resources;
    // Where each text and image goes, known before any is written so that links can point there.
    QHash<const RDFResource*, QString> m_destinations;
    QSet<QString> m_reservedPaths;
    QStringList m_leftOut;
};
