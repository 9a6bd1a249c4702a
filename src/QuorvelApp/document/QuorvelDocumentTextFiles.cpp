// Text files by URL: the one shared text object per file of the working copy, private copies, reading
// files of any format and writing texts back.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/URLReferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// The native format of text files.
const QString NativeTextType = QStringLiteral("public.xml");
// Reported by readURL, in the Quorvel domain rather than the Cocoa one that fileError uses, when
// no importer is registered for the file's type.
constexpr qint64 NoImporterErrorCode = 262;

// One table for the whole program, shared by every document. Being a local static, it is built on
// the first call, so an importer can be registered during static initialisation too.
QHash<QString, QuorvelDocument::TextImporter>& textImporters()
{
    static QHash<QString, QuorvelDocument::TextImporter> importers;
    return importers;
}

// Judges by the extension alone, without opening the file. QFileInfo::suffix takes what follows
// the last dot, so "draft.old.rtf" is looked up as "rtf". An extension the registry does not know
// gives an empty type.
QString typeOfTextFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    return qv::TypeRegistry::shared().preferredIdentifierForExtension(extension).value_or(QString());
}

qv::Error fileError(qint64 code, const QString& description, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, code, description, reason);
}

// An importer may answer any kind of storage; the text object takes only styled storages.
qv::Ref<QVStyledTextStorage> styledStorageFrom(const qv::Ref<qv::TextStorage>& storage)
{
    // A storage that is already styled is handed on as it is, not copied, so the text object then
    // shares it with whoever else holds it.
    if (auto* styled = dynamic_cast<QVStyledTextStorage*>(storage.ptr()))
        return *styled;
    qv::Ref<QVStyledTextStorage> copy = QVStyledTextStorage::create();
    copy->setAttributedString(*storage);
    return copy;
}

// Fills a new storage in place. When decoding fails the storage is dropped and null returned, so a
// half-filled text does not reach the caller.
qv::RefPtr<QVStyledTextStorage> readODF(const QByteArray& data, const QUrl& baseURL, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, qv::Value(baseURL) } };
    if (!OpenDocAdditions::initWithODF(*storage, data, options, documentAttributes, error))
        return nullptr;
    return storage;
}

} // namespace

// An empty importer unregisters the type, and a second registration replaces the first. readURL
// tests for the native type before it looks here, so an importer set for that type is not
// consulted.
void QuorvelDocument::setTextImporter(const QString& type, TextImporter importer)
{
    if (importer)
        textImporters().insert(type, std::move(importer));
    else
        textImporters().remove(type);
}

QUrl QuorvelDocument::baseURLForURL(const QUrl& url)
{
    if (url.scheme().isEmpty() || url.path().isEmpty())
        return url;
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPath(url.path());
    return base;
}

QString QuorvelDocument::openURLKey(const QUrl& url)
{
    return QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded);
}

bool QuorvelDocument::containsURL(const QUrl& url) const
{
    // Compared component by component after cleaning, so neither a sibling folder sharing the working
    // copy's name as a prefix nor a ".." path leads outside it.
    return url.isLocalFile() && containsPath(url.toLocalFile());
}

QString QuorvelDocument::relativePathForResource(const RDFResource& resource) const
{
    // The trailing slash makes the base a folder. Without it, URL rules would treat the working
    // copy's own name as a file and resolve against its parent.
    return qv::stringRelativeToURL(QUrl(resource.stringValue()), QUrl::fromLocalFile(m_temporaryDirectory + QLatin1Char('/')));
}

// Answers the one shared object of a file in the working copy, reading it on first use. The table
// is asked before the disk, so a text that is already open is found even if its file has since
// gone.
qv::RefPtr<QXStyledTextObject> QuorvelDocument::styledTextObjectForURL(const QUrl& url)
{
    if (!containsURL(url))
        return nullptr;
    const QString key = openURLKey(url);
    if (auto it = m_openURLs.constFind(key); it != m_openURLs.cend()) {
        // Editions share the table under their folder URLs: only a text object answers here.
        return qv::RefPtr<QXStyledTextObject>(dynamic_cast<QXStyledTextObject*>(it.value().ptr()));
    }
    if (!QFileInfo(url.toLocalFile()).isFile())
        return nullptr;
    qv::RefPtr<QXStyledTextObject> object = readStyledTextObject(url, TextObjectUse::Shared);
    // Only a successful read is remembered, so a file that could not be read is tried again on the
    // next call.
    if (object)
        m_openURLs.insert(key, *object);
    return object;
}

// Makes an object the caller has to itself: it is not entered in m_openURLs, and the file may lie
// outside the working copy. If the text is open, the copy is taken from memory instead of from
// disk.
qv::RefPtr<QXStyledTextObject> QuorvelDocument::makeStyledTextObjectForURL(const QUrl& url)
{
    if (url.isEmpty())
        return nullptr;
    const QUrl fileURL = QUrl::fromLocalFile(url.toLocalFile());
    auto it = url.isLocalFile() ? m_openURLs.constFind(openURLKey(url)) : m_openURLs.cend();
    auto* shared = it != m_openURLs.cend() ? dynamic_cast<QXStyledTextObject*>(it.value().ptr()) : nullptr;
    if (!shared)
        return readStyledTextObject(url, TextObjectUse::PrivateCopy);

    // The copy starts from the shared text as it is now, unsaved edits included.
    shared->willWriteToFile();
    if (!shared->textStorage())
        return nullptr;
    const QVStyledTextStorage& text = *shared->textStorage();
    // Writing the whole text out as ODF and reading it back gives the copy a storage of its own,
    // so edits to one do not show in the other.
    std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(text, qv::Range(0, text.length()), shared->documentAttributes());
    if (!data)
        return nullptr;
    qv::ValueDictionary attributes = shared->documentAttributes();
    qv::RefPtr<QVStyledTextStorage> storage = readODF(*data, fileURL, &attributes, nullptr);
    if (!storage)
        return nullptr;
    return wireStyledTextObject(*storage, attributes, fileURL, TextObjectUse::PrivateCopy);
}

