// The page view's spinning indicator during a long page layout, and its page-guide command.

#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/views/ProgressIndicator.h"

void QVPageView::registerCommands()
{
    addActionHandler(QStringLiteral("togglePageGuides"), [this](QObject*) { togglePageGuides(); });
}

bool QVPageView::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() == u"togglePageGuides")
        item.setTitle(m_showPageGuides ? qv::localizedString("Hide Page Guides") : qv::localizedString("Show Page Guides"));
    return true;
}

qv::ProgressIndicator* QVPageView::layoutProgressIndicator() const { return m_layoutProgressIndicator; }

void QVPageView::initializePageLayout()
{
    if (!m_layoutProgressIndicator)
        m_layoutProgressIndicator = new qv::ProgressIndicator(this);
    m_layoutProgressIndicator->resize(32, 32);
    centreProgressIndicator();
    m_layoutProgressIndicator->raise();
    m_layoutProgressIndicator->show();
    m_layoutProgressIndicator->startAnimation();
    // Drawn now: the layout it stands for holds the event loop (widgets draw on the main thread only),
    // and would otherwise run before the window's next repaint.
    if (isVisible())
        m_layoutProgressIndicator->repaint();
}

void QVPageView::finalizePageLayout()
{
    delete m_layoutProgressIndicator.data();
}

void QVPageView::endProgressDisplay()
{
    // The pages are shown now: the indicator stays above them, stopped and hidden, until it is dropped.
    if (!m_layoutProgressIndicator)
        return;
    m_layoutProgressIndicator->stopAnimation();
    m_layoutProgressIndicator->hide();
    m_layoutProgressIndicator->raise();
}

void QVPageView::centreProgressIndicator()
{
    if (!m_layoutProgressIndicator)
        return;
    // The visible part of the view: the scroll view's viewport (the parent) over it.
    QRect visible = rect();
    if (QWidget* parent = parentWidget())
        visible = visible.intersected(QRect(mapFromParent(QPoint(0, 0)), parent->size()));
    const QSize size = m_layoutProgressIndicator->size();
    m_layoutProgressIndicator->move(visible.center() - QPoint(size.width() / 2, size.height() / 2));
}
