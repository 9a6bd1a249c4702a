/*
 * Turns a Scrivener package on disk into items and files of an open project. readFromScrivenerURL
 * drives the work: it finds and parses the binder, loads the optional script format and styles
 * file, then walks the binder's resources twice. The first walk only reserves paths in
 * m_destinations; the second reads, converts and writes texts and images, and resolves links
 * through that map. A text passes through readContent, chooseStylesheet and applyCommentsAndLinks,
 * is written, and its item then takes the URI of the written file. Trouble with a single item is
 * listed through left and the import goes on; trouble with the package folder, the binder or the
 * model ends it with an error.
 */
#include "QuorvelApp/model/imports/scrivener/QXScrivenerProjectImport.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/scrivener/QXScrivenerBinder.h"
#include "QVWP/converters/scrivener/QXScrivenerCommentsFile.h"
#include "QVWP/converters/scrivener/QXScrivenerLinksFile.h"
#include "QVWP/converters/scrivener/QXScrivenerPackageFiles.h"
#include "QVWP/converters/scrivener/QXScrivenerScriptFormat.h"
#include "QVWP/converters/scrivener/QXScrivenerStylesFile.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/util/QVWPStringAdditions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString ScrivenerProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
const QString ScrivenerImagesURI = QStringLiteral("urn:quorvel:images");
const QString ScrivenerRTFType = QStringLiteral("public.rtf");
const QString ScrivenerDocumentSettingsKey = QStringLiteral("documentSettings");
constexpr quint64 ScrivenerCommentMarkerType = 1;
// Longest stem of a file name made from an item's title.
constexpr qsizetype ScrivenerMaximumTitleName = 120;

// The scheme ("scrivcmt", "scrivlnk") and the identifier of a Scrivener link, given as text or as a
// URL. A URL read from the text has turned a host of digits into an IPv4 address ("3" into "0.0.0.3"):
// the number is taken back, as binder identifiers of older packages are numbers.
std::pair<QString, QString> scrivenerLinkParts(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::Url) {
        const QUrl url = value.toUrl();
        QString identifier = url.host();
        const QStringList octets = identifier.split(u'.');
        bool numeric = octets.size() == 4;
        quint64 number = 0;
        for (const QString& octet : octets) {
            bool ok = false;
            const uint part = octet.toUInt(&ok);
            numeric = numeric && ok && part < 256;
            number = number * 256 + part;
        }
        if (numeric)
            identifier = QString::number(number);
        // A URL without a host carries the identifier in its path: "scrivlnk:/12/x" yields "12".
        if (identifier.isEmpty())
            identifier = url.path().section(u'/', 0, 0, QString::SectionSkipEmpty);
        return { url.scheme().toLower(), identifier };
    }
    if (value.kind() != qv::Value::Kind::String)
        return {};
    const QString link = value.toString();
    const qsizetype colon = link.indexOf(u':');
    // Text without a colon and text that starts with one both give an empty pair, which matches
    // neither scheme in applyComments, so such a link is left alone.
    if (colon <= 0)
        return {};
    QString rest = link.mid(colon + 1);
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return { link.left(colon).toLower(), rest.section(u'/', 0, 0) };
}

// The literal is created by the resource's own model, and the value found there now is handed over
// as the one to replace.
void setScrivenerLiteral(RDFResource& resource, const QString& property, const QString& value)
{
    qv::RefPtr<RDFItem> old = resource.valueForProperty(property);
    qv::Ref<RDFLiteral> literal = resource.model()->createLiteral(value);
    resource.replaceValue(old.get(), property, literal.ptr());
}

} // namespace

QXScrivenerProjectImport::QXScrivenerProjectImport(QuorvelDocument& document)
    : m_document(document)
{
}

QXScrivenerProjectImport::~QXScrivenerProjectImport() = default;

// Logs the problem and keeps it for the list that leftOut returns. It does not stop anything: the
// caller decides whether to skip the item or to go on with less.
void QXScrivenerProjectImport::left(const QString& problem)
{
    qWarning().noquote() << "WARNING:" << problem;
    m_leftOut.append(problem);
}