// Read errors are not passed on: a null result is all the caller learns.
qv::RefPtr<QXStyledTextObject> QuorvelDocument::readStyledTextObject(const QUrl& url, TextObjectUse use)
{
    qv::ValueDictionary attributes;
    qv::RefPtr<QVStyledTextStorage> storage = readURL(url, &attributes, nullptr);
    if (!storage)
        return nullptr;
    // Every object of a file, whichever URL reached it, names the file itself: its resources hang off the
    // file's URI, never off a heading's.
    return wireStyledTextObject(*storage, attributes, QUrl::fromLocalFile(url.toLocalFile()), use);
}

// Shared objects and private copies get the same undo manager and model. They differ in the
// services: a private copy gets empty ones, so its edits leave the project's word count alone.
qv::Ref<QXStyledTextObject> QuorvelDocument::wireStyledTextObject(const qv::Ref<QVStyledTextStorage>& storage,
    const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, TextObjectUse use)
{
    qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
    QXStyledTextObjectDocument services;
    if (use == TextObjectUse::Shared) {
        // The object may outlive the document (a view still holding it): then the change goes nowhere.
        qv::WeakPtr<QuorvelDocument> document(this);
        services.updateProjectWordCount = [document](qint64 delta) {
            if (qv::RefPtr<QuorvelDocument> strong = document.strong())
                strong->updateProjectWordCount(delta);
        };
    }
    object->setDocument(std::move(services));
    object->setTextStorage(storage);
    object->setDocumentAttributes(documentAttributes);
    object->setUndoManager(qv::RefPtr<qv::UndoManager>(undoManager()));
    object->setModel(m_model);
    object->setBaseURL(baseURL);
    return object;
}

// Native files are decoded here, other types by their registered importer. Null means nothing was
// read, and both out parameters may be null.
qv::RefPtr<QVStyledTextStorage> QuorvelDocument::readURL(const QUrl& url, qv::ValueDictionary* documentAttributes, qv::Error* error)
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
        qv::setError(error, qv::Error(qv::ErrorDomain::Quorvel, NoImporterErrorCode,
            qv::localizedString(QStringLiteral("An importer for this format is not registered with Quorvel."))));
        return nullptr;
    }
    // An importer's own failure reaches nobody: callers see only that nothing was read.
    std::optional<ImportedText> imported = (*importer)(path, nullptr);
    // An answer without a storage counts as a failure too. The caller's attributes are still
    // untouched at this point.
    if (!imported || !imported->textStorage)
        return nullptr;
    if (documentAttributes)
        *documentAttributes = imported->documentAttributes;
    return styledStorageFrom(*imported->textStorage);
}

void QuorvelDocument::closeOpenURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    auto it = m_openURLs.find(openURLKey(url));
    if (it == m_openURLs.end())
        return;
    // Erasing drops the table's reference, so this one keeps the object alive until it has been
    // detached.
    qv::Ref<qv::Object> object = it.value();
    m_openURLs.erase(it);
    detachOpenObject(object);
}

void QuorvelDocument::closeAllOpenURLs()
{
    // Emptying the table first means the loop runs over its own container, and a look-up made
    // while detaching no longer finds the objects being closed.
    const OpenURLs objects = std::exchange(m_openURLs, {});
    for (const qv::Ref<qv::Object>& object : objects)
        detachOpenObject(object);
}

// Cuts a closed text off from the document, since a view may go on holding it: empty services end
// its word count reports. Other kinds of entry, such as editions, are left as they are.
void QuorvelDocument::detachOpenObject(qv::Object& object)
{
    if (auto* text = dynamic_cast<QXStyledTextObject*>(&object)) {
        text->setDocument(QXStyledTextObjectDocument {});
        text->setResourceMap({});
    }
}

// Opens the text if it is not open yet, which leaves it in the shared table. Does nothing when
// there is no text to be had.
void QuorvelDocument::syncOutlineOfTextAtURL(const QUrl& url)
{
    if (qv::RefPtr<QXStyledTextObject> object = styledTextObjectForURL(url))
        object->syncOutline();
}

bool QuorvelDocument::writeStyledTextObject(qv::Object& textObject, const QUrl& url, qv::Error* error)
{
    auto* text = dynamic_cast<QXStyledTextObject*>(&textObject);
    if (!text) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TextConversion));
        return false;
    }
    // The data is made before the file is opened, because opening truncates it: a text that fails
    // to convert leaves the file on disk as it was.
    qv::Result<QByteArray> data = text->dataOfType(QString());
    if (!data) {
        qv::setError(error, data.error());
        return false;
    }
    QFile file(url.toLocalFile());
    const QString name = QFileInfo(file.fileName()).fileName();
    // QFile buffers its writes, so a full disk may show up only at the flush; success therefore
    // needs the open, the full byte count and the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*data) != data->size() || !file.flush()) {
        qv::setError(error, fileError(512, qv::localizedString(QStringLiteral("The file “%1” couldn’t be saved.")).arg(name), file.errorString()));
        return false;
    }
    return true;
}
