// libFuzzer target for the flat ODF reader: every input is read into a new text storage the way the
// project document reads a text (base URL of a file in a folder, document attributes requested). A
// text that reads is written back, as a save would, and the write must succeed: what the reader builds
// must be something the writer can write. The same input is also read only up to a length taken from it, as a
// pane reads the start of a text to show it at once: that read must give the start of the whole text.
// It is read twice more through one cache of named style sheets, as a project's texts are: the second
// read, which may take its sheet from the cache, must be written as the first read was (but for the
// identifiers each read gives its notes anew).
// Any crash, sanitizer report, leak or hang is a finding; a read that fails with an error is the
// expected outcome for most inputs.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h"
#include "platform/text/TextStorage.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

// The folder the inputs pretend to live in: empty, so image references find nothing to load.
QUrl baseURL;

// Two writes of one text read twice: the same, but for the identifiers a read gives its notes and
// comments afresh each time.
bool writtenAlike(const std::optional<QByteArray>& one, const std::optional<QByteArray>& other)
{
    if (one == other)
        return true;
    if (!one || !other)
        return false;
    static const QRegularExpression freshIdentifier(QStringLiteral("\\bid[0-9A-F]{32}\\b"));
    auto withoutIdentifiers = [](const QByteArray& written) { return QString::fromUtf8(written).replace(freshIdentifier, QStringLiteral("id")); };
    return withoutIdentifiers(*one) == withoutIdentifiers(*other);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reader's warnings about odd input would drown libFuzzer's status lines.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    static QTemporaryDir* folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX"));
    if (!folder->isValid())
        std::abort();
    baseURL = QUrl::fromLocalFile(folder->filePath(QStringLiteral("text.fodt")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    auto storage = qv::TextStorage::create();
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    if (!OpenDocAdditions::initWithODF(*storage, data, { { NSBaseURLDocumentOption, baseURL } }, &documentAttributes, &error))
        return 0;
    const std::optional<QByteArray> written = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), documentAttributes);
    if (!written)
        std::abort(); // what the reader takes in, a save must be able to write back

    auto stylesheets = qv::make<ODFStylesheetCache>();
    const qv::ValueDictionary cachedOptions { { NSBaseURLDocumentOption, baseURL }, { QVStylesheetCacheOption, qv::Value(qv::RefPtr<ODFStylesheetCache>(stylesheets.ptr())) } };
    for (int read = 0; read < 2; ++read) {
        auto cached = qv::TextStorage::create();
        qv::ValueDictionary cachedAttributes;
        if (!OpenDocAdditions::initWithODF(*cached, data, cachedOptions, &cachedAttributes, &error))
            std::abort(); // it read without the cache
        if (!writtenAlike(OpenDocAdditions::ODFFromRange(*cached, qv::Range(0, cached->length()), cachedAttributes), written))
            std::abort();
    }

    const qint64 stopLength = qint64(qHash(data) % 512) + 1;
    auto start = qv::TextStorage::create();
    qv::ValueDictionary startAttributes;
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, baseURL }, { QVStopReadingAfterLengthOption, stopLength } };
    if (!OpenDocAdditions::initWithODF(*start, data, options, &startAttributes, &error))
        std::abort(); // the whole text read, so must its start
    if (!storage->string().startsWith(start->string()))
        std::abort();
    if (!startAttributes.contains(QVPartialTextDocumentAttribute) && start->string() != storage->string())
        std::abort();
    return 0;
}
