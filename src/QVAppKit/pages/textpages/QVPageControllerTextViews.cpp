// The page controller as the delegate of its text views: typed "[[…]]" links and clicked links go to
// the link manager, the link panel command opens its sheet, and in the page modes the pages scroll to
// centre the selection.

#include "QVAppKit/pages/textpages/QVPageController.h"

#include "QVAppKit/pages/QVPage.h"
#include "QVAppKit/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/pages/textpages/QVPageView.h"

#include "QVAppKit/editor/links/QVLinkManager.h"
#include "QVAppKit/editor/rollover/QXRolloverTextView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextView.h"

bool QVPageController::textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    // Undo and redo put text back as it was: no link is made of it again.
    qv::UndoManager* undo = view.undoManager();
    if (!m_linkManager || ranges.size() != 1 || (undo && (undo->isUndoing() || undo->isRedoing())))
        return true;
    return m_linkManager->textViewShouldChangeTextInRange(view, ranges.first(), replacements && !replacements->isEmpty() ? replacements->first() : QString());
}

bool QVPageController::textViewDoCommandBySelector(qv::TextView& view, const QString& selector)
{
    // A page's body view has no scroll range of its own: the pages scroll.
    if (m_hasMultiplePages && selector == QLatin1String("centerSelectionInVisibleArea:")) {
        m_scrolling->centerSelectionInVisibleArea();
        return true;
    }
    if (!m_linkManager || selector != QLatin1String("orderFrontLinkPanel:"))
        return false;
    m_linkManager->insertLinkInTextView(view);
    return true;
}

qv::TextView* QVPageController::textViewForContainer(qv::TextView& view, qv::TextContainer& container)
{
    if (QVPageView* pages = m_hasMultiplePages ? pageView() : nullptr) {
        for (QVPage* page : pages->pages()) {
            if (&page->bodyTextContainer() == &container)
                return page->ensureBodyView();
        }
    }
    return qv::TextViewDelegate::textViewForContainer(view, container);
}

bool QVPageController::qvTextViewClickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64)
{
    return m_linkManager && m_linkManager->openLink(link);
}

void QVPageController::textViewDidChangeSelection(qv::TextView& view)
{
    m_selectionChanged.send(view);
}

void QVPageController::textViewDidChangeTypingAttributes(qv::TextView& view)
{
    m_typingAttributesChanged.send(view);
}

void QVPageController::textDidChange(qv::TextView& view)
{
    m_textChanged.send(view);
}