QString QXScrivenerProjectImport::binderPathInPackage(const QString& packagePath)
{
    const QDir package(packagePath);
    // For "/x/Novel.scriv" this looks for "/x/Novel.scriv/Novel.scrivx". The package path must not
    // end in a slash, since QFileInfo then finds no name in it; readFromScrivenerURL passes a
    // cleaned path.
    const QString named = package.filePath(QFileInfo(packagePath).completeBaseName() + QStringLiteral(".scrivx"));
    if (QFileInfo(named).isFile())
        return named;
    const QString project = package.filePath(QStringLiteral("project.scrivx"));
    if (QFileInfo(project).isFile())
        return project;
    // Hidden entries count as well, and sorting by name keeps the choice stable when a package
    // holds several binder files.
    for (const QString& entry : package.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo(entry).suffix().compare(u"scrivx", Qt::CaseInsensitive) == 0)
            return package.filePath(entry);
    }
    return {};
}

// Reads one file through the package reader, with the package folder as its bound. A failure that
// comes with an explanation is listed here under the file's name, so a caller that adds its own
// line about the item leaves two lines for one failure. A URL that is not local gives no data and
// no line.
std::optional<QByteArray> QXScrivenerProjectImport::readPackageFile(const QUrl& url, qint64 maximumSize)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QString problem;
    std::optional<QByteArray> data = QXScrivenerPackageFiles::read(m_packagePath, url.toLocalFile(), maximumSize, &problem);
    if (!data && !problem.isEmpty())
        left(QStringLiteral("“%1” was not read: %2").arg(QFileInfo(url.toLocalFile()).fileName(), problem));
    return data;
}

