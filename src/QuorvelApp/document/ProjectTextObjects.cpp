// Text files by URL: the one shared text object per file of the working copy, private copies, reading
// files of any format and writing texts back.

#include "QuorvelApp/document/ProjectTextObjects.h"

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QuorvelApp/items/ProjectItemTypes.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/URLReferences.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// The native format of text files.
const QString NativeTextType = QStringLiteral("public.xml");
constexpr qint64 NoImporterErrorCode = 262;

// One table for the whole process: an importer set through any document's ProjectTextObjects
// serves them all. As a function's static it is created on first use.
QHash<QString, ProjectTextObjects::TextImporter>& textImporters()
{
    static QHash<QString, ProjectTextObjects::TextImporter> importers;
    return importers;
}

// Goes by the part after the last dot and never looks into the file. An unknown extension gives an
// empty type, which readURL does not offer to the converter registry.
QString typeOfTextFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    return qv::TypeRegistry::shared().preferredIdentifierForExtension(extension).value_or(QString());
}

// Open objects the document writes besides texts, by the class names their parts give them.
bool isDigitalEdition(const QString& className)
{
    return className == QStringLiteral("QXDigitalEdition") || className == QStringLiteral("QXPDFEdition");
}

qv::Error fileError(qint64 code, const QString& description, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, code, description, reason);
}

// An importer may answer any kind of storage; the text object takes only styled storages.
qv::Ref<QVStyledTextStorage> styledStorageFrom(const qv::Ref<qv::TextStorage>& storage)
{
    // A storage that is already styled is passed on itself, not copied, so the importer's storage
    // becomes the text object's.
    if (auto* styled = dynamic_cast<QVStyledTextStorage*>(storage.ptr()))
        return *styled;
    qv::Ref<QVStyledTextStorage> copy = QVStyledTextStorage::create();
    copy->setAttributedString(*storage);
    return copy;
}

// Reads into a fresh storage and gives it out only when the whole read succeeded, so callers never
// see a half-filled text.
qv::RefPtr<QVStyledTextStorage> readODF(const QByteArray& data, const QUrl& baseURL, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, qv::Value(baseURL) } };
    if (!OpenDocAdditions::initWithODF(*storage, data, options, documentAttributes, error))
        return nullptr;
    return storage;
}

} // namespace

// Views may hold text objects longer than this table does, so each one is cut off from the
// document before the table goes.
ProjectTextObjects::~ProjectTextObjects()
{
    closeAllOpenURLs();
}

void ProjectTextObjects::setTextImporter(const QString& type, TextImporter importer)
{
    if (importer)
        textImporters().insert(type, std::move(importer));
    else
        textImporters().remove(type);
}

// Keeps scheme, host and path, so a.xml#h1 becomes a.xml in the same folder. A URL without a
// scheme or path comes back unchanged, fragment included.
QUrl ProjectTextObjects::baseURLForURL(const QUrl& url)
{
    if (url.scheme().isEmpty() || url.path().isEmpty())
        return url;
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPath(url.path());
    return base;
}

// The local path carries no query or fragment, so a heading's URL and its file's URL share one key
// and one text object. The encoded form lets writeOpenObjects turn the key back into the URL.
QString ProjectTextObjects::openURLKey(const QUrl& url)
{
    return QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded);
}

qv::RefPtr<QXStyledTextObject> ProjectTextObjects::styledTextObjectForURL(const QUrl& url)
{
    // Only files of the project get a shared object; anything else can still be read through
    // makeStyledTextObjectForURL.
    if (!m_document.containsURL(url))
        return nullptr;
    const QString key = openURLKey(url);
    if (auto it = m_openURLs.constFind(key); it != m_openURLs.cend()) {
        // Editions share the table under their folder URLs: only a text object answers here.
        return qv::RefPtr<QXStyledTextObject>(dynamic_cast<QXStyledTextObject*>(it.value().ptr()));
    }
    if (!QFileInfo(url.toLocalFile()).isFile())
        return nullptr;
    qv::RefPtr<QXStyledTextObject> object = readStyledTextObject(url, TextObjectUse::Shared);
    // Only a successful read is remembered, so a file that could not be read is tried again at the
    // next call.
    if (object)
        m_openURLs.insert(key, *object);
    return object;
}

