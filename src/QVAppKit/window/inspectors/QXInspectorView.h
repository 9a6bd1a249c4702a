#pragma once

// The inspectors' vertical stack of collapsible panes. Each pane is a themed header (25 points: title,
// and a Show/Hide label while the pointer is over it) over a body that holds one view given by the
// inspector. Panes stack from the top down in the order they were added; the stack is as high as its
// panes and usually sits in a scroll area.
//
// Which panes are expanded is remembered in the standard user defaults under the stack's autosave name
// (an array of pane identifiers). An inspector that wants panes open on first use stores its default
// list under the key before it sets the name, and sets the name before it adds the panes. Without a name
// nothing is read or written, and every pane added starts collapsed unless `setExpandedPanes` named it.
//
// A collapsed pane is its header's height less one point (24), the header staying at the top; an
// expanded one is 25 plus its body's expanded height. Every change of a pane's height re-stacks the
// panes and saves the list. Main thread only.

#include <QStringList>
#include <QWidget>

class QXInspectorPaneBody;
class QXInspectorPaneHeader;

class QXInspectorPane : public QWidget {
public:
    // Splits `frame` into a 25-point header and a body below it.
    explicit QXInspectorPane(const QRect& frame, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString identifier() const { return objectName(); }
    void setIdentifier(const QString& identifier) { setObjectName(identifier); }

    bool isCollapsed() const { return m_collapsed; }
    // Only stores the flag: header, body and height stay as they are.
    void setCollapsed(bool collapsed) { m_collapsed = collapsed; }
    // Collapses or expands, keeping the pane's bottom edge where it was (the stack re-stacks after).
    // `animate` is accepted for callers that pass it; the change is always immediate.
    void setCollapsed(bool collapsed, bool animate);
    void toggleCollapsed() { setCollapsed(!m_collapsed, false); }

    QXInspectorPaneHeader* headerView() const { return m_header; }
    QXInspectorPaneBody* bodyView() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QXInspectorPaneHeader* m_header;
    QXInspectorPaneBody* m_body;
    bool m_collapsed { false };
};

class QXInspectorView : public QWidget {
public:
    static constexpr int HeaderHeight = 25;

    explicit QXInspectorView(QWidget* parent = nullptr);

    QString autosaveName() const { return m_autosaveName; }
    // Stores the name and, when there is one, applies the list saved under it.
    void setAutosaveName(const QString& name);
    QStringList expandedPanes() const { return m_expandedPanes; }
    // Collapses every pane not named, expands every pane named; nothing is saved.
    void setExpandedPanes(const QStringList& identifiers);

    // Wraps `view` (its height becomes the body's) in a new pane at the bottom of the stack. A null view
    // or title is a programming error.
    QXInspectorPane* addInspectorPane(QWidget* view, const QString& title, const QString& identifier);
    // Adds a plain view (not collapsible) at the bottom of the stack.
    void addPlainView(QWidget* view);
    // Stacks the panes top down and makes the stack as high as they are.
    void layoutInspectorPanes();

    QList<QXInspectorPane*> panes() const;
    QXInspectorPane* paneWithIdentifier(const QString& identifier) const;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void inspectorPaneFrameDidChange(QXInspectorPane& pane);
    void saveExpandedPanes();
    QList<QWidget*> stackedViews() const;

    QString m_autosaveName;
    QStringList m_expandedPanes;
    QList<QWidget*> m_order;
    int m_stackHeight { 0 };
    bool m_layingOut { false };
};