bool QXScrivenerProjectImport::readFromScrivenerURL(const QUrl& url, qv::Error* error)
{
    // Cleaning drops a trailing slash, without which the file name used in the error text and in
    // the binder lookup would be empty.
    m_packagePath = QDir::cleanPath(url.toLocalFile());
    // Returns false itself, so that each early exit can fill the error and leave in one statement.
    const auto unreadable = [&](const QString& reason) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile, qv::localizedString(QStringLiteral("The file “%1” couldn’t be opened.")).arg(QFileInfo(m_packagePath).fileName()), reason));
        return false;
    };
    if (!url.isLocalFile() || !QFileInfo(m_packagePath).isDir())
        return unreadable(qv::localizedString(QStringLiteral("It is not a Scrivener project folder.")));
    const QString binderPath = binderPathInPackage(m_packagePath);
    if (binderPath.isEmpty())
        return unreadable(qv::localizedString(QStringLiteral("The project holds no binder file.")));
    QString problem;
    // Read directly and not through readPackageFile: without the binder there is nothing to
    // import, so the reason belongs in the returned error and not in the list of left-out items.
    const std::optional<QByteArray> data = QXScrivenerPackageFiles::read(m_packagePath, binderPath, QXScrivenerPackageFiles::MaximumContentSize, &problem);
    if (!data)
        return unreadable(problem);

    // Nothing above touches the document, so a package whose binder file is missing or unreadable
    // leaves it unchanged. The binder needs the model to parse into, which is why a parse failure
    // can only show up after this step.
    m_document.cleanUp().ensureProjectResources();
    qv::RefPtr<RDFModel> model = m_document.model();
    if (!model)
        return unreadable(QString());
    qv::Ref<RDFResource> root = model->createResource(ScrivenerProjectItemsURI, RDFSeqClass);

    m_binder = QXScrivenerBinder::create(*data, *model, QUrl::fromLocalFile(m_packagePath));
    if (!m_binder) {
        qv::Error failed = QuorvelDocument::errorForCode(QuorvelDocumentError::ImportFailed);
        failed.setFailureReason(qv::localizedString(QStringLiteral("The binder of the Scrivener project could not be read.")));
        qv::setError(error, failed);
        return false;
    }
    // These are the top-level items. The list is also what link lookups search, and leaveOutImage
    // takes entries out of it, so it must be filled before the walks begin and read again after
    // them.
    m_resources = m_binder->binderResources();
    m_leftOut.append(m_binder->problems());

    // An images folder that the model already has is reused with its contents; only a missing one
    // is created and titled.
    qv::RefPtr<RDFResource> images = model->findResource(ScrivenerImagesURI);
    if (!images) {
        images = model->createResource(ScrivenerImagesURI, RDFSeqClass);
        images->addValue(model->createLiteral(QVImageClass), QVPreferredItemTypeProperty);
        images->setTitle(qv::localizedString(QStringLiteral("Images")));
    }
    if (!root->containsItem(*images))
        root->addItem(*images);

    // m_scriptFormat stays null for a project without scripts. With scripts it is always set: a
    // format file that is absent, unreadable or not parsable leads to the default format. The
    // message below covers only a file that was read but not parsed, as readPackageFile reports
    // its own failures.
    if (m_binder->hasScripts()) {
        const QUrl formatURL = QUrl::fromLocalFile(m_packagePath + QStringLiteral("/Settings/scriptformat.xml"));
        const std::optional<QByteArray> format = readPackageFile(formatURL, QXScrivenerPackageFiles::MaximumSideFileSize);
        std::optional<QXScrivenerScriptFormat> read = format ? QXScrivenerScriptFormat::read(*format) : std::nullopt;
        if (format && !read)
            left(qv::localizedString(QStringLiteral("The script format could not be read; scripts use the default one.")));
        m_scriptFormat = std::make_unique<QXScrivenerScriptFormat>(read ? std::move(*read) : QXScrivenerScriptFormat::defaultFormat());
    }
    // m_stylesFile stays null when the package names no stylesheet or when it cannot be read or
    // parsed. chooseStylesheet and readContent test that pointer to decide whether the package's
    // styles apply.
    if (const QUrl stylesheet = m_binder->stylesheetURL(); !stylesheet.isEmpty()) {
        if (const std::optional<QByteArray> styles = readPackageFile(stylesheet, QXScrivenerPackageFiles::MaximumSideFileSize)) {
            if (std::optional<QXScrivenerStylesFile> file = QXScrivenerStylesFile::read(*styles))
                m_stylesFile = std::make_unique<QXScrivenerStylesFile>(std::move(*file));
            else
                left(qv::localizedString(QStringLiteral("The styles file could not be read; texts keep their own styles.")));
        }
    }

    // Every destination first, so that a link can name a text that is written after it.
    QXScrivenerBinder::walkResources(m_resources, [this](RDFResource& resource) {
        planDestination(resource);
        return true;
    });
    QXScrivenerBinder::walkResources(m_resources, [this](RDFResource& resource) {
        importBinderResource(resource);
        return true;
    });
    // Runs after the second walk on purpose: images that were left out are gone from m_resources
    // by now and so do not reach the root.
    for (const qv::Ref<RDFResource>& resource : std::as_const(m_resources)) {
        if (!root->containsItem(resource))
            root->addItem(resource);
    }
    // Removing the images folder and adding it again moves it behind the binder's items. The count
    // of descendants is taken last, when the tree no longer changes.
    root->removeItem(*images);
    root->addItem(*images);
    root->updateCountOfDescendents();
    return true;
}

// Picks a file name that is free both on disk and among the paths promised earlier in this import.
// The second check is needed because planned files are not written until the second walk: two
// images titled "Map" would otherwise get one path. With "Map.png" on disk and "Map-1.png"
// promised, the result is "Map-2.png".
QString QXScrivenerProjectImport::reservePath(const QString& directory, const QString& fileName)
{
    // The rule of the project's free names ("name-N.ext"), also counting the names already promised.
    const QString base = QVWPAdditions::basename(fileName);
    const QString extension = QVWPAdditions::pathExtension(fileName);
    const QDir folder(directory);
    QString candidate = folder.filePath(fileName);
    // exists follows symbolic links and reports false for one whose target is gone, so links are
    // tested separately to keep such a name from being taken as free.
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink() || m_reservedPaths.contains(candidate); ++n) {
        // Suffixes up to 9999 are tried, then the result is empty. planDestination records nothing
        // for an empty path, and the item is not written.
        if (n > 9999)
            return {};
        candidate = folder.filePath(extension.isEmpty() ? QStringLiteral("%1-%2").arg(base).arg(n) : QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension));
    }
    m_reservedPaths.insert(candidate);
    return candidate;
}

