#pragma once

// Turns one styled text, or an ordered list of items (texts and images, each with its own document
// attributes), into the bytes of an ePub 2 publication.
//
// The writer works in a private working folder in the temporary folder: each text is split into chapter
// files ("main-1.xhtml", "main-2.xhtml" ...) at its top-level outline entries and written by the XHTML
// writer, images get a page each, then the package documents are written and the folder is zipped with
// "mimetype" first and stored. The Kindle profile prepares the same publication for a Kindle converter:
// its own default style sheet and screenplay rules, alignment written inline, and a contents page.
//
// Outside data stays in its place: every text, title and role is escaped where it is written, roles are
// cleaned before they name files, and an image item's file is read only when it lies inside the
// resource folder the caller names (otherwise the item's own image is written as PNG).
//
// One writer writes one publication, on its caller's thread.

#include "QVWP/converters/epub/QVEPubPackage.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QVOutline;

inline const QString QXPublicationRoleDocumentAttribute = QStringLiteral("QXPublicationRole");

inline const QString QXCoverPublicationRole = QStringLiteral("cover");
inline const QString QXTextPublicationRole = QStringLiteral("text");
inline const QString QXTitlePagePublicationRole = QStringLiteral("title-page");
inline const QString QXTOCPublicationRole = QStringLiteral("toc");
inline const QString QXIndexPublicationRole = QStringLiteral("index");
inline const QString QXGlossaryPublicationRole = QStringLiteral("glossary");
inline const QString QXAcknowledgementsPublicationRole = QStringLiteral("acknowledgements");
inline const QString QXBibliographyPublicationRole = QStringLiteral("bibliography");
inline const QString QXColophonPublicationRole = QStringLiteral("colophon");
inline const QString QXCopyrightPagePublicationRole = QStringLiteral("copyright-page");
inline const QString QXDedicationPublicationRole = QStringLiteral("dedication");
inline const QString QXForewordPublicationRole = QStringLiteral("foreword");
inline const QString QXNotesPublicationRole = QStringLiteral("notes");
inline const QString QXPrefacePublicationRole = QStringLiteral("preface");

inline const QString QXEPubTemplateTitleVariable = QStringLiteral("$publicationTitle");
inline const QString QXEPubTemplateAuthorVariable = QStringLiteral("$publicationAuthor");
inline const QString QXEPubTemplateImageURLVariable = QStringLiteral("$publicationImageURL");

// Error domains: a working folder that cannot be made, and a publication that cannot be zipped.
inline const QString QVEPubConverterErrorDomain = QStringLiteral("com.quorvel.converter.epub");
inline const QString QVEPubErrorDomain = QStringLiteral("com.quorvel.quorvel.epub.ErrorDomain");
// The codes of both e-book domains.
namespace QVEPubError {
enum Code : qint64 {
    WorkingDirectory = 100,
    ChapterNotWritten = 101,
    ArchiveNotSaved = 100,
};
}

// One item of a publication: a text item when it has a text, else an image item when it has an image
// or an image file; other items are skipped.
struct QVEPubItem {
    qv::RefPtr<qv::AttributedString> text;
    qv::ValueDictionary documentAttributes;
    QImage image;
    QUrl url; // the image's file
};

class QVEPubWriter {
public:
    QVEPubWriter();
    ~QVEPubWriter();

    bool useKindleProfile() const { return m_package.useKindleProfile(); }
    void setUseKindleProfile(bool use) { m_package.setUseKindleProfile(use); }
    bool preserveIntermediateFiles() const { return m_preserveIntermediateFiles; }
    void setPreserveIntermediateFiles(bool preserve) { m_preserveIntermediateFiles = preserve; }
    // The folder whose image files items may name (the project's folder); without one, items' image
    // files are never read and their images are written as PNG.
    const QString& resourceDirectory() const { return m_resourceDirectory; }
    void setResourceDirectory(const QString& directory) { m_resourceDirectory = directory; }

    // The whole text is written.
    std::optional<QByteArray> dataFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes, qv::Error* error);
    std::optional<QByteArray> dataFromItems(const QList<QVEPubItem>& items, const qv::ValueDictionary& documentAttributes, qv::Error* error);

    const QString& workingDirectory() const { return m_workingDirectory; }
    const QString& OPSDirectory() const { return m_OPSDirectory; }
    QVEPubPackage& package() { return m_package; }

    // The text with an outline entry for every heading and one shared entry per run of body paragraphs
    // (the text itself when it has an entry at its start).
    static qv::Ref<qv::AttributedString> ensureOutlineForAttributedString(const qv::AttributedString& text);
    // The chapter starting at `location`: up to the next entry of level 1, with the entries inside it.
    static qv::Range rangeOfChunkInAttributedString(const qv::AttributedString& text, qint64 location, QList<QVOutline*>* entries);
    // The CSS rules of a screenplay's styles (plain or for Kindle converters).
    static QString screenplayStylesheetForStylesheet(const qv::Value& stylesheet);
    static QString kindleScreenplayStylesheetForStylesheet(const qv::Value& stylesheet);
    static bool isScreenplay(const qv::ValueDictionary& documentAttributes);
    // The text of a resource of the writer ("DefaultEPubStyles.css" ...); null when missing.
    static QString resourceText(const QString& name);

private:
    [[nodiscard]] bool setupDirectories(qv::Error* error);
    [[nodiscard]] bool encodeAttributedString(const qv::AttributedString& text, const qv::ValueDictionary& textAttributes, qv::Error* error);
    [[nodiscard]] bool encodeStylesheet(const qv::AttributedString& text, const qv::ValueDictionary& textAttributes, qv::Error* error);
    [[nodiscard]] bool encodeCover(qv::Error* error);
    [[nodiscard]] bool encodeImage(const QVEPubItem& item, qv::Error* error);
    // The Kindle profile's contents page, "toc-content.xhtml", and its entry; nothing in the other profile.
    [[nodiscard]] bool encodeKindleContents(qv::Error* error);
    [[nodiscard]] bool finishPublication(qv::Error* error);
    std::optional<QByteArray> dataForPublicationInWorkingDirectory(qv::Error* error);
    QString readableImagePath(const QUrl& url) const;

    QVEPubPackage m_package;
    bool m_preserveIntermediateFiles { false };
    QString m_resourceDirectory;
    QString m_workingDirectory;
    QString m_OPSDirectory;
    QString m_styleDirectory;
    QString m_imagesDirectory;
    qv::ValueDictionary m_documentAttributes;
    quint64 m_documentSequence { 1 };
};
