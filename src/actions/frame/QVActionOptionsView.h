#pragma once

// The options view of an action, made from the options its bundle describes: a pop-up for a choice, a
// check box for a yes-or-no option, a field for a string. Each control shows the action's parameter and
// sets the option (`QVAction::setOption`) when the user changes it. The action owns the view.

#include <QPointer>
#include <QWidget>

class QVAction;

class QVActionOptionsView {
public:
    QVActionOptionsView() = default;
    ~QVActionOptionsView();
    QVActionOptionsView(const QVActionOptionsView&) = delete;
    QVActionOptionsView& operator=(const QVActionOptionsView&) = delete;

    // The view for the action, made on first use; null when the action has no options a view can show.
    QWidget* view(QVAction& action);

private:
    QPointer<QWidget> m_view;
    bool m_made { false };
};