// Decides where a text or an image will go without reading or writing it. Folders and other kinds
// of item get no entry, and neither does an item whose URL is not a local file.
void QXScrivenerProjectImport::planDestination(RDFResource& resource)
{
    const QUrl url = resource.URL();
    if (!url.isLocalFile())
        return;
    QString destination;
    if (resource.hasResourceType(QVNoteClass)) {
        // Texts of newer packages are all "content.rtf", each in a folder named by the item's
        // identifier: the identifier names them here, so that their names say which item they were and
        // links to them stay apart.
        const QFileInfo content(url.toLocalFile());
        // In a newer package "3F2A/content.rtf" becomes "3F2A.xml"; in an older one "12.rtf"
        // becomes "12.xml".
        const QString base = m_binder->isV2OrLater() ? content.dir().dirName() : content.completeBaseName();
        destination = reservePath(m_document.folders().notesDirectory(), base + QStringLiteral(".xml"));
    } else if (resource.hasResourceType(QVImageClass)) {
        // Only the part after the last slash of a title is kept, so "Maps/North" becomes "North".
        // The cut comes before the extension and any "-N" suffix are added, so neither can be lost
        // to it.
        QString name = ProjectImages::safeBaseName(resource.title().trimmed()).left(ScrivenerMaximumTitleName);
        // A blank title has to be tested on its own, because safeBaseName answers "image" for it
        // and never returns an empty name.
        if (resource.title().trimmed().isEmpty())
            name = qv::localizedString(QStringLiteral("Image"));
        const QString extension = QVWPAdditions::pathExtension(url.toLocalFile());
        destination = reservePath(m_document.folders().imagesDirectory(), extension.isEmpty() ? name : name + u'.' + extension);
    }
    // The key is the resource object and not its URI, since the URI changes when the item is moved
    // to its written file.
    if (!destination.isEmpty())
        m_destinations.insert(&resource, destination);
}

// Brings over one item: first the synopsis, which folders can have too, then the content by type.
// A missing or unreadable synopsis does not keep the content from being imported.
void QXScrivenerProjectImport::importBinderResource(RDFResource& resource)
{
    if (const QUrl synopsisURL = m_binder->synopsisURLForResource(resource); !synopsisURL.isEmpty() && QFileInfo::exists(synopsisURL.toLocalFile())) {
        if (const std::optional<QByteArray> synopsis = readPackageFile(synopsisURL, QXScrivenerPackageFiles::MaximumSideFileSize)) {
            const QString text = QVWPAdditions::stringWithData(*synopsis, nullptr, nullptr);
            // Only a null string is passed over; a synopsis that decodes to an empty, non-null
            // text still becomes the summary.
            if (!text.isNull())
                setScrivenerLiteral(resource, QVSummaryProperty, text);
        }
    }
    // Members of sequences are met by the walk itself.
    if (resource.hasResourceType(QVNoteClass))
        importBinderTextResource(resource);
    else if (resource.hasResourceType(QVImageClass))
        importBinderImageResource(resource);
}

