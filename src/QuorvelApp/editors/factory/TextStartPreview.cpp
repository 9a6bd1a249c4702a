#include "QuorvelApp/editors/factory/TextStartPreview.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/model/items/TextFileSheets.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "platform/foundation/HeapRelease.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The previews not yet swapped, to find an editor's.
std::vector<TextStartPreview*>& livePreviews()
{
    static std::vector<TextStartPreview*> previews;
    return previews;
}

// What a person does to a window: each reaches the program only once the whole text is in.
bool isUserAction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Without a paint (a window never shown), the whole text is taken after this long all the same.
constexpr int UnpaintedSwapMilliseconds = 200;

} // namespace

bool TextStartPreview::paneShowsTextFromTop(const QXHistoryViewController* pane)
{
    if (!pane)
        return false;
    const qint64 index = pane->selectedIndex();
    if (index < 0 || index >= pane->arrangedObjects().size())
        return false;
    const QXHistoryItem& item = *pane->arrangedObjects().at(index);
    // A heading or a found place aims into the text; a saved state holds a selection and scroll position.
    const QUrl aim = item.selectedURL();
    return item.state().isEmpty() && (aim.isEmpty() || (!aim.hasFragment() && !aim.hasQuery()));
}

bool TextStartPreview::begin(QXViewController& editor, const qv::Ref<QXStyledTextObject>& start, QuorvelDocument& document, RDFResource& item)
{
    auto* text = dynamic_cast<QXTextController*>(&editor);
    if (!text || text->styledTextObject() != start.ptr())
        return false;
    new TextStartPreview(*text, start, document, item);
    return true;
}

TextStartPreview* TextStartPreview::of(const QXViewController& editor)
{
    for (TextStartPreview* preview : livePreviews()) {
        if (!preview->m_done && static_cast<const QXViewController*>(preview->m_editor.get()) == &editor)
            return preview;
    }
    return nullptr;
}

TextStartPreview::TextStartPreview(QXTextController& editor, const qv::Ref<QXStyledTextObject>& start, QuorvelDocument& document, RDFResource& item)
    : QObject(editor.historyContentView())
    , m_editor(&editor)
    , m_start(start.ptr())
    , m_document(&document)
    , m_item(&item)
    , m_url(item.URL())
    , m_content(editor.historyContentView())
    , m_wasReadOnly(editor.isReadOnly())
{
    livePreviews().push_back(this);
    editor.setReadOnly(true);
    // The first paint waits for the pages of one screen; the start's other pages follow on the next turn.
    editor.setLaysOutFirstScreenFirst(true);
    // The start's own count would be a part of the text's: the footer shows the item's stored count (a
    // typed literal, read through its lexical form as the text object writes it).
    const qv::RefPtr<RDFItem> stored = item.valueForProperty(QVWordCountProperty);
    const qint64 count = stored ? stored->stringValue().toLongLong() : 0;
    editor.setWordCount(count > 0 ? quint64(count) : 0);
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(UnpaintedSwapMilliseconds, this, [this] { swapInWholeText(); });
}

void TextStartPreview::postSwap()
{
    if (std::exchange(m_swapPosted, true))
        return;
    QTimer::singleShot(0, this, [this] { swapInWholeText(); });
}

bool TextStartPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (m_done)
        return false;
    if (event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (m_content && widget && (widget == m_content || m_content->isAncestorOf(widget)))
            postSwap();
        return false;
    }
    // A start lives only while it is shown: a pane that moves on to another item leaves the whole text.
    if (event->type() == QEvent::Hide && watched == m_content) {
        swapInWholeText();
        return false;
    }
    if (!isUserAction(event->type()))
        return false;
    QPointer<QObject> receiver(watched);
    swapInWholeText();
    // A view the swap replaced never sees the event.
    return !receiver;
}

void TextStartPreview::swapInWholeText()
{
    if (std::exchange(m_done, true))
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    std::erase(livePreviews(), this);
    deleteLater();

    QXTextController* editor = m_editor.get();
    QuorvelDocument* document = m_document.get();
    RDFResource* item = m_item.get();
    if (editor)
        editor->setLaysOutFirstScreenFirst(false); // a start never laid out in pages leaves nothing behind
    // The editor or the project went first, or the editor shows something else by now.
    if (!editor || !document || !item || !m_start.get() || editor->styledTextObject() != m_start.get())
        return;
    qv::Result<qv::Ref<QXStyledTextObject>> whole = document->textObjects().openStyledTextObject(m_url);
    if (!whole) {
        // The start stays, read-only, and nothing of it is ever written.
        document->presentErrorLater(whole.error());
        return;
    }
    // A sheet kept as a text file shows its item's values as they are now.
    TextFileSheets::of(*document).rebuildSheetText(*item, **whole);
    QAbstractScrollArea* scroller = editor->scrollView();
    const int top = scroller ? scroller->verticalScrollBar()->value() : 0;
    // Links are mapped over the storage they were made for.
    editor->setLinkManager(nullptr);
    editor->setStyledTextObject(qv::RefPtr<QXStyledTextObject>(whole->ptr()));
    editor->setReadOnly(m_wasReadOnly);
    // A file inspector shown for the start edits the whole text's settings from now on.
    if (auto* inspector = dynamic_cast<QXTextFileInspector*>(editor->currentInspector())) {
        inspector->setStyledTextObject(whole->ptr());
        inspector->setResource(item);
    }
    if (scroller)
        scroller->verticalScrollBar()->setValue(top);
    // The read's buffers are gone by now; their pages stay resident unless handed back (a megabyte after
    // the 150,000-word novel).
    qv::releaseFreeHeapPages();
}

TextStartPreview::~TextStartPreview()
{
    std::erase(livePreviews(), this);
}
