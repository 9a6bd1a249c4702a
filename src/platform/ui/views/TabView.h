#pragma once

// A tab view: panes chosen by tabs, each pane an item with an identifier, a label and a view. Panes are
// found and selected by identifier, never by position. A delegate (unowned) may refuse a selection (the
// tab bar then stays where it was) and hears of each one; a tabless tab view shows only the selected
// pane, and its owner switches panes in code (a preferences window switched by its toolbar).

#include <QString>
#include <QTabWidget>

namespace qv {

class TabView;

class TabViewDelegate {
public:
    virtual ~TabViewDelegate() = default;
    virtual bool tabViewShouldSelectTabViewItem(TabView&, qsizetype) { return true; }
    virtual void tabViewWillSelectTabViewItem(TabView&, qsizetype) { }
    virtual void tabViewDidSelectTabViewItem(TabView&, qsizetype) { }
};

class TabView : public QTabWidget {
public:
    explicit TabView(QWidget* parent = nullptr);

    TabViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TabViewDelegate* delegate) { m_delegate = delegate; }

    // The tab view takes the view.
    void addTabViewItem(const QString& identifier, const QString& label, QWidget* view);
    void insertTabViewItem(const QString& identifier, const QString& label, QWidget* view, qsizetype index);
    // Removes the pane and deletes its view.
    void removeTabViewItemAtIndex(qsizetype index);
    qsizetype numberOfTabViewItems() const { return count(); }
    // -1 when no pane has the identifier.
    qsizetype indexOfTabViewItemWithIdentifier(const QString& identifier) const;
    QString identifierOfTabViewItemAtIndex(qsizetype index) const;

    // Answer whether the pane is selected afterwards (the delegate may refuse).
    bool selectTabViewItemAtIndex(qsizetype index);
    bool selectTabViewItemWithIdentifier(const QString& identifier);
    qsizetype indexOfSelectedTabViewItem() const { return currentIndex(); }
    QString selectedIdentifier() const { return identifierOfTabViewItemAtIndex(currentIndex()); }

    bool isTabless() const;
    void setTabless(bool tabless);

private:
    void selectionChanged(int index);

    TabViewDelegate* m_delegate { nullptr };
    int m_selected { -1 };
    bool m_reverting { false };
};

} // namespace qv
