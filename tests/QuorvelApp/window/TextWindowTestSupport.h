#pragma once

// What the tests of texts in the project window share: the text editor a window shows, and the pictures
// of a text.

#include "QuorvelApp/texteditor/QXTextController.h"
#include "QuorvelApp/window/MainWindowController.h"

#include "QVAppKit/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/window/workspace/QXHistoryViewController.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

namespace textwindowtest {

// The text editor of the window's current pane, or null.
inline QXTextController* editorOf(MainWindowController& window)
{
    QXHistoryViewController* pane = window.currentEditor();
    return pane ? dynamic_cast<QXTextController*>(pane->selectedViewController()) : nullptr;
}

inline QXResizableTextAttachmentCell* imageCellAt(const qv::TextStorage& text, qint64 index)
{
    auto* attachment = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    return attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
}

// The index of the text's first picture, or NotFound.
inline qint64 indexOfImage(const qv::TextStorage& text)
{
    for (qint64 i = 0; i < text.length(); ++i) {
        if (imageCellAt(text, i))
            return i;
    }
    return qv::NotFound;
}

} // namespace textwindowtest
