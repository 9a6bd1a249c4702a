/*
 * Writes each chosen item to a file of its own, at one given path or under a folder that may
 * mirror the project's folders. A folder export makes the folder, fixes its resolved path as the
 * boundary, prepares the items' contents, and then names, asks about and writes one item after
 * another. A single-file export goes straight to exportItem, with no boundary and nothing
 * prepared. Both meet in exportItem, where the item's type and the format decide which writer is
 * used. m_boundary and m_prepared are filled just for the length of a folder export.
 */
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXPDFFileExport.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/actions/QVActionRegistry.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Alert.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QUrl>

namespace {

// A title made fit to be one file or folder name: no "/" (nor NUL), never "." or "..".
QString safeName(const QString& title)
{
    QString name = title;
    // A slash would split the title into folders: "Notes/May" becomes "Notes-May".
    name.replace(u'/', u'-').replace(QChar(0), u'-');
    // A name of dots alone, such as "..", has as many dots as characters and is replaced; ".draft"
    // is kept.
    if (name.isEmpty() || name.count(u'.') == name.size())
        return qv::localizedString(QStringLiteral("Untitled"));
    return name;
}

// Compares text and touches no disk, so both paths must already be cleaned or canonical. The added
// slash keeps "/out2" from counting as inside "/out".
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// The folder and everything above it exist as folders; a file standing in the way is FolderBlockedError.
// With a boundary (a canonical path), nothing is made or written unless the folder resolves inside it,
// links followed.
qv::Result<void> ensureDirectoriesInPath(const QString& folder, const QString& boundary)
{
    // Climbs to the nearest thing that is there. For /out/a/b with only /out present it stops at
    // /out. A link whose target is gone does not "exist" but stops the climb as well, and then
    // fails the folder test below instead of being passed over.
    QString existing = folder;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString above = QFileInfo(existing).absolutePath();
        // The root is its own parent, so the climb ends there.
        if (above == existing)
            break;
        existing = above;
    }
    if (!QFileInfo(existing).isDir())
        return qv::failure(QXFileExportController::errorForCode(QXFileExportController::FolderBlockedError));
    // Testing the part that exists is enough, since the folders below it are yet to be made and so
    // cannot be links. This must come before mkpath, or folders could be made outside the boundary
    // first.
    if (!boundary.isEmpty() && !isInside(QFileInfo(existing).canonicalFilePath(), boundary))
        return qv::failure(QXActionExport::exportFailedError(qv::localizedString(QStringLiteral("The folder “%1” leads out of the export folder.")).arg(folder)));
    if (existing != folder && !QDir().mkpath(folder))
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, qv::localizedString(QStringLiteral("The folder could not be created.")), folder));
    return {};
}

} // namespace

QXFileExportController::QXFileExportController(QuorvelDocument* document)
    : QXExportController(document)
{
}

// Kept in the user defaults and read afresh on each call, so a change takes effect at once in
// wantsDirectoryURL and targetPathForItem, and for other controllers too.
bool QXFileExportController::shouldMirrorProjectFolders()
{
    return qv::UserDefaults::standardUserDefaults().boolForKey(ShouldMirrorProjectFoldersKey);
}

void QXFileExportController::setShouldMirrorProjectFolders(bool mirror)
{
    qv::UserDefaults::standardUserDefaults().setBool(mirror, ShouldMirrorProjectFoldersKey);
}

// A single item goes to a file, unless folders are mirrored, since its parent folders then need a
// place to go. No items at all also answers true.
bool QXFileExportController::wantsDirectoryURL() const
{
    return itemsToExport().size() != 1 || shouldMirrorProjectFolders();
}

// Gives the cleaned title without an extension. Past the wantsDirectoryURL test there is exactly
// one item, so the last is also the first.
QString QXFileExportController::preferredFilename() const
{
    const Items items = itemsToExport();
    // Cleaned like the names of a folder export: a title is no path.
    return wantsDirectoryURL() || items.isEmpty() ? QString() : safeBasenameForItem(*items.last());
}

