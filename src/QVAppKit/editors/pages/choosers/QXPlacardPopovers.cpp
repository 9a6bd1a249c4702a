/*
 * Shows the go-to-page chooser or the text statistics in a transient popover at a placard, one at
 * a time. Both kinds are filled from the page controller and then go through show(), which
 * replaces the previous popover. This object is the delegate of the popover and of the chooser, so
 * closing and page requests come back here.
 */
#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"

#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include <QWidget>

QXPlacardPopovers::QXPlacardPopovers(QVPageController& pages)
    : m_pages(pages)
{
}

QXPlacardPopovers::~QXPlacardPopovers()
{
    // Detached first, so that destroying the popover cannot call back into an object that is going
    // away.
    if (m_popover)
        m_popover->setDelegate(nullptr);
}

QXGoToPageController& QXPlacardPopovers::showGoToPage(QWidget* placard)
{
    auto chooser = qv::make<QXGoToPageController>();
    chooser->setDelegate(this);
    chooser->setPageNumber(m_pages.scrolling().visiblePageNumber());
    show(chooser, placard);
    return *chooser;
}

QXTextStatsController& QXPlacardPopovers::showTextStatistics(QWidget* placard)
{
    auto stats = qv::make<QXTextStatsController>(m_pages.hasMultiplePages() ? QXTextStatsController::Layout::Pages : QXTextStatsController::Layout::Standard);
    stats->setTextView(m_pages.firstTextView());
    show(stats, placard);
    return *stats;
}

void QXPlacardPopovers::show(const qv::Ref<qv::ViewController>& content, QWidget* placard)
{
    // The old popover is closed while it still exists; the assignment below destroys it.
    close();
    m_popover = std::make_unique<qv::Popover>();
    m_popover->setBehavior(qv::PopoverBehavior::Transient);
    m_popover->setDelegate(this);
    m_popover->setContentViewController(content);
    m_popover->showRelativeToRect(placard ? placard->rect() : QRect(), placard, qv::RectEdge::MinY);
}

// A closed popover stays in m_popover until the next show(), so being shown is tested as well.
qv::Popover* QXPlacardPopovers::popover() const { return m_popover && m_popover->isShown() ? m_popover.get() : nullptr; }

void QXPlacardPopovers::close()
{
    if (m_popover)
        m_popover->close();
}

void QXPlacardPopovers::popoverDidClose(qv::Popover&)
{
    if (m_didClose)
        m_didClose();
}

void QXPlacardPopovers::goToPageControllerGoToPage(QXGoToPageController&, quint64 pageNumber)
{
    // Closing does not destroy the popover, whose chooser is still in the middle of this call.
    close();
    m_pages.scrolling().goToPage(pageNumber);
}
