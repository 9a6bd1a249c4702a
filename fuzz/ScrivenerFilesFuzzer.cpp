// libFuzzer target for the readers of Scrivener package files: the binder (with the items it makes and
// the tree it rewrites), the comments, links and styles files and the script format. The first byte of
// an input chooses the reader, the rest is the file. Any crash, sanitizer report, leak or hang is a
// finding; a file that does not read is an expected outcome.

#include "FuzzSupport.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/converters/scrivener/QXScrivenerBinder.h"
#include "QVWP/converters/scrivener/QXScrivenerCommentsFile.h"
#include "QVWP/converters/scrivener/QXScrivenerLinksFile.h"
#include "QVWP/converters/scrivener/QXScrivenerScriptFormat.h"
#include "QVWP/converters/scrivener/QXScrivenerStylesFile.h"
#include "platform/text/MutableAttributedString.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QTemporaryDir* package;

void readBinder(const QByteArray& data)
{
    RDFModel model;
    std::unique_ptr<QXScrivenerBinder> binder = QXScrivenerBinder::create(data, model, QUrl::fromLocalFile(package->path()));
    if (!binder)
        return;
    const QList<qv::Ref<RDFResource>> resources = binder->binderResources();
    for (const qv::Ref<RDFResource>& resource : resources) {
        (void)binder->binderIDForResource(*resource);
        (void)binder->synopsisURLForResource(*resource);
        (void)binder->commentsURLForResource(*resource);
    }
    (void)binder->uniqueBinderItemId();
    (void)binder->serializedRepresentation();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    package = new QTemporaryDir();
    QDir().mkpath(package->path() + QStringLiteral("/Files/Docs"));
    QDir().mkpath(package->path() + QStringLiteral("/Files/Data"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray data = fuzzsupport::bytes(bytes + 1, size - 1);
    switch (bytes[0] % 5) {
    case 0:
        readBinder(data);
        break;
    case 1:
        (void)QXScrivenerCommentsFile::read(data);
        break;
    case 2:
        if (std::optional<QXScrivenerLinksFile> file = QXScrivenerLinksFile::read(data))
            (void)file->XMLRepresentation();
        break;
    case 3:
        if (std::optional<QXScrivenerStylesFile> file = QXScrivenerStylesFile::read(data)) {
            qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(
                QStringLiteral("<$Scr_H::1>A<!$Scr_H::1>\n<$Scr_Ps::0>B<!$Scr_Ps::0><$Scr_Cs::1>C<!$Scr_Cs::1>"));
            file->fixStylesInTextStorage(*text, file->styles().keys());
        }
        break;
    case 4:
        if (std::optional<QXScrivenerScriptFormat> format = QXScrivenerScriptFormat::read(data)) {
            qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(
                QStringLiteral("INT. HOUSE - DAY\nBOB (V.O.)\nHello.<$ScrKeepWithNext>\n"));
            qv::ValueDictionary completions;
            format->applyToAttributedString(*text, &completions);
        }
        break;
    }
    return 0;
}
