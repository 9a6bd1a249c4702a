// libFuzzer target for the description beside a user template (the sidecar property list, same path
// with the extension "plist"): every input is the sidecar of a text template and of a project template
// in the Templates folder's "Fiction" folder, beside a file outside that folder. The text-file and
// project templates are listed as the chooser lists them. Any crash, sanitizer report, leak or hang is a
// finding; so is a template listed outside the Templates folder, a category other than the folder's,
// and a project template that takes an outline flag. A sidecar that does not read is the expected
// outcome (the template is listed without a description).

#include "FuzzSupport.h"

#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include <QDir>
#include <QFile>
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
    const QString templates = home.filePath(QStringLiteral("Templates"));
    static const bool once = [&] {
        QDir().mkpath(templates + QStringLiteral("/Fiction"));
        fuzzsupport::writeFile(templates + QStringLiteral("/Fiction/Harbour.xml"), "text");
        fuzzsupport::writeFile(templates + QStringLiteral("/Fiction/Harbour.quorv"), "project");
        fuzzsupport::writeFile(home.filePath(QStringLiteral("outside.xml")), "outside");
        TemplateLibrary::setFolders(templates, home.filePath(QStringLiteral("builtin")));
        return true;
    }();
    (void)once;
    fuzzsupport::writeFile(templates + QStringLiteral("/Fiction/Harbour.plist"), fuzzsupport::bytes(data, size));

    for (int mode : { 0, 1 }) {
        const QList<TemplateRecord> listed = TemplateLibrary::userTemplates(mode);
        if (listed.size() != 1)
            std::abort(); // the one template of the kind, whatever its description
        const TemplateRecord& record = listed.first();
        if (!record.path.startsWith(templates + u'/') || record.category != QStringLiteral("Fiction") || record.title != QStringLiteral("Harbour"))
            std::abort();
        if (mode == 0 && record.showOutline)
            std::abort(); // only text templates keep the outline flag
    }
    return 0;
}
