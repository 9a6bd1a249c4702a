/*
 * Exports the chosen texts as one book, either laid out and written as a PDF or packed as a book
 * template. The controller keeps a book of its own, m_digitalEdition, whose host looks resources
 * up in the project but refuses to store anything there. When the chosen items change,
 * updateEditionItems brings m_pdfEditionItems into line, and setPDFEditionItems hands the list to
 * the edition, so that both hold the same texts in the same order. Undoable edits share one undo
 * manager; items that leave the book, and the book itself at the end, have their actions removed
 * from it.
 */
#include "QuorvelApp/window/export/QXPDFBookExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"
#include "QuorvelApp/model/pdfbook/ProjectEditions.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"
#include "QuorvelApp/model/templates/TemplateFiles.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

// The book lives only in the controller: it reads the project's texts as private copies, its undoable
// settings go to the controller's own undo manager, and it writes nothing into the project.
class QXPDFBookExportEditionHost final : public QXDigitalEditionHost {
public:
    // The document is held weakly and the undo manager by reference: lookups give null once the
    // document is gone, while the manager must outlive the host.
    QXPDFBookExportEditionHost(QuorvelDocument* document, qv::UndoManager& undoManager)
        : m_document(document)
        , m_undoManager(undoManager)
    {
    }

    qv::UndoManager& editionUndoManager() override { return m_undoManager; }
    // Refuses whatever it is given: the data is ignored, and the URL serves only to name the file
    // in the message.
    qv::Result<void> setDataForURL(const QByteArray&, const QUrl& url) override
    {
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
            qv::localizedString(QStringLiteral("The file “%1” couldn’t be saved.")).arg(QFileInfo(url.toLocalFile()).fileName()),
            qv::localizedString(QStringLiteral("The book being exported is not part of the project."))));
    }
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& identifier) override
    {
        QuorvelDocument* document = m_document.get();
        return document ? ProjectEditions::of(*document).resourceForIdentifier(identifier) : nullptr;
    }
    QUrl fileURLForResource(const RDFResource& resource) override
    {
        const QUrl url = resource.URL();
        return url.isLocalFile() ? url : QUrl();
    }
    qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url) override
    {
        QuorvelDocument* document = m_document.get();
        return document ? ProjectEditions::of(*document).makeStyledTextObjectForURL(url) : nullptr;
    }

    QString className() const override { return QStringLiteral("QXPDFBookExportEditionHost"); }

private:
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::UndoManager& m_undoManager;
};

namespace {

// The keys of an item that say where the last build put it, and whether a project text takes the
// template's styles: none of them means anything in a template.
const QStringList BuildKeys { QXPDFEditionItem::Key::startingPageNumber, QXPDFEditionItem::Key::startingPDFPageIndex,
    QXPDFEditionItem::Key::startingPDFPageNumber, QXPDFEditionItem::Key::pageCount, QXPDFEditionItem::Key::replaceStyles };

// A built book read back as the template's preview.
constexpr qint64 MaximumPreviewSize = QXPDFDocument::MaximumFileSize;

qv::Error exportError(qint64 code, const QString& description, const QString& reason = {})
{
    return qv::Error(qv::ErrorDomain::Quorvel, code, description, reason);
}

qv::Error nothingToExportError()
{
    return exportError(QXPDFBookExportController::NothingToExportError, qv::localizedString(QStringLiteral("The book could not be exported.")),
        qv::localizedString(QStringLiteral("No text of the project was chosen for it.")));
}

qv::Error templateNotMadeError(const QString& reason)
{
    return exportError(QXPDFBookExportController::TemplateNotMadeError, qv::localizedString(QStringLiteral("The book template could not be saved.")), reason);
}

bool isTextResource(const RDFResource& resource)
{
    return ProjectItemTypes::resourceIsStyledTextObject(&resource);
}

bool isBookResource(const RDFResource& resource)
{
    return resource.resourceType() == QVBookClass;
}

// styleMap is removed by name because BuildKeys does not list it.
void removeBuildKeys(qv::ValueDictionary& entry)
{
    for (const QString& key : BuildKeys)
        entry.remove(key);
    entry.remove(QXPDFEditionItem::Key::styleMap);
}

} // namespace