// Produces the text of an item and fills its document attributes. A null result comes with skip
// set and a line in the list, and the caller then drops the text. Content that does not exist is
// no failure: it gives an empty storage.
qv::RefPtr<QVStyledTextStorage> QXScrivenerProjectImport::readContent(RDFResource& resource, qv::ValueDictionary& attributes, bool& skip)
{
    const QUrl url = resource.URL();
    // A symbolic link with a lost target is not taken for absent content. It goes on to
    // readPackageFile, so it is handled as a file to read and not quietly turned into an empty
    // text.
    if (!QFileInfo::exists(url.toLocalFile()) && !QFileInfo(url.toLocalFile()).isSymLink()) {
        // A text without content is an empty text on the standard page.
        qv::Ref<QVMasterPage> standard = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
        standard->setName(QStringLiteral("Standard"));
        attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { standard->name(), qv::Value(standard) } });
        return qv::RefPtr<QVStyledTextStorage>(QVStyledTextStorage::create().ptr());
    }
    const std::optional<QByteArray> data = readPackageFile(url, QXScrivenerPackageFiles::MaximumContentSize);
    if (!data) {
        left(QStringLiteral("The text of “%1” could not be read.").arg(resource.title()));
        skip = true;
        return nullptr;
    }
    qv::Result<QVConverterRegistry::ReadResult> read = m_document.services().converters().read(ScrivenerRTFType, *data);
    if (!read) {
        left(QStringLiteral("The text of “%1” is not readable RTF: %2").arg(resource.title(), read.error().localizedDescription()));
        skip = true;
        return nullptr;
    }
    // A warning from the reader is listed, but the text is still used.
    if (!read->warning.isEmpty())
        left(QStringLiteral("The text of “%1”: %2").arg(resource.title(), read->warning));
    attributes = read->documentAttributes;
    if (!attributes.contains(NSFileTypeDocumentAttribute))
        attributes.insert(NSFileTypeDocumentAttribute, ScrivenerRTFType);
    qv::Ref<QVStyledTextStorage> text = read->textStorage;

    // The text's own style map makes sense only together with the package's styles file. It is a
    // comma-separated list: "a,b,c" is passed on as three entries in that order. Without a map the
    // text keeps what the RTF reader produced.
    if (m_stylesFile) {
        if (const QUrl stylesURL = m_binder->styleURLForResource(resource); !stylesURL.isEmpty() && QFileInfo::exists(stylesURL.toLocalFile())) {
            if (const std::optional<QByteArray> map = readPackageFile(stylesURL, QXScrivenerPackageFiles::MaximumSideFileSize))
                m_stylesFile->fixStylesInTextStorage(*text, QString::fromUtf8(*map).split(u','));
        }
    }
    return qv::RefPtr<QVStyledTextStorage>(text.ptr());
}

// Settles on one stylesheet and stores it in the attributes, in this order: the package's styles
// file, the script format for a script, the sheet the RTF reader delivered, and last a default.
// Where a styles file exists, a script is therefore not run through the script format.
void QXScrivenerProjectImport::chooseStylesheet(QVStyledTextStorage& text, qv::ValueDictionary& attributes, bool isScript)
{
    qv::RefPtr<QVStylesheet> stylesheet;
    if (m_stylesFile) {
        stylesheet = qv::RefPtr<QVStylesheet>(m_stylesFile->stylesheet().ptr());
    } else if (isScript && m_scriptFormat) {
        qv::ValueDictionary completions;
        // This call works on the text and also fills the completions, so it has to run before they
        // are stored in the settings.
        m_scriptFormat->applyToAttributedString(text, &completions);
        // The nested dictionaries are taken out, extended and put back from the inside outwards,
        // so other settings already present survive.
        qv::ValueDictionary settings = attributes.value(QVSettingsDocumentAttribute).toDictionary();
        qv::ValueDictionary documentSettings = settings.value(ScrivenerDocumentSettingsKey).toDictionary();
        documentSettings.insert(QStringLiteral("completions"), qv::Value(completions));
        settings.insert(ScrivenerDocumentSettingsKey, qv::Value(documentSettings));
        attributes.insert(QVSettingsDocumentAttribute, qv::Value(settings));
        stylesheet = m_scriptFormat->stylesheet();
    } else if (auto* own = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>()) {
        stylesheet = qv::RefPtr<QVStylesheet>(own);
    }
    // Also reached when the branch chosen above yielded no sheet. The default differs for scripts
    // and plain texts, and its styles are applied to the text and attributes as well, not just
    // recorded.
    if (!stylesheet) {
        qv::Ref<QVStylesheet> sheet = isScript ? QVStylesheet::defaultScreenplayStylesheet() : QVStylesheet::defaultStylesheet();
        ProjectImports::applyDefaultStyles(sheet, text, attributes);
        stylesheet = qv::RefPtr<QVStylesheet>(sheet.ptr());
    }
    attributes.insert(QVStylesheetDocumentAttribute, qv::Value(stylesheet));
}