QString QXFileExportController::safeBasenameForItem(const QXExportItem& item)
{
    return safeName(item.title());
}

QString QXFileExportController::safeBasename(const QString& title)
{
    return safeName(title);
}

// Knows two errors: a code other than FolderBlockedError gives BookNotCopiedError, whatever number
// was passed.
qv::Error QXFileExportController::errorForCode(qint64 code)
{
    if (code == FolderBlockedError)
        return qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QStringLiteral("File could not be exported because a file exists with the same name as a requested folder.")),
            qv::localizedString(QStringLiteral("A file exists with the same name as a requested folder.")));
    return qv::Error(qv::ErrorDomain::Quorvel, BookNotCopiedError, qv::localizedString(QStringLiteral("A book could not be exported because it could not be copied to the requested folder.")),
        qv::localizedString(QStringLiteral("A book could not be copied to the requested folder.")));
}

// The chosen format does not name every file: a book is always "pdf", and an image keeps the
// suffix of its "icon" URL. An image titled "Map" whose icon path ends in "scan.png" becomes
// "Map.png". The suffix is taken from the URL's path, so a query does not get into it.
QString QXFileExportController::fileNameForItem(const QXExportItem& item) const
{
    QString extension = exportFormatExtension();
    const QString type = item.resource().resourceType();
    if (type == QVImageClass)
        extension = QFileInfo(QUrl(item.resource().valueForKey(QStringLiteral("icon")).toString()).path()).suffix();
    else if (type == QVBookClass)
        extension = QStringLiteral("pdf");
    const QString base = safeBasenameForItem(item);
    // Without an extension the bare name is used, so no trailing dot is left.
    return extension.isEmpty() ? base : base + u'.' + extension;
}

QString QXFileExportController::targetPathForItem(const QXExportItem& item, const QString& directory) const
{
    QString folder = directory;
    if (shouldMirrorProjectFolders()) {
        // The ancestors' titles, each cleaned as a file name is, so none leads out of the folder.
        QStringList names;
        // Walks from the item up to the top and prepends, so the outermost folder comes first: a
        // note "Intro" in "Part 1" in "Book" gives Book/Part 1/Intro plus its extension.
        for (const QXExportItem* above = item.parent(); above; above = above->parent())
            names.prepend(safeName(above->title()));
        if (!names.isEmpty())
            folder += u'/' + names.join(u'/');
    }
    return QDir::cleanPath(folder + u'/' + fileNameForItem(item));
}

