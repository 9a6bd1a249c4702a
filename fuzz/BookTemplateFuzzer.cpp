// libFuzzer target for the book template check: every input is written as a ".qbt" file and read the way
// a project reads one before unpacking it. Any crash, sanitizer report, leak or hang is a finding, and so
// is contents accepted that are not a PDF edition's.

#include "FuzzSupport.h"

#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* workspace = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    workspace = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quorvel-booktemplate-fuzz-XXXXXX"));
    if (!workspace->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = workspace->filePath(QStringLiteral("input.qbt"));
    fuzzsupport::writeFile(path, fuzzsupport::bytes(data, size));
    const qv::Result<qv::ValueDictionary> contents = BookTemplateArchive::readContents(path);
    if (contents && contents->value(QStringLiteral("format")).toString() != QLatin1String("PDF"))
        std::abort();
    return 0;
}