// Finds the source of comments and links that fits the package's format, then hands it to
// applyComments at most once. From format 1.5 on a comments file comes first; from format 2 on
// there is no other source. Otherwise a links file beside the content is tried. If none can be
// used, links embedded in the text are still resolved when the reader reported some.
void QXScrivenerProjectImport::applyCommentsAndLinks(RDFResource& resource, QVStyledTextStorage& text, const qv::ValueDictionary& attributes)
{
    const bool hasLinks = attributes.value(QStringLiteral("hasLinks")).toBool();
    if (m_binder->isV15OrLater()) {
        const QUrl commentsURL = m_binder->commentsURLForResource(resource);
        if (!commentsURL.isEmpty() && QFileInfo::exists(commentsURL.toLocalFile())) {
            if (const std::optional<QByteArray> data = readPackageFile(commentsURL, QXScrivenerPackageFiles::MaximumSideFileSize)) {
                if (const std::optional<QXScrivenerCommentsFile> comments = QXScrivenerCommentsFile::read(*data)) {
                    // The null links argument means that comments are placed only where the text
                    // has an anchor for them; ranges are not consulted.
                    applyComments(comments->comments(), nullptr, text, true);
                    return;
                }
                // Reporting does not end the method: an older package may still have a links file,
                // and embedded links still need resolving.
                left(QStringLiteral("The comments of “%1” could not be read.").arg(resource.title()));
            }
        }
        // Packages of format 1.5 that keep their comments in a links file (this program's own) are read
        // as the older ones below.
        if (m_binder->isV2OrLater()) {
            if (hasLinks)
                applyComments({}, nullptr, text, true);
            return;
        }
    }
    const QFileInfo content(resource.URL().toLocalFile());
    // For "12.rtf" this is "12.links" in the same folder.
    const QString linksPath = content.path() + u'/' + content.completeBaseName() + QStringLiteral(".links");
    if (QFileInfo::exists(linksPath)) {
        if (const std::optional<QByteArray> data = readPackageFile(QUrl::fromLocalFile(linksPath), QXScrivenerPackageFiles::MaximumSideFileSize)) {
            if (const std::optional<QXScrivenerLinksFile> links = QXScrivenerLinksFile::read(*data)) {
                // A links file stores positions, so its links go along and turn on placement by
                // range. Embedded anchors are searched only if the reader found links.
                applyComments(links->comments(), &links->links(), text, hasLinks);
                return;
            }
            left(QStringLiteral("The comments and links of “%1” could not be read.").arg(resource.title()));
        }
    }
    if (hasLinks)
        applyComments({}, nullptr, text, true);
}

// Carries one text from the package to its native file. The attributes dictionary runs through all
// steps: readContent fills it, chooseStylesheet adds the sheet, and importTextStorage receives it
// with the finished text. Comments and links must be in the storage before that call, because it
// writes the file.
void QXScrivenerProjectImport::importBinderTextResource(RDFResource& resource)
{
    const QUrl url = resource.URL();
    const QString destination = m_destinations.value(&resource);
    if (!url.isLocalFile() || destination.isEmpty())
        return;
    const bool isScript = resource.valueForKey(ScrivBinderScreenplayKey).toBool();

    qv::ValueDictionary attributes;
    bool skip = false;
    qv::RefPtr<QVStyledTextStorage> text = readContent(resource, attributes, skip);
    if (!text)
        return;
    chooseStylesheet(*text, attributes, isScript);
    applyCommentsAndLinks(resource, *text, attributes);

    // The planned path is free and has the import's name form, so the import writes exactly there.
    const QUrl written = ProjectImports::of(m_document).importTextStorage(*text, attributes, m_document.folders().notesDirectory(), QUrl::fromLocalFile(destination));
    if (written.isEmpty()) {
        left(QStringLiteral("The text of “%1” could not be written.").arg(resource.title()));
        return;
    }
    // Correcting the map lets texts imported later link to the place where this one really is.
    if (written.toLocalFile() != destination) {
        qWarning().noquote() << "WARNING: The text of" << resource.title() << "went to" << written.toLocalFile() << "instead of" << destination;
        m_destinations.insert(&resource, written.toLocalFile());
    }
    // The item takes the written file's URI first, since the outline is then synchronised by that
    // same URL.
    m_document.model()->moveResourceWithURI(resource.stringValue(), RDFResource::URIForPath(written.toLocalFile()));
    m_document.syncOutlineOfTextAtURL(written);
}