QXPDFBookExportController::QXPDFBookExportController(QuorvelDocument* document)
    : QXDigitalEditionExportController(document)
    , m_digitalEdition(qv::make<QXPDFEdition>())
{
    // A book of the print settings' paper, mirrored pages and bleed, its own margins, no title or author.
    QXPDFEdition& edition = *m_digitalEdition;
    edition.pageLayout()->setShouldMirrorPages(true);
    edition.setMirrorPageBleed(true);
    edition.setShouldUseGlobalMargins(false);
    edition.setTitle(QString());
    edition.setAuthor(QString());
    // The book's size is looked for among the preferred ones so that the current specification is
    // the listed object itself, not an equal one beside it. QSizeF compares approximately, so
    // sizes that differ by rounding still match.
    const QSizeF pageSize = edition.pageLayout()->pageSize();
    qv::RefPtr<QXPageSpecification> current;
    for (const qv::Ref<QXPageSpecification>& spec : edition.preferredPageSizes()) {
        if (spec->pageSize() == pageSize) {
            current = qv::RefPtr<QXPageSpecification>(spec.ptr());
            break;
        }
    }
    if (!current)
        current = qv::RefPtr<QXPageSpecification>(qv::make<QXPageSpecification>(qv::PrintInfo::defaultPrintInfo().paperSize, std::nullopt).ptr());
    edition.setCurrentPageSpec(current);
    edition.setItems({});
    m_host = qv::RefPtr<QXPDFBookExportEditionHost>(qv::make<QXPDFBookExportEditionHost>(document, undoManager()).ptr());
    edition.setHost(m_host.get());
}

QXPDFBookExportController::~QXPDFBookExportController()
{
    // These are QPointers: a view already deleted by its parent widget reads as null, and deleting
    // null does nothing.
    for (const QPointer<QWidget>& view : { m_textProcessingView, m_metadataView, m_filesViewTemplate, m_pageSizeView, m_pageLayoutViewTemplate, m_propertiesView })
        delete view.data();
    // The edition's undo actions go with the undo manager they were registered on.
    undoManager().removeAllActionsWithTarget(m_digitalEdition.ptr());
    // Items dropped earlier lost their actions in setPDFEditionItems, so the present list is all
    // that is left to clear.
    for (const qv::Ref<QXPDFEditionItem>& item : std::as_const(m_pdfEditionItems))
        undoManager().removeAllActionsWithTarget(item.ptr());
}

void QXPDFBookExportController::setShouldExportAsTemplate(bool asTemplate)
{
    if (m_shouldExportAsTemplate == asTemplate)
        return;
    m_shouldExportAsTemplate = asTemplate;
    announceChange();
}

void QXPDFBookExportController::setTemplatePath(const QString& path)
{
    // The file name gives the book its title, with the last suffix cut off: "Novel.v2.zip" gives
    // "Novel.v2". templateContents writes that title into the template.
    m_templatePath = path;
    undoably([&] { m_digitalEdition->setUndoableTitle(QFileInfo(path).completeBaseName()); });
}

void QXPDFBookExportController::setTemplateDescription(const QString& description)
{
    m_templateDescription = description;
    undoably([&] { m_digitalEdition->setUndoableDescription(description); });
}

// Runs the change at once inside one undo group, so several registrations are undone as a single
// step and lambdas may capture locals by reference.
void QXPDFBookExportController::undoably(const std::function<void()>& change)
{
    qv::UndoManager& undo = undoManager();
    undo.beginUndoGrouping();
    change();
    undo.endUndoGrouping();
}

// Matches the resource object itself, not its URL or title. The list owns the item returned, so
// the pointer may not outlive the next updateEditionItems.
QXPDFEditionItem* QXPDFBookExportController::pdfEditionItemForResource(const RDFResource& resource) const
{
    for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEditionItems) {
        if (item->resource().get() == &resource)
            return item.ptr();
    }
    return nullptr;
}

void QXPDFBookExportController::setSelectedPreview(qv::RefPtr<QXExportItem> preview)
{
    // Null is a valid choice: previewData then gives nothing and the template is written without a
    // preview.
    m_selectedPreview = std::move(preview);
}

bool QXPDFBookExportController::canExportItem(const QXExportItem& item) const
{
    // Texts make the book; a book of the project may be the template's preview. Nothing else is taken.
    return !item.isLeaf() || isTextResource(item.resource()) || isBookResource(item.resource());
}

