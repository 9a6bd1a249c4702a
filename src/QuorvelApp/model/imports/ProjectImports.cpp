// Importing documents of other formats into the project, through the importer the preferences choose.

#include "QuorvelApp/model/imports/ProjectImports.h"

#include "QuorvelApp/model/imports/FlatTextFiles.h"
#include "QuorvelApp/model/imports/scrivener/QXScrivenerProjectImport.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPStringAdditions.h"
#include "QVWP/util/QVWPURLAdditions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include <unistd.h>

namespace {

const QString XMLType = QStringLiteral("public.xml");
const QString ShouldHideBodyTextEntriesKey = QStringLiteral("shouldHideBodyTextEntriesInOutline");
const QString DocumentSettingsKey = QStringLiteral("documentSettings");

// The description is also the key its translation is looked up by, so callers pass the plain
// English literal, not a text put together at run time.
qv::Error importError(qint64 code, const QString& description)
{
    return qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(description));
}

// Equality is tested first, so a type the registry does not know still conforms to itself.
bool conformsTo(const QString& type, const QString& parent)
{
    return type == parent || qv::TypeRegistry::shared().conformsTo(type, parent);
}

// The style of body text. Level 0 is what applyDefaultStyles takes for "no heading", so a sheet's
// style for that level wins, and the default paragraph style steps in where there is none.
qv::Ref<QVStyle> defaultStyleOf(QVStylesheet& stylesheet)
{
    if (qv::RefPtr<QVStyle> heading = stylesheet.styleForHeaderLevel(0))
        return *heading;
    return stylesheet.defaultParagraphStyle();
}

} // namespace

ProjectImports::ProjectImports(QuorvelDocument& document)
    : m_document(document)
{
    // Neither callback captures this object: each finds the component again through of(), on the
    // document it is handed when called.
    document.setManuscriptImporter([](QuorvelDocument& owner, const QUrl& url, qint64 tag) {
        return of(owner).importManuscriptURLToProject(url, tag);
    });
    document.setScrivenerReader([](QuorvelDocument& owner, const QUrl& url, qv::Error* error) {
        return of(owner).readScrivenerPackage(url, error);
    });
}

// Fails only when the package itself cannot be read. Parts left out still count as success and
// become a notice, so `error` stays the channel for a failed read alone.
bool ProjectImports::readScrivenerPackage(const QUrl& url, qv::Error* error)
{
    QXScrivenerProjectImport import(m_document);
    if (!import.readFromScrivenerURL(url, error))
        return false;
    if (import.leftOut().isEmpty())
        return true;
    // Told after opening, as the other notices of a project being opened are.
    constexpr qsizetype listed = 20;
    // At most 20 entries are spelled out: with 23 left out, the notice has 20 lines and then "…
    // and 3 more."
    QStringList lines = import.leftOut().mid(0, listed);
    if (import.leftOut().size() > listed)
        lines.append(qv::localizedString(QStringLiteral("… and %1 more.")).arg(import.leftOut().size() - listed));
    const qv::Error notice(qv::ErrorDomain::Quorvel, QuorvelImportError::ImportFailed,
        qv::localizedString(QStringLiteral("Some parts of the Scrivener project could not be imported.")), lines.join(u'\n'));
    m_document.presentErrorLater(notice);
    return true;
}

// The document must already hold this component; a lookup without it is a programming error and
// asserts instead of returning null.
ProjectImports& ProjectImports::of(QuorvelDocument& document)
{
    ProjectImports* imports = document.component<ProjectImports>();
    QV_ASSERT(imports, QStringLiteral("The document has no imports"));
    return *imports;
}

// A known extension settles the type without opening the file, except for XML, whose head is read
// to find a project text. A missing or unknown extension falls through to the registry's look at
// the file. An empty string means that no type was found, and callers treat it as "not
// importable".
QString ProjectImports::typeOfFile(const QString& path)
{
    if (!QVWPAdditions::pathExtension(path).isEmpty()) {
        if (std::optional<QString> type = QVWPAdditions::utiForExtension(path))
            return *type == XMLType && FlatTextFiles::fileIsFlatText(path) ? FlatTextFiles::FlatTextType : *type;
    }
    qv::Result<QString> sniffed = qv::TypeRegistry::shared().typeOfFile(path);
    return sniffed ? *sniffed : QString();
}

// An empty type gives null, so the answer of typeOfFile can be passed on unchecked.
qv::RefPtr<QVAction> ProjectImports::importerForType(const QString& type) const
{
    return type.isEmpty() ? nullptr : m_document.services().actions().preferredActionForConversionFromUTI(type);
}

