// Commands on a project text as a whole: splitting the file at the insertion point, exporting the text
// as a TextBundle (a folder holding the Markdown text, "info.json" and the pictures under "assets",
// written whole in place of any old bundle of that name; `TextBundleExport`), and
// the diagnostic commands that write the text's markers, attachments and outline to the log.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectTextSplitMerge.h"
#include "QuorvelApp/editors/texteditor/TextBundleExport.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/markdown/QXMarkdownWriter.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/ui/panels/SavePanel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Registers the text-wide commands by name and carries them out on the controller's text storage,
// its styled text object or its outline. Splitting hands the work to the project's split helper
// and then shows the new item. Bundle export builds the whole bundle in memory first, asks for a
// place and writes it from a closure that may run after the command has returned. PDF export goes
// straight to a fixed path. The logging methods send each line through one helper that also
// returns it, so their callers get the same lines as the log.
const QString TextBundleExtension = QStringLiteral("textbundle");

// Returns the line it logs, so a caller can log and collect in one expression; noquote keeps Qt
// from adding quotes and escapes.
QString logged(const QString& line)
{
    qInfo().noquote() << line;
    return line;
}

// Each longest run of the attribute whose value is a T, in text order.
template<class T>
void forEachRunOf(const qv::TextStorage& text, const QString& attribute, const std::function<void(T& value, qv::Range run)>& call)
{
    // The lookup is limited to the whole text, so each step gets the full run around index. A run
    // with no value, or with a value of another type, is stepped over without a call.
    for (qint64 index = 0; index < text.length();) {
        qv::Range run;
        if (auto* value = text.attribute(attribute, index, &run, { 0, text.length() }).object<T>())
            call(*value, run);
        // Going to the run's end visits each run once; the index + 1 floor keeps the loop moving
        // even if an empty run comes back.
        index = std::max(run.end(), index + 1);
    }
}

} // namespace

// The handlers ignore the sender and drop the returned lines, since the log is what these commands
// are for; code that calls the methods directly can use the lists.
void QXTextController::addFileActions()
{
    addActionHandler(QStringLiteral("splitFileAtSelection"), [this](QObject*) { splitFileAtSelection(); });
    addActionHandler(QStringLiteral("exportTextBundle"), [this](QObject*) { exportTextBundle(); });
    addActionHandler(QStringLiteral("exportPDF"), [this](QObject*) { exportPDF(); });
    addActionHandler(QStringLiteral("logBookmarks"), [this](QObject*) { (void)logBookmarks(); });
    addActionHandler(QStringLiteral("logComments"), [this](QObject*) { (void)logComments(); });
    addActionHandler(QStringLiteral("logMarkers"), [this](QObject*) { (void)logMarkers(); });
    addActionHandler(QStringLiteral("logAttachments"), [this](QObject*) { (void)logAttachments(); });
    addActionHandler(QStringLiteral("addManuscriptItem"), [](QObject*) { (void)logged(QStringLiteral("addManuscriptItem:")); });
}

// Splitting ---------------------------------------------------------------------------------------------------

bool QXTextController::canSplitFileAtSelection() const
{
    // Looks at focus and selection only. The document, the text object and the read-only state are
    // checked by splitFileAtSelection itself, which does nothing if one of them rules the split
    // out.
    qv::TextView* view = focusedTextView();
    return editsOwnText(view) && view->selectedRange().location != qv::NotFound;
}

void QXTextController::splitFileAtSelection()
{
    auto* view = dynamic_cast<QXRolloverTextView*>(focusedTextView());
    QuorvelDocument* project = document();
    if (!view || !editsOwnText(view) || !project || !m_styledTextObject || isReadOnly())
        return;
    const qint64 location = view->selectedRange().location;
    if (location == qv::NotFound)
        return;
    // The split point is already held in location, so moving the insertion point does not shift
    // the split. It goes one character back, from 5 to 4 for example, and stays at 0 when the
    // split is at the very start.
    view->setSelectedRange({ std::max<qint64>(location - 1, 0), 0 });
    const qv::RefPtr<RDFResource> created = ProjectTextSplitMerge::of(*project).splitStyledTextObject(*m_styledTextObject, location, *view);
    if (!created)
        return;
    // Pages are refitted only when the text is shown in a page view, and before the pane navigates
    // to the new item.
    if (pageView())
        adjustPagesToFit();
    if (QXHistoryViewController* pane = delegate()) {
        pane->navigate(created->URL());
        pane->revealObjectInProjectPane(qv::Value(created));
    }
}

// TextBundle export -------------------------------------------------------------------------------------------

