// The commands that take a book out of its editor: writing the built book to a file or to the desktop's
// viewer, and copying the items' prepared texts or the book template's files into the project.

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/SavePanel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A template file copied into the project is read up to this size.
constexpr qint64 MaximumTemplateFileSize = qint64(256) << 20;

// Both removeBookmarksOnExport and setRemoveBookmarksOnExport go through this key, so changing it
// would drop the choice users have already stored.
const QString RemoveBookmarksOnExportKey = QStringLiteral("QXRemoveBookmarksOnPDFExport");

bool openWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The opener sits in a function-local static, made on first use with the desktop's as its start
// value. Handing out a reference lets setFileOpener replace it in place, for every editor at once,
// and openInViewer calls whatever is there at that moment.
QXPDFEditionEditor::FileOpener& fileOpener()
{
    static QXPDFEditionEditor::FileOpener opener = openWithDesktop;
    return opener;
}

// Copies the outline item and, by calling itself, the whole tree below it, keeping labels, page
// indexes and the order of children. importItems feeds the result to the generated table of
// contents.
QXPDFEditionController::OutlineEntry outlineEntryOf(const QXPDFDocument::OutlineItem& item)
{
    QXPDFEditionController::OutlineEntry entry;
    entry.label = item.label;
    // The index is clamped before the cast because the target type is unsigned: -1 would turn into
    // 18446744073709551615, while here it becomes 0, the first page.
    entry.pageIndex = quint64(std::max<qsizetype>(item.pageIndex, 0));
    for (const QXPDFDocument::OutlineItem& child : item.children)
        entry.children.push_back(outlineEntryOf(child));
    return entry;
}

} // namespace

void QXPDFEditionEditor::setFileOpener(FileOpener opener)
{
    // No opener puts the desktop's back.
    fileOpener() = opener ? std::move(opener) : FileOpener(openWithDesktop);
}

bool QXPDFEditionEditor::removeBookmarksOnExport()
{
    return qv::UserDefaults::standardUserDefaults().boolForKey(RemoveBookmarksOnExportKey);
}

void QXPDFEditionEditor::setRemoveBookmarksOnExport(bool remove)
{
    qv::UserDefaults::standardUserDefaults().setBool(remove, RemoveBookmarksOnExportKey);
}

// Fails with BookNotMade when there is no built book. Otherwise the bytes, with or without the
// outline as the stored setting says, go out through AtomicFile, whose result is handed back for
// the caller to present.
qv::Result<void> QXPDFEditionEditor::writeBook(const QString& path) const
{
    const QXPDFDocument* book = pdfDocument();
    if (!book)
        return qv::failure(ExportErrors::make(ExportErrors::BookNotMade, qv::localizedString(QStringLiteral("The book could not be exported.")),
            qv::localizedString(QStringLiteral("It has not been made yet."))));
    if (!removeBookmarksOnExport())
        return qv::AtomicFile::write(path, book->dataRepresentation());
    // Taking the outline out can fail, unlike the plain case above. The error is returned before
    // the write is tried, so a file already at the path is left as it was.
    const qv::Result<QByteArray> bare = book->dataRepresentationWithoutOutline();
    if (!bare)
        return qv::failure(bare.error());
    return qv::AtomicFile::write(path, *bare);
}

// Runs the save panel as a sheet on the window of the files table, which is why the table must
// exist as well as the book. The method returns once the sheet is up; the writing happens in the
// completion handler.
void QXPDFEditionEditor::exportBook()
{
    if (!pdfDocument() || !m_filesTable)
        return;
    auto panel = std::make_shared<qv::SavePanel>();
    panel->setCanCreateDirectories(true);
    panel->setPrompt(qv::localizedString(QStringLiteral("Export")));
    panel->setNameFieldLabel(qv::localizedString(QStringLiteral("Export As:")));
    panel->setNameFieldStringValue(m_pdfEdition ? m_pdfEdition->title().value_or(QString()) : QString());
    panel->setAllowedFileTypes({ QStringLiteral("com.adobe.pdf") });
    auto* bookmarks = new QCheckBox(qv::localizedString(QStringLiteral("Remove bookmarks")));
    bookmarks->setObjectName(QStringLiteral("removeBookmarksOnExport"));
    bookmarks->setChecked(removeBookmarksOnExport());
    // The choice is stored as soon as the box is toggled, so it outlasts a cancelled panel.
    // writeBook reads the stored setting and not the box, so this connection is what makes the box
    // affect the export.
    QObject::connect(bookmarks, &QCheckBox::toggled, bookmarks, [](bool on) { setRemoveBookmarksOnExport(on); });
    panel->setAccessoryView(bookmarks);
    // The handler holds the panel by shared pointer, so the panel lives as long as the handler
    // does, but the editor only weakly: it may be gone by the time the sheet ends, and then
    // nothing is written.
    panel->beginSheetModalForWindow(m_filesTable->window(), [self = qv::WeakPtr<QXPDFEditionEditor>(this), panel](int code) {
        if (!self || code != qv::ModalResponseOK || panel->URL().isEmpty())
            return;
        if (qv::Result<void> written = self->writeBook(panel->URL().toLocalFile()); !written && self->m_document)
            self->m_document->presentErrorLater(written.error());
    });
}