QStringList ProjectImports::importableTypes() const
{
    QVActionRegistry& actions = m_document.services().actions();
    QStringList types;
    // An importer counts only if one of its actions converts the type into the project's own
    // content type; the registry's list alone would also offer types that lead elsewhere.
    for (const QString& type : actions.importableUTIs()) {
        if (!actions.actionsForConversion(type, QVQuorvelContentUTI).isEmpty())
            types.append(type);
    }
    // Markdown has no reader of its own: the plain-text importer takes it, its marks kept as typed.
    const QString markdown = QStringLiteral("net.daringfireball.markdown");
    if (!types.contains(markdown) && importerForType(markdown))
        types.append(markdown);
    // A project's texts are flat OpenDocument named ".xml": such files are offered too (other XML is
    // refused, with why, when chosen).
    if (!types.contains(XMLType) && importerForType(FlatTextFiles::FlatTextType))
        types.append(XMLType);
    for (const QString& type : m_document.imageUTIs()) {
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

// Reads the file and writes nothing into the project. Null with `error` untouched means the URL is
// not a local file; the later failures set it. `documentAttributes` may be null, and is filled
// only on success, so a caller can pass an empty dictionary and trust it to stay empty after a
// failure.
qv::RefPtr<QVStyledTextStorage> ProjectImports::importURL(const QUrl& url, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    if (!url.isLocalFile())
        return nullptr;
    const QString path = url.toLocalFile();
    const QString type = typeOfFile(path);
    // Wraps the cause beneath one general "Import failed." error, and returns null so that each
    // failing step can end with a single return.
    const auto failed = [&](const qv::Error& cause) {
        qv::setError(error, importError(QuorvelImportError::ImportFailed, QStringLiteral("Import failed.")).setUnderlyingError(cause));
        return nullptr;
    };
    // A project's own text (flat OpenDocument named ".xml") is read as the project reads its texts: the
    // importers go by a file's extension and would take it for other XML.
    if (type == FlatTextFiles::FlatTextType && QVWPAdditions::utiForExtension(path) == XMLType) {
        qv::Result<ProjectTextObjects::ReadText> read = m_document.textObjects().readURL(url);
        if (!read)
            return failed(read.error());
        if (documentAttributes) {
            *documentAttributes = read->documentAttributes;
            documentAttributes->insert(NSFileTypeDocumentAttribute, type);
        }
        return qv::RefPtr<QVStyledTextStorage>(read->textStorage);
    }
    const qv::RefPtr<QVAction> importer = importerForType(type);
    if (!importer) {
        qv::setError(error, importError(QuorvelImportError::NoImporter, QStringLiteral("An importer for this format is not registered with Quorvel.")));
        return nullptr;
    }
    // Only a regular file goes to the importer: a pipe would keep it waiting.
    qv::Result<int> descriptor = qv::RegularFile::open(path);
    // The open is only a test. The importer takes a path and not a descriptor, so this one is
    // closed again before the run.
    if (!descriptor)
        return failed(descriptor.error());
    ::close(*descriptor);
    qv::Error failure;
    const std::optional<qv::Value> output = importer->runWithInput(qv::ValueArray { path }, &failure);
    // The importer takes an array of paths and answers with an array, of which the first entry
    // belongs to our one path. No output at all becomes an empty value, so it ends in the same "no
    // text" check as an entry without a text.
    const qv::Value entry = output ? output->toArray().value(0) : qv::Value();
    qv::TextStorage* text = QVActionInput::textStorage(entry);
    if (!text)
        return failed(failure.isSet() ? failure : qv::Error(qv::ErrorDomain::Quorvel, QuorvelImportError::ImportFailed, QStringLiteral("The importer gave no text.")));
    if (documentAttributes) {
        *documentAttributes = entry.toDictionary().value(QVActionDocumentAttributesKey).toDictionary();
        // A type the importer named itself is kept and ours only fills the gap. applyDefaultStyles
        // goes by this entry to tell plain text and HTML from the rest.
        if (!documentAttributes->contains(NSFileTypeDocumentAttribute))
            documentAttributes->insert(NSFileTypeDocumentAttribute, type);
    }
    return ProjectTextObjects::styledStorageFrom(qv::Ref<qv::TextStorage>(*text));
}

// Changes both the text and the sheet, which may gain heading styles. Formats other than plain
// text and HTML get the default style as one attribute over the whole text and are done; the two
// others are walked paragraph by paragraph to find headings. Plain text also receives the style's
// own attributes, while HTML keeps the ones its importer set.
void ProjectImports::applyDefaultStyles(QVStylesheet& stylesheet, QVStyledTextStorage& text, const qv::ValueDictionary& documentAttributes)
{
    const qv::Ref<QVStyle> defaultStyle = defaultStyleOf(stylesheet);
    const QString type = documentAttributes.value(NSFileTypeDocumentAttribute).toString();
    const qv::Range whole(0, text.length());
    const bool plain = conformsTo(type, QStringLiteral("public.plain-text"));
    const bool html = conformsTo(type, QStringLiteral("public.html"));
    if (!plain && !html) {
        text.addAttribute(QVParagraphStyleAttributeName, defaultStyle, whole);
        return;
    }
    if (plain)
        text.addAttributes(defaultStyle->attributes(), whole);

    qint64 start = 0;
    while (start < text.length()) {
        const qv::Range paragraph = text.paragraphRangeForRange(qv::Range(start, 0));
        // The first character of a paragraph speaks for all of it, since the header level belongs
        // to the paragraph style.
        const qv::ValueDictionary attributes = text.attributesAtIndex(start);
        const auto* platformStyle = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        const qint64 level = platformStyle ? platformStyle->headerLevel() : 0;
        qv::Ref<QVStyle> style = defaultStyle;
        // Level 2 looks for "Heading 2". If the sheet has none, the style is made from this
        // paragraph's attributes and added, so the next level 2 paragraph finds it and shares it.
        if (level > 0) {
            const QString name = QStringLiteral("Heading %1").arg(level);
            if (qv::RefPtr<QVStyle> existing = stylesheet.styleForDisplayName(name)) {
                style = *existing;
            } else {
                qv::Ref<QVStyle> made = stylesheet.defaultParagraphStyle()->derivedParagraphStyleWithAttributes(attributes);
                made->setDisplayName(name);
                made->setStyleName(QVStylesheet::styleNameForDisplayName(name));
                stylesheet.addStyle(made);
                style = made;
            }
        }
        text.addAttribute(QVParagraphStyleAttributeName, style, paragraph);
        // Going at least one character forward keeps the loop from standing still: an empty range
        // at 10 moves on to 11.
        start = std::max(paragraph.location + paragraph.length, start + 1);
    }
}

// Works on the caller's text in place: images, styles and markers are changed in `text` itself.
// The attributes are copied first, so the caller's dictionary stays as it was.
QUrl ProjectImports::importTextStorage(QVStyledTextStorage& text, const qv::ValueDictionary& documentAttributes, const QString& directory, const QUrl& sourceURL)
{
    if (!sourceURL.isLocalFile())
        return {};
    // Only into the working copy, under one path component made from the source's name.
    if (!m_document.containsPath(directory))
        return {};
    const QString name = QVWPAdditions::basename(sourceURL.path()) + QStringLiteral(".xml");
    const QString path = m_document.folders().uniqueFileNameForFilename(name, directory);
    // The finished path is checked as well as the folder, because the source's name went into it.
    // The text is still unchanged up to this point.
    if (path.isEmpty() || !m_document.containsPath(path))
        return {};
    const QUrl url = QUrl::fromLocalFile(path);

    ProjectImages::of(m_document).importImagesFromTextStorage(text);

    qv::ValueDictionary attributes = documentAttributes;
    qv::RefPtr<QVStylesheet> stylesheet(attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
    // importURLToProject has supplied a sheet by now, so this serves callers that pass a text
    // without one. It lays the one body style over everything and looks for no headings.
    if (!stylesheet) {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        text.addAttribute(QVParagraphStyleAttributeName, defaultStyleOf(sheet), qv::Range(0, text.length()));
        attributes.insert(QVStylesheetDocumentAttribute, sheet);
        stylesheet = sheet;
    }
    attributes.insert(NSBaseURLDocumentOption, url);
    qv::ValueDictionary settings = attributes.value(QVSettingsDocumentAttribute).toDictionary();
    qv::ValueDictionary documentSettings = settings.value(DocumentSettingsKey).toDictionary();
    // A value that came with the text is kept. Otherwise a sheet without the style
    // "Scene_20_Heading" sets it to true and a sheet with that style to false. Both nested
    // dictionaries are then put back into the ones they came from, or the change would be lost.
    if (!documentSettings.contains(ShouldHideBodyTextEntriesKey))
        documentSettings.insert(ShouldHideBodyTextEntriesKey, !stylesheet->styleForName(QStringLiteral("Scene_20_Heading")));
    settings.insert(DocumentSettingsKey, documentSettings);
    attributes.insert(QVSettingsDocumentAttribute, settings);

    // A text object of its own (outside the open texts) turns the text's markers into project items.
    qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
    object->setTextStorage(qv::RefPtr<qv::TextStorage>(&text));
    object->setDocumentAttributes(attributes);
    object->setModel(m_document.model());
    object->setBaseURL(url);
    // Text, attributes, model and base URL are all set before this call, which works with them.
    // The file is then written with the attributes read back from the object, not the local ones,
    // so what the object changed in them is saved too.
    object->didImportObject();

    const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(text, qv::Range(0, text.length()), object->documentAttributes());
    // The text is the caller's and outlives this object, so the object lets go of it here.
    object->setTextStorage(nullptr);
    if (!data || !qv::AtomicFile::write(path, *data))
        qWarning().noquote() << QStringLiteral("WARNING: The imported text %1 could not be written.").arg(path);
    return url;
}

QUrl ProjectImports::importURLToProject(const QUrl& url, const QString& directory, qint64)
{
    qv::ValueDictionary attributes;
    qv::Error error;
    qv::RefPtr<QVStyledTextStorage> text = importURL(url, &attributes, &error);
    // An error without a description is not presented, which covers a URL that is not local:
    // importURL returns null for it and sets nothing.
    if (!text) {
        if (!error.localizedDescription().isEmpty())
            m_document.presenter().presentError(m_document, error);
        return {};
    }
    // This has to come before importTextStorage: with the sheet in the attributes that method
    // leaves the paragraph styles alone, while without it its fallback would put the body style
    // over the headings as well.
    if (!attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>()) {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        applyDefaultStyles(sheet, *text, attributes);
        attributes.insert(QVStylesheetDocumentAttribute, sheet);
    }
    return importTextStorage(*text, attributes, directory, url);
}

QUrl ProjectImports::importManuscriptURLToProject(const QUrl& url, qint64 tag)
{
    if (m_document.temporaryDirectory().isEmpty())
        return {};
    const QUrl imported = importURLToProject(url, m_document.temporaryDirectory(), tag);
    // A document that already has a manuscript keeps it; the new text is still written and its URL
    // returned.
    if (!imported.isEmpty() && m_document.manuscriptURL().isEmpty())
        m_document.setManuscriptURL(imported);
    return imported;
}

// The type decides what becomes of the file. A note gets a converted text file in the notes
// folder, a picture is copied into the images folder, and for other types only the text is read,
// to become the item's summary without a file of its own. With a null parent the item is made but
// not inserted.
qv::RefPtr<RDFResource> ProjectImports::addURL(const QUrl& url, RDFResource* parent, qint64 index, const QString& type)
{
    QV_ASSERT_PARAMETER(!type.isEmpty());
    ProjectItemTypes& types = ProjectItemTypes::of(m_document);
    const QString title = QVWPAdditions::basename(url.path());
    // Only a regular file is looked into: a pipe would keep the image reader waiting.
    const bool isPicture = type != QVNoteClass && url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()
        && !QImageReader::imageFormat(url.toLocalFile()).isEmpty();
    qv::RefPtr<RDFResource> item;
    if (type == QVNoteClass) {
        const QUrl imported = importURLToProject(url, m_document.folders().notesDirectory(), 0);
        if (imported.isEmpty())
            return nullptr;
        // Titled after the file that was written and not after the source, so a name changed to be
        // unique shows in the title too.
        item = types.resourceWithURL(imported, type, QFileInfo(imported.toLocalFile()).completeBaseName(), QString(), QUrl());
        if (auto* note = dynamic_cast<RDFNote*>(item.get()))
            note->setShowOutline(true);
        m_document.syncOutlineOfTextAtURL(imported);
    } else if (isPicture) {
        const QUrl copy = m_document.folders().importURLToProject(url, m_document.folders().imagesDirectory());
        if (copy.isEmpty())
            return nullptr;
        item = types.resourceWithURL(copy, type, title, QString(), copy);
    } else {
        qv::ValueDictionary attributes;
        // No error is asked for, so a file that cannot be read gives null without an alert; in the
        // note branch importURLToProject presents the failure.
        qv::RefPtr<QVStyledTextStorage> text = importURL(url, &attributes, nullptr);
        if (!text)
            return nullptr;
        item = types.resourceWithURL(QUrl(), type, title, text->string(), QUrl());
    }
    if (parent && item)
        ProjectItemEdits::of(m_document).makeParentInsertTrashableChild(*parent, *item, index);
    return item;
}

// Images are asked for first, so a picture type stays an image even where some importer would take
// it as well.
QString ProjectImports::itemTypeForURL(const QUrl& url)
{
    const QString fileType = url.isLocalFile() ? typeOfFile(url.toLocalFile()) : QString();
    if (fileType.isEmpty())
        return {};
    if (m_document.imageUTIs().contains(fileType))
        return QVImageClass;
    return importerForType(fileType) ? QVNoteClass : QString();
}

// `passedOver` receives only files for which no item type was found. A file that has a type but
// fails to import is in neither list. A given type is used for every file without looking at its
// contents.
RDFResourceList ProjectImports::addURLs(const QList<QUrl>& urls, RDFResource* parent, qint64 index, const QString& type, QList<QUrl>* passedOver)
{
    RDFResourceList items;
    for (const QUrl& url : urls) {
        const QString itemType = type.isEmpty() ? itemTypeForURL(url) : type;
        if (itemType.isEmpty()) {
            if (passedOver)
                passedOver->append(url);
            continue;
        }
        if (qv::RefPtr<RDFResource> item = addURL(url, parent, index, itemType)) {
            items.append(*item);
            // The index moves on only for an item that was made, so failures leave no gap: from
            // index 3, with the second of three files failing, the items go in at 3 and 4.
            ++index;
        }
    }
    return items;
}

// The files that can be added are in the project before the alert is shown, and they are returned
// either way.
RDFResourceList ProjectImports::importChosenFiles(const QList<QUrl>& urls, RDFResource* parent, qint64 index)
{
    QList<QUrl> passedOver;
    const RDFResourceList added = addURLs(urls, parent, index, QString(), &passedOver);
    if (passedOver.isEmpty())
        return added;
    constexpr qsizetype listed = 20;
    QStringList reasons;
    for (const QUrl& url : passedOver.mid(0, listed)) {
        const QString name = url.fileName();
        // The type is found again just for the files listed, to choose the reason: XML gets its
        // own wording, because the open panel offers ".xml" files and only some of them can be
        // read.
        const QString type = url.isLocalFile() ? typeOfFile(url.toLocalFile()) : QString();
        reasons << (conformsTo(type, XMLType) ? qv::localizedString(QStringLiteral("“%1” holds XML but no OpenDocument text, the only XML Quorvel imports.")).arg(name)
                                              : qv::localizedString(QStringLiteral("“%1”: an importer for this format is not registered with Quorvel.")).arg(name));
    }
    if (passedOver.size() > listed)
        reasons << qv::localizedString(QStringLiteral("… and %1 more.")).arg(passedOver.size() - listed);
    // The count covers the unlisted files too: 25 passed over read "25 files", with 20 reasons and
    // a line for the other 5.
    const QString message = passedOver.size() == 1
        ? qv::localizedString(QStringLiteral("The file “%1” could not be imported.")).arg(passedOver.first().fileName())
        : qv::localizedString(QStringLiteral("%1 files could not be imported.")).arg(passedOver.size());
    m_document.presenter().presentError(m_document, qv::Error(qv::ErrorDomain::Quorvel, QuorvelImportError::NoImporter, message, reasons.join(u'\n')));
    return added;
}

RDFResourceList ProjectImports::addDroppedURLs(const QList<QUrl>& urls, RDFResource& parent, qint64 index)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.append(url);
    // Paths are compared character by character, so "Part 10" comes before "Part 2".
    std::sort(files.begin(), files.end(), [](const QUrl& a, const QUrl& b) { return a.toLocalFile() < b.toLocalFile(); });
    const QStringList imageTypes = m_document.imageUTIs();
    QList<QUrl> images;
    QList<QUrl> others;
    for (const QUrl& url : files) {
        // Sorted by extension alone, without opening the file. A picture without a known image
        // extension lands among the others, where itemTypeForURL can still recognise it by its
        // contents.
        const std::optional<QString> identifier = QVWPAdditions::utiForExtension(url);
        (identifier && imageTypes.contains(*identifier) ? images : others).append(url);
    }
    RDFResourceList added;
    if (!images.isEmpty())
        added += addURLs(images, &parent, index, QVImageClass);
    // Dropping two pictures and a text at index 2 puts the pictures at 2 and 3; the text then
    // takes 2 and moves them to 3 and 4. The returned list keeps the order of adding, pictures
    // first, and so differs from the order in the container.
    if (!others.isEmpty())
        added += addURLs(others, &parent, index);
    return added;
}