qv::RefPtr<qv::FileWrapper> QXTextController::textBundle(qv::Error* error) const
{
    // The range passed to the writer must be measured on this stripped copy, not on the text
    // storage, whose length can differ once marker icons are taken out.
    const qv::Ref<qv::AttributedString> text = TextBundleExport::textWithoutMarkerIcons(textStorage());
    QXMarkdownWriter writer { text };
    const qv::ValueDictionary attributes { { NSFileTypeDocumentAttribute, QXFileTypeDocumentAttributeTextBundle } };
    return writer.fileWrapperFromRange({ 0, text->length() }, attributes, error);
}

// Separators are replaced before leading dots are removed: ".notes/draft" becomes ".notes-draft",
// then "notes-draft.textbundle". A title that is empty, blank or only dots gives
// "TextBundle.textbundle".
QString QXTextController::suggestedTextBundleName() const
{
    QString name = title();
    // A title is a file name here: no folders, nothing hidden.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\]")), QStringLiteral("-"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("TextBundle");
    return name + QLatin1Char('.') + TextBundleExtension;
}

// The bundle is built before a place is chosen, so a text that cannot be converted beeps at once
// and no panel opens.
void QXTextController::exportTextBundle()
{
    qv::Error error;
    const qv::RefPtr<qv::FileWrapper> bundle = textBundle(&error);
    qv::TextView* view = firstTextView();
    if (!bundle || !view) {
        QApplication::beep();
        return;
    }
    // The closure can outlive the window; QPointer turns null when the window is destroyed, and a
    // failure then goes to the log instead of a sheet.
    QPointer<QWidget> window = view->window();
    const auto write = [bundle, window](QString path) {
        if (path.isEmpty())
            return;
        // The test ignores case, so "Notes.TextBundle" is kept, while "Notes.txt" becomes
        // "Notes.txt.textbundle".
        if (!path.endsWith(QLatin1Char('.') + TextBundleExtension, Qt::CaseInsensitive))
            path += QLatin1Char('.') + TextBundleExtension;
        if (qv::Result<void> written = TextBundleExport::writeReplacing(*bundle, path); !written) {
            // A write that failed is said, never passed over.
            std::shared_ptr<qv::Alert> alert = qv::Alert::alertWithError(written.error());
            if (window)
                alert->beginSheetModalForWindow(window, [alert](int) {});
            else
                qWarning().noquote() << QStringLiteral("WARNING: the TextBundle could not be written: %1").arg(written.error().message());
        }
    };
    // A chooser, when set, takes the place of the panel and gets the same closure, to be called
    // with a path; an empty path writes nothing.
    if (m_exportLocationChooser) {
        m_exportLocationChooser(suggestedTextBundleName(), write);
        return;
    }
    auto* panel = new QFileDialog(view->window());
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setLabelText(QFileDialog::Accept, qv::localizedString(QStringLiteral("Export")));
    panel->setLabelText(QFileDialog::FileName, qv::localizedString(QStringLiteral("Export As:")));
    panel->setNameFilter(QStringLiteral("TextBundle (*.%1)").arg(TextBundleExtension));
    panel->setDefaultSuffix(TextBundleExtension);
    panel->setDirectory(qv::SavePanel::startingFolder());
    panel->selectFile(suggestedTextBundleName());
    // The panel is released on every outcome, by deleteLater because its own completion is still
    // running and has just read its selected files.
    qv::beginSheet(view->window(), panel, [panel, write](int code) {
        if (code == qv::ModalResponseOK && !panel->selectedFiles().isEmpty()) {
            qv::SavePanel::rememberFolderOf(QUrl::fromLocalFile(panel->selectedFiles().first()));
            write(panel->selectedFiles().first());
        }
        panel->deleteLater();
    });
}

// Other URLs are refused first because toLocalFile gives an empty path for them. The error pointer
// may be null; the result alone then tells of the failure.
bool QXTextController::exportPDFToURL(const QUrl& url, qv::Error* error)
{
    if (!url.isLocalFile()) {
        if (error)
            *error = qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, qv::localizedString(QStringLiteral("A PDF can only be written to a file.")));
        return false;
    }
    return printToPDF(url.toLocalFile(), error);
}

// The name is fixed, so repeated exports aim at the same file; the home folder serves when no
// documents folder is known.
QString QXTextController::diagnosticPDFPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Quorvel Diagnostic Export.pdf"));
}

// No panel is shown. Success is told only in the log, failure in a sheet, or in the log when there
// is no text view to attach one to.
void QXTextController::exportPDF()
{
    qv::Error error;
    if (exportPDFToURL(QUrl::fromLocalFile(diagnosticPDFPath()), &error)) {
        qInfo().noquote() << QStringLiteral("The text was exported to %1").arg(diagnosticPDFPath());
        return;
    }
    std::shared_ptr<qv::Alert> alert = qv::Alert::alertWithError(error);
    if (qv::TextView* view = firstTextView())
        alert->beginSheetModalForWindow(view->window(), [alert](int) {});
    else
        qWarning().noquote() << QStringLiteral("WARNING: the PDF could not be written: %1").arg(error.message());
}