// Copies one image byte for byte and points its item at the copy. Every failure goes through
// leaveOutImage, which deletes the item, so each of those branches must return at once and not use
// the resource again.
void QXScrivenerProjectImport::importBinderImageResource(RDFResource& resource)
{
    const QUrl url = resource.URL();
    const QString destination = m_destinations.value(&resource);
    if (!url.isLocalFile() || destination.isEmpty()) {
        leaveOutImage(resource, QStringLiteral("The image “%1” could not be copied into the project.").arg(resource.title()));
        return;
    }
    const QString source = url.toLocalFile();
    if (!QFileInfo::exists(source)) {
        qWarning().noquote() << "no file at path" << source;
        leaveOutImage(resource, QStringLiteral("The image “%1” is missing from the project.").arg(resource.title()));
        return;
    }
    const std::optional<QByteArray> data = readPackageFile(url, QXScrivenerPackageFiles::MaximumContentSize);
    if (!data) {
        leaveOutImage(resource, QStringLiteral("The image “%1” could not be read.").arg(resource.title()));
        return;
    }
    // The destination is checked against the project's bounds before any folder is created, and
    // the folder must exist before the write.
    if (!m_document.containsPath(destination) || !QDir().mkpath(QFileInfo(destination).path())) {
        leaveOutImage(resource, QStringLiteral("The image “%1” could not be copied into the project.").arg(resource.title()));
        return;
    }
    if (qv::Result<void> written = qv::AtomicFile::write(destination, *data); !written) {
        leaveOutImage(resource, QStringLiteral("The image “%1” could not be copied: %2").arg(resource.title(), written.error().localizedDescription()));
        return;
    }
    const QString uri = RDFResource::URIForPath(destination);
    m_document.model()->moveResourceWithURI(resource.stringValue(), uri);
    // Comes after the move, so both the item's URI and its icon name the copy and not the file in
    // the package.
    setScrivenerLiteral(resource, QVIconProperty, QUrl::fromLocalFile(destination).toString());
}

void QXScrivenerProjectImport::leaveOutImage(RDFResource& resource, const QString& problem)
{
    // An item that named a file inside the package would break once the package moves or goes: only
    // images the project holds itself become items.
    left(problem);
    // With its destination gone, the image yields an empty URL in
    // destinationURLForScrivenerResource, so texts imported after this do not link to it.
    m_destinations.remove(&resource);
    // Matches only a top-level item. Without this step the final loop of readFromScrivenerURL
    // would add the deleted item to the root.
    m_resources.removeIf([&](const qv::Ref<RDFResource>& top) { return top.ptr() == &resource; });
    m_document.model()->deleteResource(resource);
}

