/*
 * Turns clicks in the text into navigation of the pane that holds the editor. A double click on a
 * picture is followed through its attachment cell to a resource identifier and from there to an
 * item in the model; a link is turned into a URL. Returning false leaves the click to others, so
 * each lookup that fails ends that way.
 */
#include "QuorvelApp/editors/texteditor/QXOpenInPaneFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QTimer>

QXOpenInPaneFeature::QXOpenInPaneFeature(QXTextEditorContext& editor)
    : m_text(editor)
{
}

bool QXOpenInPaneFeature::clickedOnCell(qv::TextView& view, qint64 characterIndex, int clicks)
{
    const qv::TextStorage* text = view.textStorage();
    RDFModel* model = m_text.model();
    if (clicks != 2 || !m_text.isMainTextView(view) || characterIndex < 0 || characterIndex >= text->length() || !model || !m_text.delegate())
        return false;
    auto* attachment = text->attribute(qv::AttachmentAttributeName, characterIndex).object<qv::TextAttachment>();
    auto* picture = attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
    if (!picture || picture->resourceIdentifier().isEmpty())
        return false;
    qv::RefPtr<RDFResource> item = model->findResource(picture->resourceIdentifier());
    if (!item)
        return false;
    // After the click: the pane replaces this editor's views, the one being clicked among them.
    QTimer::singleShot(0, [&editor = m_text, alive = m_text.weakEditor(), item] {
        // The editor is captured as a plain reference, so the weak handle has to be tested before
        // it is used. The delegate is asked for again because it may have gone since the click.
        if (QXHistoryViewController* pane = alive ? editor.delegate() : nullptr)
            pane->navigateResource(*item);
    });
    return true;
}

bool QXOpenInPaneFeature::clickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64)
{
    QUrl url;
    if (link.kind() == qv::Value::Kind::String)
        url = QUrl(link.toString());
    else if (link.kind() == qv::Value::Kind::Url)
        url = link.toUrl();
    else
        return false;
    // An address counts as handled even when there is no pane to navigate; only a link of another
    // kind returns false.
    if (QXHistoryViewController* pane = m_text.delegate())
        pane->navigate(url);
    return true;
}
