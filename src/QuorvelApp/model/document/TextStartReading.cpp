/*
 * Reads the beginning of a text for quick display, and falls back to the ordinary whole read
 * whenever the short way does not apply. A parse that stops early gives a preview; one that
 * reaches the end gives the shared object, which is entered in the open texts.
 */
#include "QuorvelApp/model/document/TextStartReading.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/TextObjectWiring.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/TypeRegistry.h"

#include <QFileInfo>

namespace TextStartReading {

namespace {

bool isNativeTextFile(const QString& path)
{
    // Only the part after the last dot counts: "a.b.xml" is looked up as "xml". An extension with
    // no known type gives an empty string and so fails the comparison.
    const QString extension = QFileInfo(path).suffix();
    return qv::TypeRegistry::shared().preferredIdentifierForExtension(extension).value_or(QString()) == QStringLiteral("public.xml");
}

} // namespace

qv::Result<TextStart> openTextStart(QuorvelDocument& document, const QUrl& url, qint64 length, qint64 minimumFileSize)
{
    ProjectTextObjects& texts = document.textObjects();
    // Each fallback below ends here, so its errors come from openStyledTextObject and a success is
    // marked whole.
    const auto whole = [&]() -> qv::Result<TextStart> {
        qv::Result<qv::Ref<QXStyledTextObject>> object = texts.openStyledTextObject(url);
        if (!object)
            return qv::failure(object.error());
        return TextStart { *object, true };
    };
    const QString path = url.toLocalFile();
    const QString key = ProjectTextObjects::openURLKey(url);
    const QFileInfo file(path);
    // The open texts are checked before anything is read, since a second shared object would
    // replace the entry of the first. The size limit is exclusive: with a minimum of 1000, a file
    // of 999 bytes is read whole and one of 1000 goes on.
    if (length <= 0 || texts.openURLs().contains(key) || !isNativeTextFile(path) || !document.containsURL(url) || !file.isFile() || file.size() < minimumFileSize)
        return whole();
    qv::Result<QByteArray> data = qv::RegularFile::read(path);
    if (!data)
        return whole();
    const QUrl fileURL = QUrl::fromLocalFile(path);
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    qv::ValueDictionary options = ProjectTextObjects::readOptions(document, fileURL);
    options.insert(QVStopReadingAfterLengthOption, length);
    // A start that cannot be read is reported as the whole read reports it.
    if (!OpenDocAdditions::initWithODF(*storage, *data, options, &attributes, nullptr))
        return whole();
    // The reader leaves this attribute only when it stopped before the end; without it the storage
    // holds the full text.
    if (!attributes.contains(QVPartialTextDocumentAttribute)) {
        qv::Ref<QXStyledTextObject> object = TextObjectWiring::wire(document, storage, attributes, fileURL, TextObjectWiring::Use::Shared);
        texts.openURLs().insert(key, object);
        return TextStart { object, true };
    }
    // The mark has done its work and must not stay among the object's document attributes.
    attributes.remove(QVPartialTextDocumentAttribute);
    return TextStart { TextObjectWiring::wire(document, storage, attributes, fileURL, TextObjectWiring::Use::Preview), false };
}

} // namespace TextStartReading