// An empty URL means that the item has no file in the project, as with a folder or an image that
// was left out. Callers then leave the link as it was.
QUrl QXScrivenerProjectImport::destinationURLForScrivenerResource(const RDFResource& resource) const
{
    const QString path = m_destinations.value(&resource);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// Before format 1.5 an identifier is a binder item ID; from then on it is looked up as a UUID
// first. From format 2 on an unknown UUID gives null and is not tried as an ID.
qv::RefPtr<RDFResource> QXScrivenerProjectImport::linkTarget(const QString& identifier) const
{
    if (!m_binder->isV15OrLater())
        return m_binder->resourceForBinderItemID(identifier, m_resources);
    if (qv::RefPtr<RDFResource> target = m_binder->resourceForBinderItemUUID(identifier, m_resources))
        return target;
    // Packages of format 1.5 without UUIDs (this program's own) name the target by its identifier.
    return m_binder->isV2OrLater() ? nullptr : m_binder->resourceForBinderItemID(identifier, m_resources);
}

void QXScrivenerProjectImport::applyComments(const QMap<QString, QXScrivenerComment>& comments, const QMap<QString, qv::Range>* links,
    QVStyledTextStorage& text, bool anchors)
{
    // The marker keeps the comment's plain text only, and an empty string if the comment has no
    // text at all.
    const auto markComment = [&](const QXScrivenerComment& comment, qv::Range range) {
        qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(comment.identifier(), range);
        marker->setTextMarkerType(ScrivenerCommentMarkerType);
        marker->setRepresentedObject(qv::Value(comment.attributedString() ? comment.attributedString()->string() : QString()));
        text.addAttribute(QXTextMarkerAttributeName, qv::Value(marker), range);
    };
    const qint64 length = text.length();
    QSet<QString> anchored;
    if (anchors) {
        struct Anchor {
            qv::Range range;
            bool isComment;
            QString identifier;
        };
        // Anchors are gathered first and changed afterwards, because altering the link attribute
        // during the enumeration would change the very runs being enumerated.
        QList<Anchor> found;
        text.enumerateAttribute(qv::LinkAttributeName, { 0, length }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
            const auto [scheme, identifier] = scrivenerLinkParts(value);
            if (scheme == u"scrivcmt" || scheme == u"scrivlnk")
                found.append({ range, scheme == u"scrivcmt", identifier });
        });
        // Link URLs carry their host in lower case: identifiers compare without case.
        QHash<QString, const QXScrivenerComment*> commentsByIdentifier;
        for (const QXScrivenerComment& comment : comments)
            commentsByIdentifier.insert(comment.identifier().toLower(), &comment);
        for (const Anchor& anchor : std::as_const(found)) {
            if (anchor.isComment) {
                // An anchor whose comment is unknown keeps its link attribute unchanged.
                const QXScrivenerComment* comment = commentsByIdentifier.value(anchor.identifier.toLower());
                if (!comment)
                    continue;
                // The marker takes the place of the link, so the range no longer acts as a link to
                // a comment.
                text.removeAttribute(qv::LinkAttributeName, anchor.range);
                markComment(*comment, anchor.range);
                anchored.insert(comment->identifier());
            } else if (qv::RefPtr<RDFResource> target = linkTarget(anchor.identifier)) {
                // A Scrivener link becomes a link to the target's planned file, which may not be
                // written yet. Without a destination the original link stays.
                if (const QUrl url = destinationURLForScrivenerResource(*target); !url.isEmpty())
                    text.addAttribute(qv::LinkAttributeName, qv::Value(url), anchor.range);
            }
        }
    }
    if (!links)
        return;
    // Comments stored by range, clipped to the text; those already anchored in it are not marked twice.
    for (const QXScrivenerComment& comment : comments) {
        if (anchored.contains(comment.identifier()))
            continue;
        const qv::Range range = comment.range();
        // In a text of length 100, a comment at 90 with length 20 exceeds the remaining 10, so end
        // is 100 and the marker covers 90 to 100. One at 120 gets start and end 100 and is not
        // marked. Comparing with the remainder keeps start + length from overflowing.
        const qint64 start = std::clamp<qint64>(range.location, 0, length);
        const qint64 end = std::clamp<qint64>(range.length > length - start ? length : start + range.length, start, length);
        if (end > start)
            markComment(comment, { start, end - start });
    }
    // Links stored by range: one that reaches past the end of the text is dropped.
    for (auto it = links->cbegin(); it != links->cend(); ++it) {
        // In a text of length 100, a link at 90 with length 10 fits and one with length 11 is
        // dropped. The location is checked first, so the subtraction cannot go negative.
        const qv::Range range = it.value();
        if (range.length <= 0 || range.location < 0 || range.location > length || range.length > length - range.location)
            continue;
        // The keys of a links file are looked up as binder item IDs directly, without the UUID
        // attempt that linkTarget makes.
        if (qv::RefPtr<RDFResource> target = m_binder->resourceForBinderItemID(it.key(), m_resources)) {
            if (const QUrl url = destinationURLForScrivenerResource(*target); !url.isEmpty())
                text.addAttribute(qv::LinkAttributeName, qv::Value(url), range);
        }
    }
}
