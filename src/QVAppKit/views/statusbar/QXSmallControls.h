#pragma once

// Small controls shared by the interface:
// - `QXTimePlacardView`: a placard that shows a duration as hours, minutes and seconds ("01:02:05").
// - `QXColorSwatch`: a button that shows a colour, framed by a faint line.
// - `QXLinkButton`: a button that looks and feels like a link (accent colour, pointing hand).
// - `QVBackgroundView`: a view that fills itself with one colour (the control background at first).

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVWP/formatters/QXTimeIntervalFormatter.h"

#include <QAbstractButton>

class QXTimePlacardView : public QXPlacardView {
public:
    explicit QXTimePlacardView(QWidget* parent = nullptr);

    double time() const { return m_time; }
    void setTime(double seconds);
    QXTimeIntervalFormatter& formatter() const { return *m_formatter; }
    void setFormatter(qv::Ref<QXTimeIntervalFormatter> formatter) { m_formatter = std::move(formatter); }

private:
    double m_time { 0 };
    qv::Ref<QXTimeIntervalFormatter> m_formatter;
};

class QXColorSwatch : public QAbstractButton {
public:
    explicit QXColorSwatch(QWidget* parent = nullptr);

    // Invalid: the button draws no colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return { 18, 18 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

class QXLinkButton : public QAbstractButton {
public:
    explicit QXLinkButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QVBackgroundView : public QWidget {
public:
    explicit QVBackgroundView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    // Does not redraw; the owner does.
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};
