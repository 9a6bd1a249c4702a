#pragma once

// A toolbar item: a QAction with an identifier, a label and an action sent through the responder
// chain, validated like a menu item (Application.h) whenever the window's state may have changed. An
// item may show a view of its own (a pop-up, a placard) in place of a button; the toolbar then shows
// the view and the item keeps it.

#include "platform/ui/responder/Responder.h"
#include "platform/ui/responder/UserInterfaceItem.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace qv {

class ToolbarItem : public QAction, public UserInterfaceItem {
public:
    ToolbarItem(const QString& itemIdentifier, const QString& label, const QString& action = {}, QObject* parent = nullptr);

    QString itemIdentifier() const { return m_itemIdentifier; }
    QString label() const { return text(); }
    void setLabel(const QString& label) { setText(label); }
    QString toolTip() const { return QAction::toolTip(); }

    QString action() const override { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    qint64 tag() const override { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    Responder* target() const override { return m_target.get(); }
    void setTarget(Responder* target) { m_target = target; }
    void setEnabled(bool enabled) override { QAction::setEnabled(enabled); }
    QWidget* view() const { return m_view; }
    // The item takes the view (it goes with the item unless a toolbar shows it then).
    void setView(QWidget* view);
    ~ToolbarItem() override;

    // Toolbar items whose action the chain cannot validate may be kept enabled by hand.
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool autovalidates) { m_autovalidates = autovalidates; }

private:
    QString m_itemIdentifier;
    QString m_action;
    qint64 m_tag { 0 };
    WeakResponder m_target;
    bool m_autovalidates { true };
    QPointer<QWidget> m_view;
};

} // namespace qv
