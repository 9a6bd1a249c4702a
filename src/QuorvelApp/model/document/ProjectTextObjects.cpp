// Text files by URL: the one shared text object per file of the working copy, private copies, reading
// files of any format and writing texts back.

#include "QuorvelApp/model/document/ProjectTextObjects.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/model/document/ProjectStylesheets.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/TextObjectWiring.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/URLReferences.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <utility>

namespace {

// The native format of text files.
const QString NativeTextType = QStringLiteral("public.xml");

// The extension alone decides the type; the contents are not looked at and the file need not
// exist. Only the part after the last dot counts, so "a.b.xml" is looked up as "xml". An extension
// the registry does not know gives an empty string, which `readURL` tests for.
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

// The style sheets the project's texts share, as a read option (none without them).
qv::Value sharedStylesheets(const QuorvelDocument& document)
{
    // The component is looked up on each read, so a document without one still reads its texts;
    // the option then carries an empty value.
    const ProjectStylesheets* stylesheets = document.component<ProjectStylesheets>();
    return stylesheets ? qv::Value(stylesheets->cache()) : qv::Value();
}

// Both out parameters go straight to the ODF reader: `documentAttributes` may arrive already
// filled, and `error` may be null when the caller does not need the reason. A null answer means
// the read failed, and the half-filled storage is dropped with it.
qv::RefPtr<QVStyledTextStorage> readODF(const QuorvelDocument& document, const QByteArray& data, const QUrl& baseURL,
    qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary options = ProjectTextObjects::readOptions(document, baseURL);
    options.insert(QVStylesheetCacheOption, sharedStylesheets(document));
    if (!OpenDocAdditions::initWithODF(*storage, data, options, documentAttributes, error))
        return nullptr;
    return storage;
}

// A file whose contents could not be read: the error names the file, gives the reader's reason and keeps
// the reader's error beneath. Errors that already name the file (a missing file, a FIFO) pass unchanged.
qv::Error unreadableFileError(const QString& path, const qv::Error& cause)
{
    const QString name = QFileInfo(path).fileName();
    // An unset cause skips this test, so a reader that failed without a reason still gets an error
    // that names the file.
    if (cause.isSet() && cause.localizedDescription().contains(name))
        return cause;
    // The most specific wording wins: the cause's failure reason, then its description, then the
    // general sentence below.
    QString reason = cause.localizedFailureReason().isEmpty() ? cause.localizedDescription() : cause.localizedFailureReason();
    if (reason.isEmpty())
        reason = qv::localizedString(QStringLiteral("Its contents could not be read."));
    qv::Error error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile,
        qv::localizedString(QStringLiteral("The file “%1” couldn’t be opened.")).arg(name), reason);
    if (cause.isSet())
        error.setUnderlyingError(cause);
    return error;
}

} // namespace

// Text objects are reference counted and can outlive this component, so they are detached here
// while the table still exists; simply dropping the table would leave them tied to the document.
ProjectTextObjects::~ProjectTextObjects()
{
    closeAllOpenURLs();
}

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

qv::ValueDictionary ProjectTextObjects::readOptions(const QuorvelDocument& document, const QUrl& fileURL)
{
    qv::ValueDictionary options { { NSBaseURLDocumentOption, qv::Value(fileURL) } };
    // Without a working copy the option is left out rather than set to an empty URL.
    if (!document.temporaryDirectory().isEmpty())
        options.insert(QVConfiningFolderOption, qv::Value(QUrl::fromLocalFile(document.temporaryDirectory())));
    return options;
}

QString ProjectTextObjects::openURLKey(const QUrl& url)
{
    return QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded);
}

// The text object takes only styled storages.
qv::Ref<QVStyledTextStorage> ProjectTextObjects::styledStorageFrom(const qv::Ref<qv::TextStorage>& storage)
{
    // A storage that is already styled is handed on itself, not copied, so the caller and the
    // importer's result refer to the same object.
    if (auto* styled = dynamic_cast<QVStyledTextStorage*>(storage.ptr()))
        return *styled;
    qv::Ref<QVStyledTextStorage> copy = QVStyledTextStorage::create();
    copy->setAttributedString(*storage);
    return copy;
}