// Writes a copy of the built book under the item's title and passes its path to the current
// opener. The outline always stays in this copy, since the setting for removing bookmarks is read
// only by writeBook.
void QXPDFEditionEditor::openInViewer()
{
    RDFResource* item = resource();
    if (!item || !pdfDocument())
        return;
    // A fresh folder each time, left for the viewer to read from.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-book-XXXXXX"));
    if (!folder.isValid())
        return;
    // With automatic removal left on, the folder and the book in it would be deleted when this
    // method returns, perhaps before the viewer has opened the file.
    folder.setAutoRemove(false);
    QString name = item->title();
    // A slash in the title would be taken as a folder separator: "Part 1/2" becomes "Part
    // 1-2.pdf". An empty title gets the localized "Untitled" below.
    name.replace(u'/', u'-');
    if (name.isEmpty())
        name = qv::localizedString(QStringLiteral("Untitled"));
    const QString path = folder.filePath(name + QStringLiteral(".pdf"));
    if (qv::Result<void> written = qv::AtomicFile::write(path, pdfDocument()->dataRepresentation()); !written) {
        if (m_document)
            m_document->presentErrorLater(written.error());
        return;
    }
    fileOpener()(path);
}

// Makes the titled folder but does not insert it. The caller fills it and then inserts it into
// parent at index, which is the end of the container's present items. On null, parent and index
// keep the values the caller gave them.
qv::RefPtr<RDFResource> QXPDFEditionEditor::newImportFolder(const QString& title, RDFResource*& parent, qint64& index)
{
    if (!m_document || !m_pdfEdition)
        return nullptr;
    ProjectItemTypes& types = ProjectItemTypes::of(*m_document);
    qv::RefPtr<RDFResource> container = types.defaultContainerForItemType(QVNoteClass);
    if (!container)
        return nullptr;
    parent = container.get();
    index = container->itemCount();
    qv::Ref<RDFResource> folder = types.undoableResourceWithType(RDFSeqClass);
    folder->setTitle(title);
    return folder;
}

