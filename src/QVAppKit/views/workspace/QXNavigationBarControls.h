#pragma once

// The controls of a pane's navigation bar and the artwork the bar draws itself.
//
// `QXNavigationBarButton` shows only an image, its alternate image while it is on (the mode buttons:
// the icon colour normally, the selected colour when lit), darkened while pressed. `QXNavigationPopUp`
// shows the selected entry of its menu: the entry's image, then its title in the 11-point system font in
// the bar's text colour, cut at the tail when the pop-up is narrower than the title, and, when asked, the
// separator dots at its right edge (the project item pop-up while an outline entry follows it).
//
// The chevrons and the separator are drawn in points with y up: the back chevron (12 x 15) through
// (3, 7.5), (7.36, 13), (9, 13), (4.64, 7.5), (9, 2), (7.36, 2); the forward chevron its mirror image; the
// separator (7 x 15) two dots of diameter 2 at (2.5, 8) and (2.5, 3).

#include <QColor>
#include <QIcon>
#include <QToolButton>

namespace QXNavigationBarImages {
QIcon imageOfBackButtonWithColor(const QColor& color);
QIcon imageOfForwardButtonWithColor(const QColor& color);
QIcon imageOfSeparatorWithColor(const QColor& color);
// The pop-ups' title font: the system font at 11 points.
QFont titleFont();
} // namespace QXNavigationBarImages

class QXNavigationBarButton final : public QToolButton {
public:
    explicit QXNavigationBarButton(QWidget* parent = nullptr);

    QIcon image() const { return icon(); }
    void setImage(const QIcon& image);
    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon& image);
    QSize imageSize() const { return m_imageSize; }
    void setImageSize(QSize size) { m_imageSize = size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_alternateImage;
    QSize m_imageSize { 17, 15 };
};

class QXNavigationPopUp final : public QToolButton {
public:
    explicit QXNavigationPopUp(QWidget* parent = nullptr);

    // The title as given (`text()`); the pop-up draws it cut to its width.
    void setTitle(const QString& title);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    QIcon arrowsImage() const { return m_arrowsImage; }
    void setArrowsImage(const QIcon& image);
    bool showsArrows() const { return m_showsArrows; }
    void setShowsArrows(bool show);

    // The title as drawn at the pop-up's width.
    QString shownTitle() const;
    // The width of the title in the title font plus the image's width.
    double contentWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF titleRect() const;

    QColor m_titleColor;
    QIcon m_arrowsImage;
    bool m_showsArrows { false };
};
