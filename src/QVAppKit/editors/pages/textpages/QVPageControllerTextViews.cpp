// The page controller's own part in its text views' delegate: typed "[[…]]" links go to the link manager
// (QVPageLinksFeature asks here), and a page not shown yet makes its body view on demand.

#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextView.h"

bool QVPageController::linksAllowChange(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    // Undo and redo put text back as it was: no link is made of it again.
    qv::UndoManager* undo = view.undoManager();
    if (!m_linkManager || ranges.size() != 1 || (undo && (undo->isUndoing() || undo->isRedoing())))
        return true;
    return m_linkManager->textViewShouldChangeTextInRange(view, ranges.first(), replacements && !replacements->isEmpty() ? replacements->first() : QString());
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