// The tests run from cheap to costly: inside the project, already open, present on disk, then the
// read itself. Since the table is asked before the disk, an open text is still answered after its
// file has gone. Failures are not remembered, so the next request tries again.
qv::Result<qv::Ref<QXStyledTextObject>> ProjectTextObjects::openStyledTextObject(const QUrl& url)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    const auto cannotOpen = [&name](const QString& reason, qv::CocoaError::Code code = qv::CocoaError::FileReadUnknown) {
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, code, qv::localizedString(QStringLiteral("The file “%1” couldn’t be opened.")).arg(name), reason));
    };
    if (!m_document.containsURL(url))
        return cannotOpen(qv::localizedString(QStringLiteral("The file is not part of the project.")));
    const QString key = openURLKey(url);
    if (auto it = m_openURLs.constFind(key); it != m_openURLs.cend()) {
        // Editions share the table under their folder URLs: only a text object answers here.
        if (auto* text = dynamic_cast<QXStyledTextObject*>(it.value().ptr()))
            return qv::Ref<QXStyledTextObject>(*text);
        return cannotOpen(qv::localizedString(QStringLiteral("It is not a text.")));
    }
    // Looked at without opening it: a FIFO is never opened, let alone waited on.
    const QFileInfo file(url.toLocalFile());
    // This comes before the regular-file test because `isFile` is false for a missing file too,
    // which would then be reported with the wrong reason and code.
    if (!file.exists())
        return cannotOpen(qv::localizedString(QStringLiteral("The file does not exist.")), qv::CocoaError::FileReadNoSuchFile);
    if (!file.isFile())
        return cannotOpen(qv::localizedString(QStringLiteral("It is not a regular file.")));
    qv::Result<qv::Ref<QXStyledTextObject>> object = readStyledTextObject(url, TextObjectUse::Shared);
    // Only a successful read is entered, so the table never receives an entry from here without a
    // usable object.
    if (object)
        m_openURLs.insert(key, *object);
    return object;
}

// Asking has an effect: a file that was not open yet is read and stays in the table until it is
// closed. The reason for a failure is dropped.
qv::RefPtr<QXStyledTextObject> ProjectTextObjects::styledTextObjectForURL(const QUrl& url)
{
    qv::Result<qv::Ref<QXStyledTextObject>> object = openStyledTextObject(url);
    return object ? qv::RefPtr<QXStyledTextObject>(*object) : nullptr;
}

// There are two sources for the copy: the file on disk when no shared text is open, otherwise the
// shared text written out as ODF data in memory and read back. Neither way enters the copy in the
// table.
qv::RefPtr<QXStyledTextObject> ProjectTextObjects::makeStyledTextObjectForURL(const QUrl& url)
{
    if (url.isEmpty())
        return nullptr;
    const QUrl fileURL = QUrl::fromLocalFile(url.toLocalFile());
    // A URL that is not local skips the lookup, since its key would be empty; the end iterator
    // then stands for "not open".
    auto it = url.isLocalFile() ? m_openURLs.constFind(openURLKey(url)) : m_openURLs.cend();
    auto* shared = it != m_openURLs.cend() ? dynamic_cast<QXStyledTextObject*>(it.value().ptr()) : nullptr;
    if (!shared) {
        qv::Result<qv::Ref<QXStyledTextObject>> copy = readStyledTextObject(url, TextObjectUse::PrivateCopy);
        return copy ? qv::RefPtr<QXStyledTextObject>(*copy) : nullptr;
    }

    // The copy starts from the shared text as it is now, unsaved edits included.
    shared->willWriteToFile();
    if (!shared->textStorage())
        return nullptr;
    const QVStyledTextStorage& text = *shared->textStorage();
    // Going through data, instead of passing the storage on, gives the copy a storage of its own:
    // editing one does not change the other. The range covers the whole text, from 0 to its
    // length.
    std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(text, qv::Range(0, text.length()), shared->documentAttributes());
    if (!data)
        return nullptr;
    // The attributes start as a copy of the shared object's, and the reader is then given the same
    // dictionary to fill, so the copy does not depend on the data alone for them.
    qv::ValueDictionary attributes = shared->documentAttributes();
    qv::RefPtr<QVStyledTextStorage> storage = readODF(m_document, *data, fileURL, &attributes, nullptr);
    if (!storage)
        return nullptr;
    return wireStyledTextObject(*storage, attributes, fileURL, TextObjectUse::PrivateCopy);
}

qv::Result<qv::Ref<QXStyledTextObject>> ProjectTextObjects::readStyledTextObject(const QUrl& url, TextObjectUse use)
{
    qv::Result<ReadText> read = readURL(url);
    if (!read)
        return qv::failure(read.error());
    // Every object of a file, whichever URL reached it, names the file itself: its resources hang off the
    // file's URI, never off a heading's.
    return wireStyledTextObject(read->textStorage, read->documentAttributes, QUrl::fromLocalFile(url.toLocalFile()), use);
}

// `TextObjectUse` is private to this class, so it is translated here into the wiring's own enum. A
// new value added to it would be wired as a private copy until it gets its own case.
qv::Ref<QXStyledTextObject> ProjectTextObjects::wireStyledTextObject(const qv::Ref<QVStyledTextStorage>& storage,
    const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, TextObjectUse use)
{
    return TextObjectWiring::wire(m_document, storage, documentAttributes, baseURL,
        use == TextObjectUse::Shared ? TextObjectWiring::Use::Shared : TextObjectWiring::Use::PrivateCopy);
}

