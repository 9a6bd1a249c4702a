#pragma once

// A colour well: a button that shows a colour. Clicking it makes it active and opens the colour panel;
// while active, the panel's colour changes go into the well, which then sends its action (if any)
// through the responder chain and calls its change handler. Only one well is active at a time.

#include "platform/ui/responder/Responder.h"

#include <QAbstractButton>

#include <functional>

namespace qv {

class ColorWell : public QAbstractButton {
public:
    explicit ColorWell(QWidget* parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    // Sets the colour without sending the action.
    void setColor(const QColor& color);

    bool isActive() const;
    void activate();
    void deactivate();

    void setAction(const QString& action) { m_action = action; }
    QString action() const { return m_action; }
    void setTarget(Responder* target) { m_target = target; }
    void setColorChangedHandler(std::function<void(const QColor&)> handler) { m_changed = std::move(handler); }

    // Called by the colour panel while the well is active.
    void takeColorFrom(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color { Qt::white };
    QString m_action;
    WeakResponder m_target;
    std::function<void(const QColor&)> m_changed;
};

} // namespace qv