void QXPDFBookExportController::setExportableItems(const Items& items)
{
    // The base class must take the new items first, since updateEditionItems works from
    // contents().
    QXDigitalEditionExportController::setExportableItems(items);
    updateEditionItems();
}

// Reconciles the book with the chosen items instead of rebuilding it, so the user's order and text
// options survive a change of check marks. With C, A in the book and A, B, C now chosen, the first
// loop over the book keeps C, A and the next adds B: C, A, B. If C is then unchecked, A, B remain.
void QXPDFBookExportController::updateEditionItems()
{
    const Items chosen = contents();
    QSet<const RDFResource*> chosenTexts;
    Items previews;
    for (const qv::Ref<QXExportItem>& item : chosen) {
        if (isTextResource(item->resource()))
            chosenTexts.insert(&item->resource());
        else if (isBookResource(item->resource()))
            previews.append(item);
    }
    // Texts still chosen keep their place and options; texts newly chosen follow in tree order.
    QList<qv::Ref<QXPDFEditionItem>> items;
    for (const qv::Ref<QXPDFEditionItem>& item : std::as_const(m_pdfEditionItems)) {
        if (item->resource() && chosenTexts.contains(item->resource().get()))
            items.append(item);
    }
    for (const qv::Ref<QXExportItem>& chosenItem : chosen) {
        RDFResource& resource = chosenItem->resource();
        if (!isTextResource(resource))
            continue;
        // Looks through the new list, not the old one, so a text that occurs twice among the
        // chosen items is added once.
        if (std::any_of(items.cbegin(), items.cend(), [&](const qv::Ref<QXPDFEditionItem>& item) { return item->resource().get() == &resource; }))
            continue;
        // A new text starts with its own styles and with the text changes below switched off. The
        // separator is set all the same, so there is one to use when its replacement is switched
        // on.
        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        item->setPdfEdition(m_digitalEdition.ptr());
        item->setResource(qv::RefPtr<RDFResource>(&resource));
        item->setTitle(chosenItem->title());
        item->setShouldReplaceStyles(false);
        item->setFlushFirstParagraph(false);
        item->setUseSmartQuotes(false);
        item->setUseSmartDashes(false);
        item->setHyphenateText(false);
        item->setReplaceSectionSeparator(false);
        item->setReplacementSeparator(QXPDFEdition::defaultSeparator());
        items.append(item);
    }
    setPDFEditionItems(items);

    // The books chosen are the previews on offer; a preview still chosen stays the choice.
    m_availablePreviews = previews;
    // Resources are compared, not export items, so the choice holds when the same book comes
    // wrapped in a new export item.
    const bool stillChosen = m_selectedPreview && std::any_of(previews.cbegin(), previews.cend(), [&](const qv::Ref<QXExportItem>& item) { return &item->resource() == &m_selectedPreview->resource(); });
    if (!stillChosen)
        m_selectedPreview = previews.isEmpty() ? nullptr : qv::RefPtr<QXExportItem>(previews.first().ptr());
    refreshViews();
}

void QXPDFBookExportController::setPDFEditionItems(QList<qv::Ref<QXPDFEditionItem>> items)
{
    // Done before the list is replaced, while the old items can still be told from the new.
    // Without it, an undo could change an item that is no longer in the book. A mere reordering
    // drops nothing, so moveFile keeps the items' undo history.
    for (const qv::Ref<QXPDFEditionItem>& old : std::as_const(m_pdfEditionItems)) {
        if (!items.contains(old))
            undoManager().removeAllActionsWithTarget(old.ptr());
    }
    m_pdfEditionItems = std::move(items);
    m_digitalEdition->setItems(m_pdfEditionItems);
}

// The row doubles as an index into m_pdfEditionItems. The answer is -1 when the table of the
// current mode does not exist, when no row is current, when the row lies beyond the list, or when
// it is current without being selected, as Qt allows.
int QXPDFBookExportController::selectedFileRow() const
{
    QTableWidget* table = m_shouldExportAsTemplate ? m_filesTableViewTemplate.data() : m_filesTableView.data();
    if (!table)
        return -1;
    const int row = table->currentRow();
    return row >= 0 && row < m_pdfEditionItems.size() && table->selectionModel()->isRowSelected(row, {}) ? row : -1;
}

bool QXPDFBookExportController::canMoveFileUp() const
{
    return selectedFileRow() > 0;
}

