// Copying and pasting styled text: the named styles and outline entries travel beside the rich text, and
// a paste of rich text is restyled by style name and re-entered as one recorded text command.

#include "QVAppKit/editors/editor/styled/QVStyledPasteboardFeature.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
// The page controller hands out its scroll view through a guarded pointer, which needs the whole class.
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVAppKit/editors/editor/lists/QXLists.h"
#include "QVAppKit/editors/editor/pasteboard/QVStyledTextPasteboard.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QMimeData>
#include <QPointer>

namespace {

// Rich text other programs put on the clipboard.
const QString RTFMimeType = QStringLiteral("text/rtf");

qv::RefPtr<qv::AttributedString> pastedRichText(const QMimeData& data)
{
    if (qv::RefPtr<qv::AttributedString> text = qv::richTextFromMimeData(data))
        return text;
    if (!data.hasFormat(RTFMimeType))
        return nullptr;
    qv::Error error;
    qv::RefPtr<QVStyledTextStorage> text = RTFAdditions::initWithQVRTF(data.data(RTFMimeType), nullptr, &error);
    if (!text)
        qWarning().noquote() << QStringLiteral("WARNING: pasted RTF could not be read: %1").arg(error.message());
    return text;
}

} // namespace

QStringList QVStyledPasteboardFeature::writablePasteboardTypes() const { return { QVStylePboardType, QVOutlinePboardType }; }

void QVStyledPasteboardFeature::writeSelection(QXRolloverTextView& view, QMimeData& data)
{
    const qv::TextStorage* storage = view.textStorage();
    const qv::Range range = view.rangeForUserTextChange();
    if (storage && range.location != qv::NotFound && range.length > 0) {
        // The rich text carries the text's own style sheet: its styles define the fonts the runs leave
        // to them, which another sheet would replace with its own.
        if (QVStylesheet* stylesheet = m_editor.stylesheet()) {
            const qv::Ref<qv::AttributedString> text = view.selectedAttributedText();
            if (std::optional<QByteArray> odf = OpenDocAdditions::ODFFromRange(*text, { 0, text->length() }, { { QVStylesheetDocumentAttribute, qv::Value(qv::Ref<QVStylesheet>(*stylesheet)) } }))
                data.setData(qv::mimeTypeForPasteboardType(qv::RichTextPboardType), *odf);
        }
        data.setData(qv::mimeTypeForPasteboardType(QVStylePboardType), QVStyledTextPasteboard::styleRunsFromRange(range, *storage));
        data.setData(qv::mimeTypeForPasteboardType(QVOutlinePboardType), QVStyledTextPasteboard::outlineRunsFromRange(range, *storage));
    }
}

void QVStyledPasteboardFeature::addStyleRuns(const QMimeData& data, qv::MutableAttributedString& text) const
{
    const QString type = qv::mimeTypeForPasteboardType(QVStylePboardType);
    if (m_editor.stylesheet() && data.hasFormat(type))
        QVStyledTextPasteboard::addStyleRuns(data.data(type), text, *m_editor.stylesheet());
}

void QVStyledPasteboardFeature::addOutlineRuns(const QMimeData& data, qv::MutableAttributedString& text) const
{
    const QString type = qv::mimeTypeForPasteboardType(QVOutlinePboardType);
    if (!data.hasFormat(type))
        return;
    QVEditorContext& owner = m_editor;
    QVStyledTextPasteboard::addOutlineRuns(
        data.data(type), text, [&owner](const QString& identifier) { return owner.outlineForIdentifier(identifier) != nullptr; },
        &QVStyledPageController::uniqueID);
}

bool QVStyledPasteboardFeature::readSelection(QXRolloverTextView& view, const QMimeData& data, qv::Range range)
{
    // A text span being edited takes plain text only: the view pastes it.
    if (!view.textStorage() || !view.isEditable() || range.location == qv::NotFound || view.typingAttributes().contains(QVTextSpanAttributeName))
        return false;
    qv::RefPtr<qv::AttributedString> read = pastedRichText(data);
    if (!read)
        return false;
    qv::Ref<qv::MutableAttributedString> text = read->mutableCopy();
    addStyleRuns(data, *text);
    addOutlineRuns(data, *text);
    range = range.clippedToLength(view.textStorage()->length());
    m_editor.applyCustomTypesFromPasteboard(view, data, range, *text);
    // Smart Copy/Paste keeps a pasted word apart from the words beside it.
    text = view.textWithSmartInsertion(*text, range)->mutableCopy();
    QVStyledTextPasteboard::stripTextBlocks(*text);
    const bool joined = QVStyledTextPasteboard::joinLists(*text, range.location, *view.textStorage());

    qv::Ref<qv::TextStorage> storage(*view.textStorage());
    QVEditorContext& owner = m_editor;
    QVCommandInvocation& command = owner.prepareTextCommandWithTarget(*storage);
    command.record<qv::TextStorage>([range, text = qv::Ref<qv::AttributedString>(*text)](qv::TextStorage& target) {
        target.replaceCharactersInRange(range, *text);
    });
    if (view.shouldChangeTextInRange(range, text->string())) {
        owner.undoManager().setActionName(qv::localizedString(QStringLiteral("Paste")));
        owner.invokeTextCommand();
        view.setSelectedRange({ range.location + text->length(), 0 });
        view.didChangeText();
        // The pasted items joined a list of the text: its numbers follow on again.
        if (joined)
            QXLists::reformatListAtIndex(view, range.location);
        view.scrollRangeToVisible(view.selectedRange());
    }
    owner.conditionallyReleaseTextCommand();
    return true;
}