// The type is settled before the file is touched, so a missing file with an unsupported extension
// is reported as having no importer, not as missing. After that there is one route each for
// importers, flat ODF and the converter registry.
qv::Result<ProjectTextObjects::ReadText> ProjectTextObjects::readURL(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QString type = typeOfTextFile(path);
    // Flat ODF is always ours to read; other types go to their importer, else the converter registry.
    const DocumentServices& services = m_document.services();
    // The native type never asks for an importer, so one registered for it would have no effect.
    // For the other types an importer wins over the registry, even where the registry could read
    // the type too.
    const TextImporter* importer = type == NativeTextType ? nullptr : services.textImporter(type);
    if (type != NativeTextType && !importer && (type.isEmpty() || !services.converters().canRead(type)))
        return qv::failure(qv::Error(qv::ErrorDomain::Quorvel, qv::QuorvelError::NoImporter, qv::localizedString(QStringLiteral("An importer for this format is not registered with Quorvel."))));

    if (importer) {
        // The importer reads the file itself: first make sure it is a regular file, which cannot block.
        qv::Result<int> descriptor = qv::RegularFile::open(path);
        // The descriptor serves only as the test and is closed at once; the importer is given the
        // path and opens the file itself.
        if (!descriptor)
            return qv::failure(descriptor.error());
        ::close(*descriptor);
        qv::Result<ImportedText> imported = (*importer)(path);
        if (!imported)
            return qv::failure(unreadableFileError(path, imported.error()));
        // An importer can report success and still hand back no storage. That counts as
        // unreadable, with an unset cause, so the error has nothing beneath it.
        if (!imported->textStorage)
            return qv::failure(unreadableFileError(path, {}));
        return ReadText { styledStorageFrom(*imported->textStorage), imported->documentAttributes };
    }

    // Only a regular file is read, and within the size readers are given.
    qv::Result<QByteArray> data = qv::RegularFile::read(path);
    if (!data)
        return qv::failure(data.error());
    if (type == NativeTextType) {
        qv::ValueDictionary attributes;
        qv::Error error;
        qv::RefPtr<QVStyledTextStorage> storage = readODF(m_document, *data, QUrl::fromLocalFile(path), &attributes, &error);
        if (!storage)
            return qv::failure(unreadableFileError(path, error));
        // `ReadText` holds a reference that cannot be null; the test above is what allows the
        // release.
        return ReadText { std::move(storage).releaseNonNull(), attributes };
    }
    // Every other format is read by the converter registry's reader of its type.
    qv::Result<QVConverterRegistry::ReadResult> read = services.converters().read(type, *data);
    if (!read)
        return qv::failure(unreadableFileError(path, read.error()));
    return ReadText { read->textStorage, read->documentAttributes };
}

void ProjectTextObjects::closeOpenURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    auto it = m_openURLs.find(openURLKey(url));
    if (it == m_openURLs.end())
        return;
    // The table may hold the last reference. Taking one before the erase keeps the object alive
    // until it has been detached.
    qv::Ref<qv::Object> object = it.value();
    m_openURLs.erase(it);
    detachOpenObject(object);
}

void ProjectTextObjects::closeAllOpenURLs()
{
    // The table is emptied before the first object is detached, so code reached from there finds
    // no open texts and cannot disturb the loop. A second call finds nothing to do, which is why
    // the destructor can follow `projectWillClose`.
    const OpenURLs objects = std::exchange(m_openURLs, {});
    for (const qv::Ref<qv::Object>& object : objects)
        detachOpenObject(object);
}

// Only text objects are cut loose, by giving them an empty document and an empty resource map.
// Other kinds, such as editions, are left as they are and merely lose the table's reference.
void ProjectTextObjects::detachOpenObject(qv::Object& object)
{
    if (auto* text = dynamic_cast<QXStyledTextObject*>(&object)) {
        text->setDocument(QXStyledTextObjectDocument {});
        text->setResourceMap({});
    }
}

void ProjectTextObjects::syncOutlineOfTextAtURL(const QUrl& url)
{
    // A text that cannot be opened is passed over silently. One that was closed stays open
    // afterwards.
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
    // Conversion comes before the file is opened, because opening truncates it: a text that cannot
    // be converted leaves its file untouched.
    qv::Result<QByteArray> data = text->dataOfType(QString());
    if (!data) {
        qv::setError(error, data.error());
        return false;
    }
    QFile file(url.toLocalFile());
    const QString name = QFileInfo(file.fileName()).fileName();
    // The steps depend on each other and stop at the first failure. A short write counts as one,
    // say 100 of 250 bytes. The flush is part of the test because `QFile` buffers: a full disk may
    // only show once the buffer is written out.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*data) != data->size() || !file.flush()) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteUnknown, qv::localizedString(QStringLiteral("The file “%1” couldn’t be saved.")).arg(name), file.errorString()));
        return false;
    }
    return true;
}