// The result is never entered in m_openURLs: each call makes a new object, and writeOpenObjects
// does not save it.
qv::RefPtr<QXStyledTextObject> ProjectTextObjects::makeStyledTextObjectForURL(const QUrl& url)
{
    if (url.isEmpty())
        return nullptr;
    const QUrl fileURL = QUrl::fromLocalFile(url.toLocalFile());
    auto it = url.isLocalFile() ? m_openURLs.constFind(openURLKey(url)) : m_openURLs.cend();
    auto* shared = it != m_openURLs.cend() ? dynamic_cast<QXStyledTextObject*>(it.value().ptr()) : nullptr;
    // Not open, or an edition under the same key: the file on disk is then the source.
    if (!shared)
        return readStyledTextObject(url, TextObjectUse::PrivateCopy);

    // The copy starts from the shared text as it is now, unsaved edits included.
    shared->willWriteToFile();
    if (!shared->textStorage())
        return nullptr;
    const QVStyledTextStorage& text = *shared->textStorage();
    // Writing the text to ODF data and reading it back gives the copy a storage of its own, so
    // edits on one side do not reach the other.
    std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(text, qv::Range(0, text.length()), shared->documentAttributes());
    if (!data)
        return nullptr;
    // Starts from the shared object's attributes; readODF gets the same dictionary to fill.
    qv::ValueDictionary attributes = shared->documentAttributes();
    qv::RefPtr<QVStyledTextStorage> storage = readODF(*data, fileURL, &attributes, nullptr);
    if (!storage)
        return nullptr;
    return wireStyledTextObject(*storage, attributes, fileURL, TextObjectUse::PrivateCopy);
}

// Shared and private objects are read alike; use only decides how they are wired. The reason for a
// failed read is not passed on, so callers see just null.
qv::RefPtr<QXStyledTextObject> ProjectTextObjects::readStyledTextObject(const QUrl& url, TextObjectUse use)
{
    qv::ValueDictionary attributes;
    qv::RefPtr<QVStyledTextStorage> storage = readURL(url, &attributes, nullptr);
    if (!storage)
        return nullptr;
    // Every object of a file, whichever URL reached it, names the file itself: its resources hang off the
    // file's URI, never off a heading's.
    return wireStyledTextObject(*storage, attributes, QUrl::fromLocalFile(url.toLocalFile()), use);
}

qv::Ref<QXStyledTextObject> ProjectTextObjects::wireStyledTextObject(const qv::Ref<QVStyledTextStorage>& storage,
    const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, TextObjectUse use)
{
    qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
    QXStyledTextObjectDocument services;
    // A private copy keeps the empty services, so editing it leaves the project's word count
    // alone. Undo manager, model and base URL are set for both uses.
    if (use == TextObjectUse::Shared) {
        // The object may outlive the document (a view still holding it): then the change goes nowhere.
        qv::WeakPtr<QuorvelDocument> document(&m_document);
        services.updateProjectWordCount = [document](qint64 delta) {
            if (qv::RefPtr<QuorvelDocument> strong = document.strong())
                strong->updateProjectWordCount(delta);
        };
        services.defaultContainerForItemType = [document](const QString& type) -> qv::RefPtr<RDFResource> {
            qv::RefPtr<QuorvelDocument> strong = document.strong();
            // Looked up at each call instead of being captured, so the callback holds no pointer
            // to a component that may be gone by then.
            ProjectItemTypes* types = strong ? strong->component<ProjectItemTypes>() : nullptr;
            return types ? types->defaultContainerForItemType(type) : nullptr;
        };
        services.makeResourceOfType = [document](const QString& type) -> qv::RefPtr<RDFResource> {
            qv::RefPtr<QuorvelDocument> strong = document.strong();
            ProjectItemTypes* types = strong ? strong->component<ProjectItemTypes>() : nullptr;
            // Notes can be made in any project that has the item types component; every other type
            // has to be allowed by canCreateNewResourceOfType.
            if (!types || (type != QVNoteClass && !types->canCreateNewResourceOfType(type)))
                return nullptr; // a type the project cannot insert makes nothing
            return qv::RefPtr<RDFResource>(types->makeResourceOfType(type).ptr());
        };
    }
    object->setDocument(std::move(services));
    object->setTextStorage(storage);
    object->setDocumentAttributes(documentAttributes);
    object->setUndoManager(qv::RefPtr<qv::UndoManager>(m_document.undoManager()));
    object->setModel(m_document.model());
    object->setBaseURL(baseURL);
    return object;
}

// Picks the reader by type: the native format first, then an importer from the table, then the
// converter registry. An importer set for the native type is therefore never asked. Both
// documentAttributes and error may be null.
qv::RefPtr<QVStyledTextStorage> ProjectTextObjects::readURL(const QUrl& url, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    const QString path = url.toLocalFile();
    const QString type = typeOfTextFile(path);
    if (type == NativeTextType) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qv::setError(error, fileError(260, qv::localizedString(QStringLiteral("The file “%1” couldn’t be opened.")).arg(QFileInfo(path).fileName()), file.errorString()));
            return nullptr;
        }
        return readODF(file.readAll(), QUrl::fromLocalFile(path), documentAttributes, error);
    }

    const auto importer = textImporters().constFind(type);
    if (importer == textImporters().cend()) {
        // Every other format is read by the converter registry's reader of its type.
        const QVConverterRegistry& registry = QVConverterRegistry::shared();
        if (type.isEmpty() || !registry.canRead(type)) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Quorvel, NoImporterErrorCode, qv::localizedString(QStringLiteral("An importer for this format is not registered with Quorvel."))));
            return nullptr;
        }
        qv::Result<QByteArray> data = qv::RegularFile::read(path);
        // The converter runs only when the file could be read; a failed read and a failed
        // conversion both end in the null answer below.
        std::optional<QVConverterRegistry::ReadResult> read = data ? registry.read(type, *data, nullptr) : std::nullopt;
        if (!read)
            return nullptr;
        if (documentAttributes)
            *documentAttributes = read->documentAttributes;
        return qv::RefPtr<QVStyledTextStorage>(read->textStorage.ptr());
    }
    // An importer's own failure reaches nobody: callers see only that nothing was read.
    std::optional<ImportedText> imported = (*importer)(path, nullptr);
    // Two things can be missing: the whole answer, or only its storage. The caller's attributes
    // are left as they were in both cases.
    if (!imported || !imported->textStorage)
        return nullptr;
    if (documentAttributes)
        *documentAttributes = imported->documentAttributes;
    return styledStorageFrom(*imported->textStorage);
}

