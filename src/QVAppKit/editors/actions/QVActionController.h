#pragma once

// The sheet that shows an edit tool's own options view between a Cancel and an OK button, and hands the
// tool its host's parameters (the document's style sheet under "stylesheet" and "targetStylesheet").
// The sheet window grows and shrinks by the difference between the options view and the view it
// replaces, keeping its origin.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QVAction;
class QWidget;

class QVActionController : public qv::Object {
public:
    QVActionController();
    ~QVActionController() override;

    // The sheet window (made with the controller).
    QDialog* window() const { return m_window; }
    QWidget* actionView() const { return m_actionView; }
    qv::ValueDictionary& parameters() { return m_parameters; }
    const qv::ValueDictionary& parameters() const { return m_parameters; }

    QVAction* action() const { return m_action.get(); }
    // Stores the action and prepares it: opened, told its host, ready for its options.
    void setAction(const qv::RefPtr<QVAction>& action);
    // The "AMName" of the action's bundle.
    QString actionTitle() const;
    QString actionDescription() const { return QString(); }

    void replaceActionView(QWidget* view);
    void cancel();
    void doIt();

    QString className() const override { return QStringLiteral("QVActionController"); }

private:
    QDialog* m_window { nullptr };
    QLabel* m_titleLabel { nullptr };
    QPointer<QWidget> m_actionView;
    qv::RefPtr<QVAction> m_action;
    qv::ValueDictionary m_parameters;
};
