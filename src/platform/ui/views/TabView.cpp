/*
 * Puts identifiers and a delegate's veto on top of QTabWidget. A selection by click or by code
 * arrives through currentChanged in selectionChanged(), after Qt has switched, so a refusal has to
 * switch back. For that m_selected holds the last accepted index, and m_reverting silences the
 * signals raised by inserting, removing and switching back.
 */
#include "platform/ui/views/TabView.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace qv {

namespace {
const char* const identifierProperty = "qvTabViewItemIdentifier";
}

TabView::TabView(QWidget* parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { selectionChanged(index); });
}

void TabView::addTabViewItem(const QString& identifier, const QString& label, QWidget* view)
{
    insertTabViewItem(identifier, label, view, count());
}

void TabView::insertTabViewItem(const QString& identifier, const QString& label, QWidget* view, qsizetype index)
{
    view->setProperty(identifierProperty, identifier);
    // Adding or removing panes is no choice of the user's: the first pane is selected without asking.
    m_reverting = true;
    insertTab(int(std::clamp<qsizetype>(index, 0, count())), view, label);
    m_reverting = false;
    // An insert before the selected pane shifts it: with pane 1 selected, an insert at 0 makes it
    // 2, and a stale m_selected would send a refused selection back to the wrong pane.
    m_selected = currentIndex();
}

void TabView::removeTabViewItemAtIndex(qsizetype index)
{
    QWidget* view = widget(int(index));
    if (!view)
        return;
    m_reverting = true;
    removeTab(int(index));
    m_reverting = false;
    m_selected = currentIndex();
    // removeTab() takes the page out without deleting it.
    delete view;
}

qsizetype TabView::indexOfTabViewItemWithIdentifier(const QString& identifier) const
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->property(identifierProperty).toString() == identifier)
            return i;
    }
    return -1;
}

QString TabView::identifierOfTabViewItemAtIndex(qsizetype index) const
{
    QWidget* view = widget(int(index));
    return view ? view->property(identifierProperty).toString() : QString();
}

bool TabView::selectTabViewItemAtIndex(qsizetype index)
{
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(int(index));
    // setCurrentIndex() runs selectionChanged() before it returns, so a refusal has already been
    // undone here and the indices differ.
    return currentIndex() == index;
}

bool TabView::selectTabViewItemWithIdentifier(const QString& identifier)
{
    // An unknown identifier gives -1, which the range check turns into false.
    return selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

bool TabView::isTabless() const
{
    return tabBar()->isHidden();
}

void TabView::setTabless(bool tabless)
{
    tabBar()->setHidden(tabless);
}

void TabView::selectionChanged(int index)
{
    if (m_reverting || index < 0)
        return;
    if (index == m_selected)
        return;
    if (m_delegate && !m_delegate->tabViewShouldSelectTabViewItem(*this, index)) {
        // Qt's bar has moved already: put it back where it was.
        m_reverting = true;
        setCurrentIndex(m_selected);
        m_reverting = false;
        return;
    }
    if (m_delegate)
        m_delegate->tabViewWillSelectTabViewItem(*this, index);
    // Until here m_selected names the old pane, although currentIndex() is already the new one.
    m_selected = index;
    if (m_delegate)
        m_delegate->tabViewDidSelectTabViewItem(*this, index);
}

} // namespace qv