// Forgets the object without saving it: unsaved edits stay only with whoever still holds it. The
// next request for the URL reads the file anew.
void ProjectTextObjects::closeOpenURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    auto it = m_openURLs.find(openURLKey(url));
    if (it == m_openURLs.end())
        return;
    // The table may hold the last reference, so this one keeps the object alive from the erase
    // until it has been detached.
    qv::Ref<qv::Object> object = it.value();
    m_openURLs.erase(it);
    detachOpenObject(object);
}

void ProjectTextObjects::closeAllOpenURLs()
{
    // The table is emptied before any object is detached, so code that runs during detaching finds
    // no open objects and cannot disturb the loop.
    const OpenURLs objects = std::exchange(m_openURLs, {});
    for (const qv::Ref<qv::Object>& object : objects)
        detachOpenObject(object);
}

// Empty services and an empty resource map replace the text object's own, which ends its callbacks
// into the document. Objects of other classes, such as editions, are left as they are.
void ProjectTextObjects::detachOpenObject(qv::Object& object)
{
    if (auto* text = dynamic_cast<QXStyledTextObject*>(&object)) {
        text->setDocument(QXStyledTextObjectDocument {});
        text->setResourceMap({});
    }
}

// A file that is not open yet is read for this and then stays in the table as the shared object.
void ProjectTextObjects::syncOutlineOfTextAtURL(const QUrl& url)
{
    if (qv::RefPtr<QXStyledTextObject> object = styledTextObjectForURL(url))
        object->syncOutline();
}

bool ProjectTextObjects::writeStyledTextObject(qv::Object& textObject, const QUrl& url, qv::Error* error)
{
    auto* text = dynamic_cast<QXStyledTextObject*>(&textObject);
    if (!text) {
        qv::setError(error, QuorvelDocument::errorForCode(QuorvelDocumentError::TextConversion));
        return false;
    }
    // Produced before the file is opened: opening truncates it, so a failed conversion must be
    // known while the old content is still there.
    qv::Result<QByteArray> data = text->dataOfType(QString());
    if (!data) {
        qv::setError(error, data.error());
        return false;
    }
    QFile file(url.toLocalFile());
    const QString name = QFileInfo(file.fileName()).fileName();
    // QFile buffers its writes, so a full disk may show only at the flush; without that check the
    // save could be reported as done.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*data) != data->size() || !file.flush()) {
        qv::setError(error, fileError(512, qv::localizedString(QStringLiteral("The file “%1” couldn’t be saved.")).arg(name), file.errorString()));
        return false;
    }
    return true;
}

void ProjectTextObjects::setOpenObjectWriter(const QString& className, OpenObjectWriter writer)
{
    if (writer)
        m_writers.insert(className, std::move(writer));
    else
        m_writers.remove(className);
}

// Stops at the first object that fails and reports its error; the objects handled before it are
// already written by then.
bool ProjectTextObjects::writeOpenObjects(qv::Error* error)
{
    for (auto it = m_openURLs.cbegin(); it != m_openURLs.cend(); ++it) {
        const QUrl url(it.key());
        qv::Object& object = it.value();
        const QString className = object.className();
        // Told by class name, as for the editions; objects of other classes in the table are
        // passed over without an error.
        const bool isText = className == QStringLiteral("QXStyledTextObject");
        if (!isText && !isDigitalEdition(className))
            continue;
        // Keys come from project data: nothing is written outside the working copy.
        if (!url.isLocalFile() || !m_document.containsPath(url.toLocalFile())) {
            qWarning().noquote() << QStringLiteral("WARNING: An open file outside the project was not written: %1").arg(it.key());
            continue;
        }
        if (!(isText ? writeStyledTextObject(object, url, error) : writeDigitalEdition(object, url, error)))
            return false;
    }
    return true;
}

// An edition is written by the function set for its class name through setOpenObjectWriter.
// Without one this fails, which also ends writeOpenObjects, so the writers have to be set before a
// save with open editions.
bool ProjectTextObjects::writeDigitalEdition(qv::Object& edition, const QUrl& url, qv::Error* error)
{
    const auto writer = m_writers.constFind(edition.className());
    if (writer != m_writers.cend())
        return (*writer)(edition, url, error);
    qv::setError(error, QuorvelDocument::errorForCode(QuorvelDocumentError::TextConversion));
    return false;
}
