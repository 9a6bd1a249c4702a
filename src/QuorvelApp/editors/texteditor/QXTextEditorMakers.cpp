/*
 * Builds the controller that edits a project text, and answers two questions that go with opening
 * one: what to tell the user when the text cannot be read, and whether the project may be edited.
 * The controller receives its document, model, text object and pane from the request. Page
 * settings are converted to the editor's own form once at the start and again at each change
 * notice from the same document. That observer holds weak pointers only, so it keeps neither the
 * project nor the editor alive.
 */
#include "QuorvelApp/editors/texteditor/QXTextEditorMakers.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/document/DocumentPrintInfo.h"

#include <QFileInfo>

namespace QXTextEditorMakers {

namespace {

// Copies the values out, so a later change to the document's settings reaches an editor only
// through another call. Every orientation but landscape becomes portrait.
qv::PrintInfo printInfoOf(const qv::DocumentPrintInfo& info)
{
    qv::PrintInfo print;
    print.paperSize = info.paperSize();
    print.orientation = info.orientation() == qv::PrintOrientation::Landscape ? qv::PrintInfo::Landscape : qv::PrintInfo::Portrait;
    const QMarginsF margins = info.margins();
    print.topMargin = margins.top();
    print.bottomMargin = margins.bottom();
    print.leftMargin = margins.left();
    print.rightMargin = margins.right();
    return print;
}

} // namespace

qv::RefPtr<QXViewController> makeTextEditor(const QXEditorRequest& request)
{
    if (!request.textObject)
        return nullptr;
    QuorvelDocument& document = request.document;
    qv::Ref<QXTextController> editor = qv::make<QXTextController>();
    editor->setDocument(&document);
    editor->setModel(document.model());
    editor->setBaseURL(request.textObject->baseURL());
    editor->setStyledTextObject(request.textObject);
    editor->setUndoManager(qv::RefPtr<qv::UndoManager>(&document.undoManager()));
    editor->setRepresentedObject(qv::Value(request.resource));
    editor->setDelegate(request.pane);
    editor->setPrintInfo(printInfoOf(*document.printInfo()));
    // Page Setup… of this project reaches its open editors; another project's leaves them alone.
    qv::WeakPtr<QuorvelDocument> weakDocument(&document);
    qv::WeakPtr<QXTextController> weakEditor(editor.ptr());
    qv::NotificationCenter::defaultCenter().addObserver(static_cast<QVPageController*>(editor.ptr()), QXDocumentDidChangePrintInfo, &document,
        [weakDocument, weakEditor](const qv::Notification&) {
            QuorvelDocument* changed = weakDocument.get();
            QXTextController* shown = weakEditor.get();
            if (changed && shown)
                shown->setPrintInfo(printInfoOf(*changed->printInfo()));
        });
    // Worked out when the editor is made; the observer above renews the print settings but not
    // this.
    editor->setReadOnly(isProjectReadOnly(document));
    return qv::RefPtr<QXViewController>(editor.ptr());
}

QString unreadableTextMessage(const QUrl& url, const qv::Error& error)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    // The failure reason is preferred, then the description, then a general sentence, so the
    // message never ends without a cause.
    QString reason = error.localizedFailureReason().isEmpty() ? error.localizedDescription() : error.localizedFailureReason();
    if (reason.isEmpty())
        reason = qv::localizedString(QStringLiteral("Its contents could not be read."));
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, a file named "50%2.odt" would have its own "%2" replaced by the reason.
    return qv::localizedString(QStringLiteral("The text “%1” could not be opened. %2")).arg(name, reason);
}

// Only an existing local file without write permission makes the project read-only. A project with
// no local address, or whose file is not there, counts as editable.
bool isProjectReadOnly(const QuorvelDocument& document)
{
    const QUrl url = document.fileURL();
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    return file.exists() && !file.isWritable();
}

} // namespace QXTextEditorMakers
