/*
 * Lays out single texts as PDF files and copies out books that are already built. Two entry points
 * differ in where their text comes from, the project's editions or the last value of an export
 * array. Both pass it to one helper, which wraps it in a temporary edition, rebuilds that edition
 * and writes the resulting bytes. The third builds nothing: it reads a PDF from disk and writes it
 * to the new path. In each route the write to the destination is the last step, so an earlier
 * failure leaves that path untouched.
 */
#include "QuorvelApp/window/export/QXPDFFileExport.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXFileExportController.h"
#include "QuorvelApp/model/pdfbook/ProjectEditions.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

namespace QXPDFFileExport {

namespace {

// The text laid out alone as a book: a temporary edition that keeps the text's own margins and styles.
qv::Result<void> writeBookOfOneText(const QString& title, qv::Ref<QXStyledTextObject> text, const QString& path)
{
    qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
    edition->setTitle(title);
    edition->setAuthor(QString());
    edition->setShouldUseGlobalMargins(false);
    qv::Ref<QXPDFEditionItem> item = QXPDFEditionItem::createWithDictionaryRepresentation({});
    item->setTitle(title);
    item->setRole(QXPDFEditionRoles::TextRole);
    // The link runs both ways: the item points to its edition here, and the edition lists the item
    // below. Both are in place before the build starts.
    item->setPdfEdition(edition.ptr());
    // The item holds the text itself, not its project item: the build would read the project's file
    // again through a project the temporary edition does not have.
    item->setShouldReplaceStyles(false);
    // A private copy already: nothing done to it reaches the project.
    text->setModel(nullptr);
    text->setOutlineController(nullptr);
    item->setStyledTextObject(text);
    edition->setItems({ item });
    // Marked stale only once the item is in place, so that the rebuild works from the final
    // contents.
    edition->invalidateTOC();
    edition->setNeedsBuild(true);

    QXPDFEditionTextRenderer renderer;
    QXPDFEditionBuild build(*edition, renderer);
    const qv::Result<QXPDFEditionBuild::Outcome> built = build.rebuild();
    // The order of the tests matters: the outcome may be read only when the result holds one, and
    // the data is asked for only after a real build.
    if (!built || *built != QXPDFEditionBuild::Outcome::Built || !edition->pdfData()) {
        qv::Error error = ExportErrors::make(ExportErrors::PagesNotLaidOut, qv::localizedString(QStringLiteral("“%1” could not be exported as PDF.")).arg(title),
            qv::localizedString(QStringLiteral("Its pages could not be laid out.")));
        // Only a failed result carries an error; a different outcome or missing data leaves
        // nothing to attach.
        if (!built)
            error.setUnderlyingError(built.error());
        return qv::failure(error);
    }
    return qv::AtomicFile::write(path, *edition->pdfData());
}

} // namespace

qv::Result<void> exportPDFForResource(QuorvelDocument& document, const RDFResource& resource, const QString& path)
{
    qv::RefPtr<QXStyledTextObject> text = ProjectEditions::of(document).makeStyledTextObjectForURL(resource.URL());
    // A text object without storage counts as unreadable too, and the dereference below relies on
    // this test.
    if (!text || !text->textStorage())
        return qv::failure(ExportErrors::make(ExportErrors::TextUnreadable, qv::localizedString(QStringLiteral("“%1” could not be exported as PDF.")).arg(resource.title()),
            qv::localizedString(QStringLiteral("Its text could not be read from the project."))));
    return writeBookOfOneText(resource.title(), qv::Ref<QXStyledTextObject>(*text), path);
}

qv::Result<void> exportPDFForRichTextObject(QuorvelDocument&, const qv::ValueArray& objects, const QString& path)
{
    // An empty array becomes an empty dictionary, which then fails the check below like an object
    // without a text.
    const qv::ValueDictionary object = objects.isEmpty() ? qv::ValueDictionary() : objects.last().toDictionary();
    const auto* source = object.value(ProjectExport::Key::textStorage).object<qv::AttributedString>();
    const qv::Value attributes = object.value(ProjectExport::Key::documentAttributes);
    // The kind is tested rather than the contents: an empty attribute dictionary passes, a missing
    // one does not.
    if (!source || attributes.kind() != qv::Value::Kind::Dictionary)
        return qv::failure(QXActionExport::noExporterError());
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    storage->setAttributedString(*source);
    // The helper detaches the text object it is given from its model and outline controller, so it
    // gets a new one made here.
    qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
    text->setTextStorage(qv::RefPtr<qv::TextStorage>(storage.ptr()));
    text->setDocumentAttributes(attributes.toDictionary());
    const QString title = attributes.toDictionary().value(NSTitleDocumentAttribute).toString();
    return writeBookOfOneText(title, text, path);
}

qv::Result<void> exportBuiltBook(QuorvelDocument& document, const RDFResource& book, const QString& path)
{
    qv::Error error;
    qv::RefPtr<QXDigitalEdition> edition = ProjectEditions::of(document).digitalEditionForURL(book.URL(), &error);
    if (!edition)
        return qv::failure(QXFileExportController::errorForCode(QXFileExportController::BookNotCopiedError));
    // An edition of another kind has no PDF address and ends in the same quiet success as a book
    // that was never built.
    const auto* pdfEdition = dynamic_cast<QXPDFEdition*>(edition.get());
    const QUrl built = pdfEdition ? pdfEdition->pdfDocumentURL() : QUrl();
    // A book that was never built is exported as nothing.
    if (built.isEmpty())
        return {};
    // The whole file is read into memory, within the size limit set for PDF documents, before the
    // destination is opened.
    const qv::Result<QByteArray> bytes = qv::RegularFile::read(built.toLocalFile(), QXPDFDocument::MaximumFileSize);
    if (!bytes || !qv::AtomicFile::write(path, *bytes))
        return qv::failure(QXFileExportController::errorForCode(QXFileExportController::BookNotCopiedError));
    return {};
}

} // namespace QXPDFFileExport