// Writes the last chosen item and no other, which fits wantsDirectoryURL asking for a file when
// there is one item. Its content is made inside exportItem, as nothing has been prepared.
qv::Result<void> QXFileExportController::exportToURL(const QString& path)
{
    const Items items = itemsToExport();
    if (path.isEmpty())
        return qv::failure(ExportErrors::noDestination());
    if (items.isEmpty())
        return qv::failure(ExportErrors::make(ExportErrors::NothingChosen, qv::localizedString(QStringLiteral("Export failed.")),
            qv::localizedString(QStringLiteral("No item is chosen that this format can export."))));
    QString target = path;
    // A book is written as a PDF whatever format was chosen, so the suffix is changed to match.
    // completeBaseName drops just the last suffix: "My.Book.epub" becomes "My.Book.pdf".
    if (items.last()->resource().resourceType() == QVBookClass) {
        const QFileInfo info(path);
        target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    return exportItem(*items.last(), target);
}

qv::Result<void> QXFileExportController::exportToDirectory(const QString& path)
{
    QV_ASSERT_PARAMETER(!path.isEmpty());
    QV_ASSERT_PARAMETER(!exportFormatExtension().isEmpty());
    // Read once and kept, because each read builds a new list. The references held here also keep
    // the items alive while m_prepared uses their addresses as keys.
    const Items items = itemsToExport();
    // Nothing chosen counts as success, and the folder is not created.
    if (items.isEmpty())
        return {};
    const QString directory = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // No boundary yet: the chosen folder is what will define it.
    if (qv::Result<void> made = ensureDirectoriesInPath(directory, {}); !made)
        return made;
    // The chosen folder may itself be a link: its own target is the place the files go.
    m_boundary = QFileInfo(directory).canonicalFilePath();
    // Runs on each way out from here on. Left in place, the boundary would confine a later
    // single-file export, and the prepared contents would be out of date and keyed by items that
    // may be gone.
    const auto clear = qScopeGuard([this] {
        m_boundary.clear();
        m_prepared.clear();
    });
    // Done before the first file is written, so an item that cannot be exported stops the export
    // while the folder's files are still untouched.
    if (qv::Result<void> ready = prepareItems(items); !ready)
        return ready;
    qv::UserDefaults::standardUserDefaults().setObject(directory, QStringLiteral("NSNavLastCurrentDirectory"));

    bool replaceAll = false;
    bool skipAll = false;
    bool exported = false;
    for (const qv::Ref<QXExportItem>& item : items) {
        const QString target = targetPathForItem(*item, directory);
        // exists follows links and is false for one whose target is gone, so links are tested
        // separately; such a link still counts as something to be replaced.
        if (!replaceAll && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
            if (skipAll)
                continue;
            const ReplaceAnswer answer = promptToReplaceFile(QFileInfo(target).fileName(), QFileInfo(target).absolutePath(), items.size() > 1);
            // Files already written stay, and the export still counts as a success if there was at
            // least one. Stop is looked at before "Apply to All", so a ticked box has no effect
            // with it.
            if (answer.stop)
                break;
            // Sets one of the two flags. After "Don't Replace" for all, later items whose file
            // exists are passed over without a question, while those with a new name are still
            // written.
            if (answer.applyToAll) {
                replaceAll = answer.replace;
                skipAll = !answer.replace;
            }
            if (!answer.replace)
                continue;
        }
        // A test of the path's text. Links among the folders are dealt with in exportItem, where
        // the resolved folder is held against m_boundary.
        if (!isInside(target, directory))
            continue;
        // The first failure ends the export and is returned; files written before it remain.
        if (qv::Result<void> done = exportItem(*item, target); !done)
            return done;
        exported = true;
    }
    // Every file skipped, or the export stopped at the first question: the user's choice, nothing to say.
    return exported ? qv::Result<void>() : qv::failure(qv::userCancelledError());
}

// Must agree with exportItem: books and notes going to PDF are written there from the resource
// itself, before the exportable object is asked for, so preparing one for them would be wasted and
// could refuse them wrongly.
bool QXFileExportController::usesExportableObject(const QXExportItem& item) const
{
    const QString type = item.resource().resourceType();
    return type != QVBookClass && !(type == QVNoteClass && exportFormatExtension() == QStringLiteral("pdf"));
}

// Looks first for content made by prepareItems, found by the item's address, and otherwise builds
// it from the document. Gives nullopt when the document is gone or has no exportable object for
// the resource.
std::optional<qv::ValueDictionary> QXFileExportController::exportableObjectOfItem(const QXExportItem& item) const
{
    if (const auto prepared = m_prepared.constFind(&item); prepared != m_prepared.cend())
        return *prepared;
    QuorvelDocument* project = document();
    return project ? ProjectExport::of(*project).exportableObjectForResource(item.resource()) : std::nullopt;
}

// Goes through all the items before it fails, so that the error can name every refused one
// together. If the document has closed, each item that needs an object is refused.
qv::Result<void> QXFileExportController::prepareItems(const Items& items)
{
    QStringList refused;
    for (const qv::Ref<QXExportItem>& item : items) {
        if (!usesExportableObject(*item))
            continue;
        if (std::optional<qv::ValueDictionary> object = exportableObjectOfItem(*item))
            m_prepared.insert(item.ptr(), *object);
        else
            refused.append(safeBasenameForItem(*item));
    }
    if (refused.isEmpty())
        return {};
    m_prepared.clear();
    return qv::failure(QXActionExport::itemsNotExportedError(refused));
}

// Writes one item. The folder comes first, then a link in the way is removed, then the type is
// matched from the special cases to the general one; the order of those tests matters, as the
// first match returns.
qv::Result<void> QXFileExportController::exportItem(const QXExportItem& item, const QString& path)
{
    QV_ASSERT_PARAMETER(!path.isEmpty());
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (qv::Result<void> made = ensureDirectoriesInPath(folder, m_boundary); !made)
        return made;
    // A link in the way is replaced itself, so the file is written here and not where the link points.
    if (target.isSymLink())
        QFile::remove(path);

    QuorvelDocument* project = document();
    if (!project)
        return qv::failure(ExportErrors::projectClosed());
    const RDFResource& resource = item.resource();
    const QString type = resource.resourceType();
    if (type == QVBookClass)
        return QXPDFFileExport::exportBuiltBook(*project, resource, path);
    // Compares the registry's types and not the suffix text, so it follows the file actually
    // named. A note saved to a path ending in .pdf while another format is chosen passes the note
    // test below and is made a PDF from its rich text.
    const bool toPDF = QVActionRegistry::UTIForExtension(target.suffix()) == QVActionRegistry::UTIForExtension(QStringLiteral("pdf"));
    if (type == QVNoteClass && exportFormatExtension() == QStringLiteral("pdf"))
        return QXPDFFileExport::exportPDFForResource(*project, resource, path);
    std::optional<qv::ValueDictionary> object = exportableObjectOfItem(item);
    if (!object)
        return qv::failure(QXActionExport::exportFailedError(qv::localizedString(QStringLiteral("“%1” cannot be exported in this format.")).arg(safeBasenameForItem(item))));
    // Tested before toPDF, so an image's data is written out unconverted whatever the target's
    // suffix says.
    if (type == QVImageClass)
        return qv::AtomicFile::write(path, object->value(ProjectExport::Key::image).toData());
    if (toPDF)
        return QXPDFFileExport::exportPDFForRichTextObject(*project, qv::ValueArray { qv::Value(*object) }, path);
    // A registry set on this controller takes precedence over the shared one.
    return QXActionExport::exportObjects(m_registry ? *m_registry : QVActionRegistry::sharedInstance(), qv::ValueArray { qv::Value(*object) }, path);
}

// Asks and waits for the answer. With several files there are three buttons and the "Apply to All"
// box; with one file just Replace and Cancel.
QXFileExportController::ReplaceAnswer QXFileExportController::promptToReplaceFile(const QString& fileName, const QString& directory, bool multipleFiles)
{
    qv::Alert alert;
    alert.setAlertStyle(qv::AlertStyle::Critical);
    alert.setMessageText(qv::localizedString(QStringLiteral("\"%1\" already exists in this location. Do you want to replace it with the one you're exporting?")).arg(fileName));
    alert.setInformativeText(qv::localizedString(QStringLiteral("An item with the same name already exists in \"%1.\" Clicking Replace will cause it to be overwritten.")).arg(directory));
    alert.addButtonWithTitle(qv::localizedString(QStringLiteral("Replace")));
    ReplaceAnswer answer;
    if (multipleFiles) {
        alert.addButtonWithTitle(qv::localizedString(QStringLiteral("Stop")));
        alert.addButtonWithTitle(qv::localizedString(QStringLiteral("Don't Replace")));
        alert.setShowsSuppressionButton(true);
        alert.suppressionButton()->setText(qv::localizedString(QStringLiteral("Apply to All")));
    } else {
        alert.addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    }
    const int response = alert.runModal();
    // The answer goes by the order in which the buttons were added. The second is Stop or Cancel,
    // and both set `stop`; "Don't Replace" is third and leaves both flags false, which the caller
    // takes as skipping this file. Reordering the buttons changes what they mean.
    answer.replace = response == qv::AlertFirstButtonReturn;
    answer.stop = response == qv::AlertSecondButtonReturn;
    answer.applyToAll = multipleFiles && alert.suppressionButton()->isChecked();
    return answer;
}
