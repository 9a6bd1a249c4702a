#pragma once

// A long text shown in an editor pane before it is read whole. The pane's first showing of a text that is
// not open yet lays out and paints only the start of its file (ProjectTextObjects::openTextStart), in the
// same editor, page view, styles and page layout as the whole text (in pages, only the pages of one screen
// before the paint: QVPageController::setLaysOutFirstScreenFirst). Right after that first paint the whole
// text is opened as every other caller opens it and the editor takes it in place of the start, at the top.
//
// Until then the start is read-only and reaches nothing of the project, and the footer shows the word
// count stored for the item. Any key, click, wheel, drop or window close reaches the program only after
// the whole text has been taken (synchronously), so commands, typing, saving and quitting always act on
// it. A pane that moves on to another item, hiding the editor, has it take the whole text then. If the
// editor or the project goes first, nothing more happens. Main thread only.

#include "platform/foundation/Object.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QuorvelDocument;
class QXHistoryViewController;
class QXStyledTextObject;
class QXTextController;
class QXViewController;
class RDFResource;

class TextStartPreview final : public QObject {
public:
    // About what a large screen shows, and a little more.
    static constexpr qint64 StartLength = 20'000;
    // A text whose file is smaller is read whole at once: that costs less than laying out and painting
    // its start and then the whole text (a 30,000-word text, about 0.3 MB, shows in 3.1 ms read whole and
    // in 5.0 ms with its start first; the 150,000-word novel, 1.8 MB, in 21 ms with its start against 32).
    // Each project's editors say how small (ProjectEditors::textStartMinimumFileSize, 512 KiB unless set).

    // Whether the pane may show the start of the item's text first: it is about to show the item at its
    // top, with no saved selection, scroll position or place in the text to go back to.
    static bool paneShowsTextFromTop(const QXHistoryViewController* pane);
    // Puts the editor, which shows `start` (a preview of the item's text), in the care of a new preview
    // until the swap. False, and nothing done, when the editor is not a project text editor.
    static bool begin(QXViewController& editor, const qv::Ref<QXStyledTextObject>& start, QuorvelDocument& document, RDFResource& item);
    // The preview of an editor still showing the start of its text, or null.
    static TextStartPreview* of(const QXViewController& editor);
    ~TextStartPreview() override;

    // Takes the whole text now, if it has not been taken.
    void swapInWholeText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextStartPreview(QXTextController& editor, const qv::Ref<QXStyledTextObject>& start, QuorvelDocument& document, RDFResource& item);
    void postSwap();

    qv::WeakPtr<QXTextController> m_editor;
    qv::WeakPtr<QXStyledTextObject> m_start;
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::WeakPtr<RDFResource> m_item;
    QUrl m_url;
    QPointer<QWidget> m_content;
    bool m_wasReadOnly { false };
    bool m_swapPosted { false };
    bool m_done { false };
};