// Returns null only when newImportFolder does. An item that cannot be copied is skipped without a
// message and the rest go on, so the folder may hold fewer entries than the edition has items, or
// none.
qv::RefPtr<RDFResource> QXPDFEditionEditor::importItems()
{
    RDFResource* parent = nullptr;
    qint64 index = 0;
    const QString title = qv::localizedString(QStringLiteral("%1 Files")).arg(resource() ? resource()->title() : m_pdfEdition ? m_pdfEdition->title().value_or(QString())
                                                                                                                              : QString());
    qv::RefPtr<RDFResource> folder = newImportFolder(title, parent, index);
    if (!folder)
        return nullptr;
    ProjectFolders& folders = m_document->folders();
    for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEdition->items()) {
        // This comes first because the code below dereferences the item's text object; an item for
        // which it reports false is left out.
        if (!QXPDFEditionTextRenderer::updateTextObjectsForItem(*m_pdfEdition, *item))
            continue;
        QXStyledTextObject& text = *item->styledTextObject();
        // The contents list is made anew from the outline of the built book, so its page numbers
        // match that book. Without a built book or a text storage the item's text is copied as it
        // stands.
        if (item->role() == QStringLiteral("toc") && pdfDocument() && text.textStorage()) {
            QXPDFEditionController::OutlineEntry root;
            for (const QXPDFDocument::OutlineItem& top : pdfDocument()->outline())
                root.children.push_back(outlineEntryOf(top));
            const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
            // A page's printed number: counted on from the first page of the item that holds it.
            const auto pageNumber = [&items](quint64 page) {
                const QXPDFEditionItem* holder = nullptr;
                for (const qv::Ref<QXPDFEditionItem>& candidate : items) {
                    // The holder is the item with the greatest start index not beyond the page;
                    // with equal starts the later item wins, because of the >=.
                    if (candidate->startingPDFPageIndex() <= page && (!holder || candidate->startingPDFPageIndex() >= holder->startingPDFPageIndex()))
                        holder = candidate.ptr();
                }
                // If items start at page index 0 and 10, both numbered from 1, page index 12
                // belongs to the second and prints as 1 + (12 - 10) = 3. A page before every
                // item's start gets its index plus one.
                return holder ? holder->startingPDFPageNumber() + (page - holder->startingPDFPageIndex()) : page + 1;
            };
            qv::Ref<qv::TextStorage> generated = qv::TextStorage::create();
            const QVPageLayout* layout = text.masterPage() ? text.masterPage()->pageLayout().get() : nullptr;
            // The width left between the margins: a page 600 wide with margins of 50 on both sides
            // gives 500. The fixed value serves texts without a master page or layout.
            const double width = layout ? layout->pageWidth() - layout->leftMargin() - layout->rightMargin() : 468;
            QXPDFEditionController::addTOCEntries(root, *generated, 1, text.stylesheet(), width, pageNumber);
            // The generated entries go into the item's own text storage, so this must come before
            // writeStyledTextObject below, which writes that same text object.
            static_cast<void>(QXPDFEditionController::replaceGeneratedTOC(*text.textStorage(), *generated));
        }
        // The copy goes beside its source, unless that lies outside the project: then among the notes.
        const QFileInfo source(text.baseURL().toLocalFile());
        const QString folderOfCopy = m_document->containsPath(source.absolutePath()) ? source.absolutePath() : folders.notesDirectory();
        const QString path = folders.uniqueFileNameForFilename(source.fileName(), folderOfCopy);
        if (path.isEmpty())
            continue;
        qv::Error error;
        // The file is written before its resource is created, so a failed write leaves no entry in
        // the folder pointing at a missing file.
        if (!m_document->textObjects().writeStyledTextObject(text, QUrl::fromLocalFile(path), &error))
            continue;
        qv::RefPtr<RDFResource> made = m_document->model()->createResource(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QVNoteClass);
        if (!made)
            continue;
        made->setTitle(item->title().value_or(QString()));
        folder->addItem(*made);
    }
    // The folder is inserted once, after the loop, so its entries arrive in the project together
    // with it.
    ProjectItemEdits::of(*m_document).makeParentInsertTrashableChild(*parent, *folder, index);
    return folder;
}

// Copies the files listed in the edition's template dictionary as raw bytes, without going through
// text objects as importItems does. The copies always go to the notes directory, and a file that
// fails any step is skipped.
qv::RefPtr<RDFResource> QXPDFEditionEditor::importTemplate()
{
    RDFResource* parent = nullptr;
    qint64 index = 0;
    // The edition may be null here. An empty dictionary then stands in until newImportFolder,
    // which tests for the edition, returns null and ends the method.
    const qv::ValueDictionary bookTemplate = m_pdfEdition ? m_pdfEdition->contents().value(QStringLiteral("template")).toDictionary() : qv::ValueDictionary();
    const QString title = qv::localizedString(QStringLiteral("%1 Template")).arg(bookTemplate.value(QStringLiteral("title")).toString());
    qv::RefPtr<RDFResource> folder = newImportFolder(title, parent, index);
    if (!folder)
        return nullptr;
    ProjectFolders& folders = m_document->folders();
    for (const qv::Value& entry : bookTemplate.value(QStringLiteral("files")).toArray()) {
        const qv::ValueDictionary file = entry.toDictionary();
        // Template files are the edition folder's own; a path that leads out of it is not followed.
        const QString resolved = m_pdfEdition->fileURLInFolder(file.value(QStringLiteral("path")).toString()).toLocalFile();
        if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
            continue;
        const QString path = folders.uniqueFileNameForFilename(QFileInfo(resolved).fileName(), folders.notesDirectory());
        const qv::Result<QByteArray> bytes = qv::RegularFile::read(resolved, MaximumTemplateFileSize);
        // The order of the tests matters: the bytes are dereferenced only after the read is known
        // to have worked, and nothing is written without a free file name. A file over 256 << 20 =
        // 268435456 bytes is not copied.
        if (path.isEmpty() || !bytes || !qv::AtomicFile::write(path, *bytes))
            continue;
        qv::RefPtr<RDFResource> made = m_document->model()->createResource(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QVNoteClass);
        if (!made)
            continue;
        made->setTitle(file.value(QStringLiteral("title")).toString());
        folder->addItem(*made);
    }
    ProjectItemEdits::of(*m_document).makeParentInsertTrashableChild(*parent, *folder, index);
    return folder;
}
