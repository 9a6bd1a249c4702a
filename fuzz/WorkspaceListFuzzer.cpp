// libFuzzer target for a project's list of named workspaces ("workspaces.plist" in its settings
// folder): every input is the list's data, read as a project opens it, then written back as a save
// writes it and read again. Any crash, sanitizer report, leak or hang is a finding; so is a picture path
// kept outside the project's thumbnails folder, and a list that does not read back as it was written.
// Data that is no list is the expected outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/window/workspaces/WorkspaceList.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString workingCopy = QStringLiteral("/project");
    const QString listPath = workingCopy + QStringLiteral("/settings/workspaces.plist");
    const QString thumbnails = workingCopy + QStringLiteral("/thumbnails");
    const std::optional<QList<qv::ValueDictionary>> read = WorkspaceList::read(fuzzsupport::bytes(data, size), listPath, thumbnails);
    if (!read)
        return 0;
    qv::ValueArray stored;
    const QDir base(workingCopy + QStringLiteral("/settings"));
    for (qv::ValueDictionary workspace : *read) {
        const QString thumbnail = workspace.value(WorkspaceList::ThumbnailPathKey).toString();
        if (!thumbnail.isEmpty()) {
            if (!thumbnail.startsWith(thumbnails + u'/') || QDir::cleanPath(thumbnail) != thumbnail)
                std::abort(); // a picture path that leads out of the thumbnails folder was kept
            workspace.insert(WorkspaceList::ThumbnailPathKey, base.relativeFilePath(thumbnail));
        }
        stored.append(workspace);
    }
    const qv::Result<QByteArray> written = qv::PropertyListSerialization::dataWithPropertyList(stored, qv::PropertyListFormat::Xml);
    if (!written)
        return 0; // values no property list can hold
    const std::optional<QList<qv::ValueDictionary>> again = WorkspaceList::read(*written, listPath, thumbnails);
    if (!again || *again != *read)
        std::abort(); // what a save writes must open again as it was
    return 0;
}