// Diagnostics -------------------------------------------------------------------------------------------------

qint64 QXTextController::parseVersionString(const std::optional<QString>& string)
{
    // No string at all counts as 0x100, the value "Quorvel/1.0.0" would give; a string without a
    // readable version gives -1.
    if (!string)
        return 0x100;
    static const QRegularExpression version(QStringLiteral(R"(Quorvel/(\d+)\.(\d+)\.(\d+))"));
    const qsizetype start = string->indexOf(QStringLiteral("Quorvel/"));
    if (start < 0)
        return -1;
    // Anchoring the match at start means only the first "Quorvel/" counts: if three dotted numbers
    // do not follow it directly, a later one is not tried.
    const QRegularExpressionMatch match = version.match(*string, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return -1;
    const qint64 major = match.captured(1).toLongLong();
    const qint64 minor = match.captured(2).toLongLong();
    const qint64 patch = match.captured(3).toLongLong();
    // Packs the parts so that versions compare as plain integers: "Quorvel/2.3.1" gives 0x200 |
    // 0x30 | 0x1 = 0x231.
    return ((major << 8) & 0xFFFF) | ((minor << 4) & 0xFF0) | (patch & 0xFF);
}

QStringList QXTextController::logBookmarks() const
{
    QStringList lines;
    forEachRunOf<QXTextMarker>(textStorage(), QXTextMarkerAttributeName, [&](QXTextMarker& marker, qv::Range) {
        if (marker.identifier().startsWith(QStringLiteral("bookmark")))
            lines << logged(QStringLiteral("Bookmark %1").arg(marker.description()));
    });
    return lines;
}

// Logs the run where the attribute really lies in the text beside the marker's own description. A
// marker whose text is broken by a gap gives one line for each piece.
QStringList QXTextController::logComments() const
{
    QStringList lines;
    forEachRunOf<QXTextMarker>(textStorage(), QXTextMarkerAttributeName, [&](QXTextMarker& marker, qv::Range run) {
        if (marker.identifier().startsWith(QStringLiteral("comment")))
            lines << logged(QStringLiteral("Comment %1 actual range:%2").arg(marker.description(), run.toString()));
    });
    return lines;
}

// Reads the styled text object's own marker list, not the attributes in the text as logBookmarks
// and logComments do, so the two can be compared. Without a text object the list is empty.
QStringList QXTextController::logMarkers() const
{
    QStringList lines;
    if (m_styledTextObject) {
        for (const qv::Ref<QXTextMarker>& marker : m_styledTextObject->markers())
            lines << logged(QStringLiteral("Marker %1").arg(marker->description()));
    }
    return lines;
}

QStringList QXTextController::logAttachments() const
{
    QStringList lines;
    forEachRunOf<qv::TextAttachment>(textStorage(), qv::AttachmentAttributeName, [&](qv::TextAttachment& attachment, qv::Range) {
        const QString name = attachment.fileWrapper() ? attachment.fileWrapper()->preferredFilename() : QString();
        // The two-argument arg fills both places in one pass, so a "%2" inside the description is
        // not mistaken for the name's place. An attachment without a file wrapper gets an empty
        // name.
        lines << logged(QStringLiteral("%1 %2").arg(attachment.description(), name));
    });
    return lines;
}

// Walks the outline depth first without recursion, indenting by one space per level; no outline
// gives an empty list.
QStringList QXTextController::printOutline() const
{
    QStringList lines;
    // Each entry before the entries inside it, through a stack of its own.
    QList<std::pair<qv::Ref<RDFResource>, int>> pending;
    if (qv::RefPtr<RDFResource> outline = outlineResource())
        pending.append({ qv::Ref<RDFResource>(*outline), 0 });
    while (!pending.isEmpty()) {
        const auto [resource, level] = pending.takeLast();
        lines << logged(QStringLiteral("%1%2 %3").arg(QString(level, QLatin1Char(' ')), resource->stringValue(), resource->title()));
        // Pushed in reverse because the stack gives back the last entry first. For a root holding
        // A (with A1 inside) and B, B is pushed before A, and the lines come out as root, A, A1, B
        // at levels 0, 1, 2, 1.
        for (auto item = resource->items().crbegin(); item != resource->items().crend(); ++item)
            pending.append({ *item, level + 1 });
    }
    return lines;
}