void ProjectTextObjects::setOpenObjectWriter(const QString& className, OpenObjectWriter writer)
{
    // A second writer for the same class replaces the first.
    if (writer)
        m_writers.insert(className, std::move(writer));
    else
        m_writers.remove(className);
}

// Each entry is written by its kind, failures are collected along the way, and one combined error
// is built at the end. That error goes both to the caller and to `m_unwrittenFilesError`;
// `willUpdateWorkingCopy` passes null and relies on the latter.
bool ProjectTextObjects::writeOpenObjects(qv::Error* error)
{
    // Cleared first, so a run in which everything is written leaves no error from an earlier one.
    m_unwrittenFilesError.reset();
    QStringList unwritten;
    std::optional<qv::Error> firstFailure;
    for (auto it = m_openURLs.cbegin(); it != m_openURLs.cend(); ++it) {
        // Keys are fully encoded URL strings, so parsing one gives the path back: "a%20b.xml" is
        // written to "a b.xml".
        const QUrl url(it.key());
        qv::Object& object = it.value();
        // The kind is told by the exact class name here. An object of another class is skipped
        // without a warning and does not count as a failure.
        const QString className = object.className();
        const bool isText = className == QStringLiteral("QXStyledTextObject");
        if (!isText && !isDigitalEdition(className))
            continue;
        // Keys come from project data: nothing is written outside the working copy.
        if (!url.isLocalFile() || !m_document.containsPath(url.toLocalFile())) {
            qWarning().noquote() << QStringLiteral("WARNING: An open file outside the project was not written: %1").arg(it.key());
            continue;
        }
        // One file that cannot be written keeps its last saved version; the others are written all the same.
        qv::Error failure;
        if (!(isText ? writeStyledTextObject(object, url, &failure) : writeDigitalEdition(object, url, &failure))) {
            qWarning().noquote() << QStringLiteral("WARNING: %1 was not written: %2").arg(it.key(), failure.localizedFailureReason());
            unwritten << nameOfFile(url);
            // The table is a hash, so its order is not fixed: the first failure is whichever was
            // met first, and the names in the message may change order between runs.
            if (!firstFailure)
                firstFailure = failure;
        }
    }
    // Entries skipped for lying outside the project do not count as failures; with nothing else
    // wrong the answer is still true.
    if (!firstFailure) {
        qv::clearError(error);
        return true;
    }
    // Two failed texts titled One and Two give “One”, “Two” at the head of the message, while the
    // reason is taken from the first failure alone.
    QStringList quoted;
    for (const QString& name : unwritten)
        quoted << QStringLiteral("“%1”").arg(name);
    qv::Error failure(qv::ErrorDomain::Quorvel, QuorvelDocumentError::TextConversion,
        qv::localizedString(QStringLiteral("%1 could not be saved.")).arg(quoted.join(QStringLiteral(", "))),
        qv::localizedString(QStringLiteral("%1 The rest of the project was saved; what could not be saved keeps its last saved version."))
            .arg(firstFailure->localizedFailureReason().isEmpty() ? firstFailure->localizedDescription() : firstFailure->localizedFailureReason()));
    failure.setUnderlyingError(*firstFailure);
    m_unwrittenFilesError = failure;
    qv::setError(error, failure);
    return false;
}

QString ProjectTextObjects::nameOfFile(const QUrl& url) const
{
    // The model is searched by the same fully encoded form the table's keys have. Without a model,
    // an item or a title the file's own name is used, such as "12.xml".
    const qv::RefPtr<RDFModel> model = m_document.model();
    if (const qv::RefPtr<RDFResource> item = model ? model->findResource(url.toString(QUrl::FullyEncoded)) : nullptr; item && !item->title().isEmpty())
        return item->title();
    return QFileInfo(url.toLocalFile()).fileName();
}

bool ProjectTextObjects::writeDigitalEdition(qv::Object& edition, const QUrl& url, qv::Error* error)
{
    const auto writer = m_writers.constFind(edition.className());
    // The writer's answer is passed on as it is, so a writer that returns false should also set
    // the error: `writeOpenObjects` takes its reason from there.
    if (writer != m_writers.cend())
        return (*writer)(edition, url, error);
    qv::setError(error, QuorvelDocument::errorForCode(QuorvelDocumentError::TextConversion));
    return false;
}