bool QXPDFBookExportController::canMoveFileDown() const
{
    const int row = selectedFileRow();
    return row >= 0 && row < m_pdfEditionItems.size() - 1;
}

void QXPDFBookExportController::moveFileUp()
{
    if (canMoveFileUp())
        moveFile(selectedFileRow(), selectedFileRow() - 1);
}

void QXPDFBookExportController::moveFileDown()
{
    if (canMoveFileDown())
        moveFile(selectedFileRow(), selectedFileRow() + 1);
}

// One step, undone as one: the item leaves its row and goes into the other.
void QXPDFBookExportController::moveFile(int from, int to)
{
    // The undo action may outlast the controller, so it holds a weak pointer and does nothing once
    // that is null.
    const qv::WeakPtr<QXPDFBookExportController> self(this);
    undoably([&] {
        // The opposite move is registered before the list changes. From A, B, C, moveFile(0, 1)
        // gives B, A, C; undoing it calls moveFile(1, 0), which restores A, B, C and registers
        // moveFile(0, 1) in its turn.
        undoManager().registerUndo(this, [self, from, to] {
            if (QXPDFBookExportController* controller = self.get())
                controller->moveFile(to, from);
        });
        QList<qv::Ref<QXPDFEditionItem>> items = m_pdfEditionItems;
        items.move(from, to);
        setPDFEditionItems(items);
    });
    refreshViews();
    // Selected after the views are refreshed, so the selection follows the moved text and a second
    // press moves it on.
    selectFileRow(to);
}

void QXPDFBookExportController::addPreferredPageSize(qv::Ref<QXPageSpecification> size)
{
    QList<qv::Ref<QXPageSpecification>> sizes = m_digitalEdition->preferredPageSizes();
    sizes.append(size);
    m_digitalEdition->setPreferredPageSizes(sizes);
    refreshViews();
}

void QXPDFBookExportController::removePreferredPageSize(int index)
{
    QList<qv::Ref<QXPageSpecification>> sizes = m_digitalEdition->preferredPageSizes();
    // An index outside the list, such as -1 for no selection, is ignored.
    if (index < 0 || index >= sizes.size())
        return;
    sizes.removeAt(index);
    m_digitalEdition->setPreferredPageSizes(sizes);
    refreshViews();
}

void QXPDFBookExportController::willDisplayStep(quint64 index)
{
    m_currentStep = index == FirstPageStep ? 0 : index + 1;
    refreshViews();
}

QList<QWidget*> QXPDFBookExportController::steps()
{
    if (m_shouldExportAsTemplate)
        return { filesViewTemplate(), pageSizeView(), pageLayoutViewTemplate(), propertiesView() };
    return { textProcessingView(), metadataView() };
}

QString QXPDFBookExportController::preferredFilename() const
{
    // The title cleaned as every exported file's name is ("Untitled" when there is none).
    return QXFileExportController::safeBasename(m_digitalEdition->title().value_or(QString()));
}

qv::Result<void> QXPDFBookExportController::exportToURL(const QString& path)
{
    return m_shouldExportAsTemplate ? exportTemplate(path) : exportPDF(path);
}

