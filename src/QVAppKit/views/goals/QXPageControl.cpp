/*
 * Keeps one drawn dot per page in a vector and repaints from it. Changes to the page count or the
 * size rebuild the vector, while a change of page recolours two of its dots by a fade or, with
 * view animations off, at once. A click is turned into a page with the same inset and step that
 * place the dots, so both must change together. Code that reads the dots calls `ensureLayout`
 * first.
 */
#include "QVAppKit/views/goals/QXPageControl.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/ui/views/ViewAnimation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

QXPageControl::QXPageControl(QWidget* parent)
    : QWidget(parent)
{
    // Fills both tint colours, which are invalid until then.
    setIsDark(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QXPageControl::~QXPageControl() = default;

void QXPageControl::setNumberOfPages(qint64 count)
{
    m_numberOfPages = count;
    updateGeometry();
    layoutDots();
}

void QXPageControl::setCurrentPage(qint64 page)
{
    m_oldCurrentPage = m_currentPage;
    // The upper bound is applied last, so zero pages give -1, an index that `fadeDot` ignores.
    // `std::clamp` would be undefined there, its bounds being 0 and -1.
    m_currentPage = std::min(std::max<qint64>(page, 0), m_numberOfPages - 1);
    if (!m_defersCurrentPageDisplay)
        updateCurrentPageDisplay();
}

void QXPageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    layoutDots();
}

void QXPageControl::setIsDark(bool dark)
{
    m_isDark = dark;
    m_pageIndicatorTintColor = dark ? QXGoalColors::grayColor() : QXGoalColors::lightGrayColor();
    m_currentPageIndicatorTintColor = dark ? QXGoalColors::lightGrayColor() : QXGoalColors::darkGrayColor();
    update();
}

void QXPageControl::updateCurrentPageDisplay()
{
    ensureLayout();
    if (m_oldCurrentPage != m_currentPage) {
        fadeDot(m_oldCurrentPage, m_pageIndicatorTintColor, OldCurrentPageAnimationKey);
        fadeDot(m_currentPage, m_currentPageIndicatorTintColor, NewCurrentPageAnimationKey);
    }
    // With both equal, a second call without a new page starts no fade.
    m_oldCurrentPage = m_currentPage;
}

void QXPageControl::fadeDot(qint64 index, const QColor& color, const QString& key)
{
    if (index < 0 || index >= qint64(m_dotLayers.size()))
        return;
    DotLayer& dot = m_dotLayers[size_t(index)];
    // Ends a fade still running on this dot. The new one starts from the shade reached so far, so
    // the colour doesn't jump.
    delete dot.animation;
    dot.animationKey = key;
    if (!qv::viewAnimationsEnabled()) {
        dot.fillColor = color;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(dot.fillColor);
    animation->setEndValue(color);
    animation->setDuration(int(FadeDuration * 1000));
    // The dot keeps the final colour: the animation writes every step into the dot it belongs to.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, animation, index](const QVariant& value) {
        // The index is checked at every step because a rebuild can shorten the vector or put
        // another dot in this place. A step from any animation but the dot's present one is
        // dropped.
        if (index < qint64(m_dotLayers.size()) && m_dotLayers[size_t(index)].animation == animation) {
            m_dotLayers[size_t(index)].fillColor = value.value<QColor>();
            update();
        }
    });
    dot.animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSizeF QXPageControl::sizeForNumberOfPages(qint64 count) const
{
    return { m_dotDiameter * double(count) + m_dotMargin * double(m_numberOfPages - 1), m_dotDiameter + 8 };
}

// Five pages need 5 * 6 + 4 * 10 = 70 by 6 + 8 = 14. Without pages the width comes to -10 and is
// raised to 0.
QSize QXPageControl::sizeHint() const
{
    const QSizeF size = sizeForNumberOfPages(m_numberOfPages);
    return { int(std::ceil(std::max(0.0, size.width()))), int(std::ceil(size.height())) };
}

double QXPageControl::leftInset() const
{
    return (width() - sizeForNumberOfPages(m_numberOfPages).width()) * 0.5;
}

const std::vector<QXPageControl::DotLayer>& QXPageControl::dotLayers()
{
    ensureLayout();
    return m_dotLayers;
}

void QXPageControl::ensureLayout()
{
    // `m_laidOutSize` starts as an invalid size, so the first call lays out.
    if (m_laidOutSize != size())
        layoutDots();
}

void QXPageControl::layoutDots()
{
    m_laidOutSize = size();
    // The animations are children of the control, so clearing the vector alone would leave them
    // running.
    for (DotLayer& dot : m_dotLayers)
        delete dot.animation;
    m_dotLayers.clear();
    if (m_numberOfPages <= 0 || (m_numberOfPages == 1 && m_hidesForSinglePage)) {
        update();
        return;
    }
    const double left = leftInset();
    const double top = (height() - m_dotDiameter) * 0.5;
    for (qint64 i = 0; i < m_numberOfPages; ++i) {
        DotLayer dot;
        dot.rect = QRectF(left + double(i) * (m_dotDiameter + m_dotMargin), top, m_dotDiameter, m_dotDiameter);
        dot.fillColor = i == m_currentPage ? m_currentPageIndicatorTintColor : m_pageIndicatorTintColor;
        m_dotLayers.push_back(std::move(dot));
    }
    update();
}

void QXPageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutDots();
}

void QXPageControl::paintEvent(QPaintEvent*)
{
    ensureLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const DotLayer& dot : m_dotLayers) {
        painter.setBrush(dot.fillColor);
        painter.drawEllipse(dot.rect);
    }
}

void QXPageControl::mousePressEvent(QMouseEvent* event)
{
    ensureLayout();
    const double x = event->position().x();
    const qint64 before = m_currentPage;
    QWidget::mousePressEvent(event);
    const double left = leftInset();
    const double step = m_dotDiameter + m_dotMargin;
    for (qint64 i = 0; i < m_numberOfPages; ++i) {
        // With five pages in a width of 100 the inset is 15 and the step 16. A click at x = 40
        // fails 31 > 40 and passes 47 > 40, which picks page 1. From x = 95 on no band matches and
        // nothing happens.
        if (left + double(i + 1) * step > x) {
            if (i != before) {
                setCurrentPage(i);
                if (m_action)
                    m_action(*this);
            }
            return;
        }
    }
}
