#pragma once

// A row of page dots: one per page, the current page's dot in the stronger colour. A click picks the page
// whose band it falls in (the band of a dot reaches to where the next dot starts; the first band reaches
// to the control's left edge) and sends the action when the page changed. A change of the current page
// fades the old dot to the normal colour and the new dot to the highlight colour over 0.4 seconds,
// unless the display is deferred until `updateCurrentPageDisplay`.
//
// Dots are drawn with the painter at every paint, so they stay round at any scale. Main thread only.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include <QVariantAnimation>

class QXPageControl : public QWidget {
public:
    // One drawn dot between two layouts. `animationKey` names the fade running on it, if any.
    struct DotLayer {
        QRectF rect;
        QColor fillColor;
        QString animationKey;
        QPointer<QVariantAnimation> animation;
    };
    static constexpr double FadeDuration = 0.4;
    static inline const QString OldCurrentPageAnimationKey = QStringLiteral("oldCurrentPageAnimation");
    static inline const QString NewCurrentPageAnimationKey = QStringLiteral("newCurrentPageAnimation");

    explicit QXPageControl(QWidget* parent = nullptr);
    ~QXPageControl() override;

    qint64 numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(qint64 count);
    qint64 currentPage() const { return m_currentPage; }
    // Clamped to 0 ... numberOfPages - 1 (so -1 without pages); animates unless deferred.
    void setCurrentPage(qint64 page);
    qint64 oldCurrentPage() const { return m_oldCurrentPage; }
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return m_defersCurrentPageDisplay; }
    void setDefersCurrentPageDisplay(bool defers) { m_defersCurrentPageDisplay = defers; }
    bool isDark() const { return m_isDark; }
    void setIsDark(bool dark);
    QColor pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    QColor currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    double dotDiameter() const { return m_dotDiameter; }
    double dotMargin() const { return m_dotMargin; }

    // Sent after a click changed the page.
    void setAction(std::function<void(QXPageControl&)> action) { m_action = std::move(action); }

    // Fades from the old current page to the current one.
    void updateCurrentPageDisplay();
    QSizeF sizeForNumberOfPages(qint64 count) const;
    QSize sizeHint() const override;
    // Rebuilds the dots from the current page and colours (ends any fade).
    void layoutDots();
    // The dots as laid out for the control's present size.
    const std::vector<DotLayer>& dotLayers();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double leftInset() const;
    void fadeDot(qint64 index, const QColor& color, const QString& key);
    void ensureLayout();

    qint64 m_numberOfPages { 0 };
    qint64 m_currentPage { 0 };
    qint64 m_oldCurrentPage { 0 };
    bool m_hidesForSinglePage { true };
    bool m_isDark { false };
    bool m_defersCurrentPageDisplay { false };
    QColor m_pageIndicatorTintColor;
    QColor m_currentPageIndicatorTintColor;
    double m_dotDiameter { 6.0 };
    double m_dotMargin { 10.0 };
    std::vector<DotLayer> m_dotLayers;
    QSize m_laidOutSize;
    std::function<void(QXPageControl&)> m_action;
};