qv::Result<void> QXPDFBookExportController::exportPDF(const QString& path)
{
    // Both are tested because choosing nothing but books of the project gives contents without a
    // text to lay out.
    if (contents().isEmpty() || m_pdfEditionItems.isEmpty())
        return qv::failure(nothingToExportError());
    QXPDFEdition& edition = *m_digitalEdition;
    edition.setItems(m_pdfEditionItems);
    // Every export lays the book out afresh from the texts as they are now.
    for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEditionItems)
        item->invalidateAll();
    // With the old PDF cleared, data found after the build can only come from this build.
    edition.setPdfData(std::nullopt);
    edition.contents().remove(QXPDFEdition::Key::document);

    // The range of 1000 turns the build's fraction into steps: 0.375 shows as 375. A minimum
    // duration of 0 shows the dialog without Qt's usual delay of four seconds.
    QProgressDialog progress(qv::localizedString(QStringLiteral("Building the book…")), qv::localizedString(QStringLiteral("Cancel")), 0, 1000, QApplication::activeWindow());
    progress.setObjectName(QStringLiteral("progressWindow"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QXPDFEditionTextRenderer renderer;
    QXPDFEditionBuild build(edition, renderer);
    build.setProgress([&progress](const QString& status, double done) {
        progress.setLabelText(status);
        progress.setValue(int(std::clamp(done, 0.0, 1.0) * 1000));
        // The build runs on this thread, so a click on Cancel is noticed only if events are
        // processed during it. The return value passes the click on to the build, and window
        // modality keeps input from the window beneath meanwhile.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    const qv::Result<QXPDFEditionBuild::Outcome> outcome = build.rebuild();
    progress.close();
    // Three ends without a file are kept apart: a build that failed, one that was cancelled and
    // one that finished without data. Each returns before the write, so a file already at the path
    // stays as it was.
    if (!outcome)
        return qv::failure(outcome.error());
    // A cancelled build writes nothing and has nothing to say.
    if (*outcome != QXPDFEditionBuild::Outcome::Built)
        return qv::failure(qv::userCancelledError());
    if (!edition.pdfData() || edition.pdfData()->isEmpty())
        return qv::failure(exportError(BookNotBuiltError, qv::localizedString(QStringLiteral("The book could not be exported.")),
            qv::localizedString(QStringLiteral("None of its texts could be laid out."))));
    return qv::AtomicFile::write(path, *edition.pdfData());
}

// Names the texts' files inside the template, in the order of m_pdfEditionItems. exportTemplate
// writes under these names and templateContents records them, each by its own call, so the result
// must depend on nothing but the list and must hold one name per item, even for a text without a
// resource.
QStringList QXPDFBookExportController::templateFileNames() const
{
    QStringList names;
    QSet<QString> taken;
    for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEditionItems) {
        QString name = item->resource() ? QFileInfo(item->resource()->URL().toLocalFile()).fileName() : QString();
        // A file name of the project's, never a path; one that is no usable name becomes the text's own.
        if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/'))
            name = QStringLiteral("text.xml");
        const QFileInfo parts(name);
        const QString base = parts.completeBaseName();
        const QString suffix = parts.suffix().isEmpty() ? QStringLiteral("xml") : parts.suffix();
        // Counts up until the name is free: three texts called a.xml become a.xml, a-1.xml and
        // a-2.xml. The suffix from above serves these numbered names alone, so two files called
        // notes become notes and notes-1.xml.
        for (int n = 1; taken.contains(name); ++n)
            name = QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

std::optional<QByteArray> QXPDFBookExportController::previewData() const
{
    QuorvelDocument* project = document();
    // The ways out without data give nullopt, not an error, because a template may be saved
    // without a preview.
    if (!m_selectedPreview || !project)
        return std::nullopt;
    const qv::RefPtr<QXDigitalEdition> book = ProjectEditions::of(*project).digitalEditionForURL(m_selectedPreview->resource().URL());
    const auto* pdfBook = dynamic_cast<const QXPDFEdition*>(book.get());
    const QUrl url = pdfBook ? pdfBook->pdfDocumentURL() : QUrl();
    if (!url.isLocalFile())
        return std::nullopt;
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumPreviewSize);
    return data && !data->isEmpty() ? std::optional<QByteArray>(*data) : std::nullopt;
}

// Builds the dictionary saved as the template's contents, which names the texts twice. For a.xml,
// the template's own list has its place in the template folder as path; the book's list has no
// path but the same place as templatePath, and is marked generated.
qv::ValueDictionary QXPDFBookExportController::templateContents(bool withPreview)
{
    QXPDFEdition& edition = *m_digitalEdition;
    edition.setItems(m_pdfEditionItems);
    // The edition brings its contents up to date first, so the copy taken below has the settings
    // as they are now.
    edition.updateContents();
    qv::ValueDictionary contents = edition.contents();
    contents.remove(QXPDFEdition::Key::document);

    const QStringList names = templateFileNames();
    qv::ValueArray bookFiles;
    qv::ValueArray templateFiles;
    for (qsizetype i = 0; i < m_pdfEditionItems.size(); ++i) {
        const QString path = Member::templateFolder + u'/' + names.at(i);
        qv::ValueDictionary entry = m_pdfEditionItems.at(i)->dictionaryRepresentationWithPath(path);
        // Cleaned before it is copied for the book's list, so neither list carries the page or
        // style keys of an earlier build.
        removeBuildKeys(entry);
        entry.remove(QXPDFEditionItem::Key::templatePath);
        entry.remove(QXPDFEditionItem::Key::generated);
        templateFiles.append(entry);
        // A book made from the template starts with the texts themselves: each built from its template
        // text, which lies in the book's own folder.
        qv::ValueDictionary bookEntry = entry;
        bookEntry.remove(QXPDFEditionItem::Key::path);
        bookEntry.insert(QXPDFEditionItem::Key::generated, true);
        bookEntry.insert(QXPDFEditionItem::Key::templatePath, path);
        bookFiles.append(bookEntry);
    }
    contents.insert(QXPDFEdition::Key::files, bookFiles);

    qv::ValueArray pageSizes;
    for (const qv::Ref<QXPageSpecification>& size : edition.preferredPageSizes())
        pageSizes.append(size->dictionaryRepresentation());
    // The template's own record. Each export gets a new random identifier, so saving the same book
    // twice gives two distinct templates.
    qv::ValueDictionary bookTemplate {
        { QXPDFEdition::Key::format, QStringLiteral("PDF") },
        { QXPDFEdition::Key::version, QStringLiteral("1.0") },
        { QXPDFEdition::Key::title, edition.title().value_or(QString()) },
        { QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { QXPDFEdition::Key::preferredPageSizes, pageSizes },
        { QXPDFEdition::Key::files, templateFiles },
    };
    if (withPreview)
        bookTemplate.insert(QXPDFEdition::Key::preview, Member::preview);
    contents.insert(QXPDFEdition::Key::templateData, bookTemplate);
    return contents;
}

// Puts the template together in a temporary folder and zips that near the end, so a failure before
// then leaves the destination untouched. QTemporaryDir removes the folder on every return.
qv::Result<void> QXPDFBookExportController::exportTemplate(const QString& path)
{
    QuorvelDocument* project = document();
    if (contents().isEmpty() || m_pdfEditionItems.isEmpty() || !project)
        return qv::failure(nothingToExportError());
    QTemporaryDir staging;
    if (!staging.isValid())
        return qv::failure(templateNotMadeError(staging.errorString()));
    const QDir folder(staging.path());
    if (!folder.mkdir(Member::files) || !folder.mkdir(Member::templateFolder))
        return qv::failure(templateNotMadeError(qv::localizedString(QStringLiteral("Its folders could not be made."))));

    // The texts as flat ODF, each under its own name; a text that gives no data is left out of the folder.
    const QStringList names = templateFileNames();
    for (qsizetype i = 0; i < m_pdfEditionItems.size(); ++i) {
        const qv::RefPtr<RDFResource>& resource = m_pdfEditionItems.at(i)->resource();
        const qv::RefPtr<QXStyledTextObject> text = resource ? project->textObjects().styledTextObjectForURL(resource->URL()) : nullptr;
        if (!text)
            continue;
        const qv::Result<QByteArray> data = text->dataOfType(QString());
        if (!data)
            continue;
        // A text without data is passed over, but a failed write ends the export, since the
        // template would then lack a text that does have data.
        if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(Member::templateFolder + u'/' + names.at(i)), *data); !written)
            return qv::failure(templateNotMadeError(written.error().localizedDescription()));
    }
    // Read before the contents are made, because they name the preview according to whether there
    // is one.
    const std::optional<QByteArray> preview = previewData();
    if (preview) {
        if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(Member::preview), *preview); !written)
            return qv::failure(templateNotMadeError(written.error().localizedDescription()));
    }
    // The preview is named only when it is there: a book of the template shows it until it is built.
    const qv::Result<QByteArray> json = qv::JSONSerialization::dataWithJSONObject(templateContents(preview.has_value()), qv::JSONSerialization::PrettyPrinted);
    if (!json)
        return qv::failure(templateNotMadeError(json.error().localizedDescription()));
    if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(Member::contents), *json); !written)
        return qv::failure(templateNotMadeError(written.error().localizedDescription()));
    if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(Member::mimeType), BookTemplateArchive::MIMEType.toUtf8()); !written)
        return qv::failure(templateNotMadeError(written.error().localizedDescription()));

    qv::Error error;
    if (!QVWPAdditions::zipItemAtPath(staging.path(), path, &error))
        return qv::failure(error);
    // The template is saved; a description that could not be written beside it does not undo that.
    if (!m_templateDescription.isEmpty())
        static_cast<void>(TemplateFiles::writeSidecar(path, qv::ValueDictionary { { QStringLiteral("description"), m_templateDescription } }));
    return {};
}
