// libFuzzer target for a project's export preset file: every input is read as a preset, and a preset that
// reads is written back and read again. Any crash, sanitizer report, leak or hang is a finding; so is a
// written preset that does not read back. A file that does not read is the expected outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/model/export/QXExportSettings.h"

#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("export-preset.plist"));
    fuzzsupport::writeFile(path, fuzzsupport::bytes(data, size));
    qv::RefPtr<QXExportSettings> preset = QXExportSettings::createWithContentsOfFile(path);
    if (!preset)
        return 0;
    static_cast<void>(preset->projectItems());
    static_cast<void>(preset->metadata());
    const QString again = home.filePath(QStringLiteral("export-preset-1.plist"));
    if (!preset->writeToFile(again))
        return 0; // values a property list can read but not write (none known) are not a finding
    qv::RefPtr<QXExportSettings> reread = QXExportSettings::createWithContentsOfFile(again);
    if (!reread)
        std::abort();
    return 0;
}
