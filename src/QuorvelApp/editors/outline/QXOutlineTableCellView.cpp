/*
 * Places and updates the subviews of one outline cell by hand, with no Qt layout. The show and
 * hide methods switch which distance rule of a pair is active, and layoutSubviews and sizeHint
 * then read the active rule to work out positions and height. Resizing the cell runs the same
 * placement again. Separately, setObjectValue ties the cell to one item and keeps the label circle
 * in step with the item's colour until another item or null is set.
 */
#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVWPColorExtensions.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/text/Color.h"

#include <QPixmap>

namespace {

// The cell's fixed geometry, in points.
constexpr int iconSize = 16;
// With the icon shown the title starts at 2 + 16 + 4 = 22 points from the cell's left edge.
constexpr int iconLeading = 2;
constexpr double titleGapAfterIcon = 4;
constexpr int colorButtonSize = 15;

} // namespace

QXOutlineTableCellView::QXOutlineTableCellView(QWidget* parent)
    : QWidget(parent)
    , m_textField(new QLabel(this))
    , m_imageView(new QLabel(this))
    , m_summaryField(new QLabel(this))
    , m_colorButton(new QToolButton(this))
    , m_titleFieldTopConstraint(std::make_unique<QXLayoutConstraint>(QXLayoutConstraint { 3, true }))
    , m_titleFieldLeadingConstraint(std::make_unique<QXLayoutConstraint>(QXLayoutConstraint { titleGapAfterIcon, true }))
    , m_titleFieldBottomConstraint(std::make_unique<QXLayoutConstraint>(QXLayoutConstraint { 2, true }))
{
    m_imageView->setFixedSize(iconSize, iconSize);
    m_summaryField->setForegroundRole(QPalette::PlaceholderText);
    m_summaryField->setWordWrap(false);
    m_colorButton->setAutoRaise(true);
    // The button never takes keyboard focus, so a click on it leaves the focus where it was.
    m_colorButton->setFocusPolicy(Qt::NoFocus);
    m_colorButton->setIconSize(QSize(11, 11));
    m_colorButton->setFixedSize(colorButtonSize, colorButtonSize);
    layoutSubviews();
}

QXOutlineTableCellView::~QXOutlineTableCellView()
{
    // The observation's callback captures this cell, so it has to end before the members go.
    // Passing null also returns before the virtual updateColor is reached.
    setObjectValue(nullptr);
}

void QXOutlineTableCellView::setObjectValue(qv::Object* object)
{
    // The old observation ends while the old item is still held; only then is the reference
    // replaced.
    if (m_objectValue)
        m_colorObservation.invalidate();
    m_objectValue = qv::RefPtr<qv::Object>(object);
    if (!object)
        return;
    // The colour is read once here for the new item; the observation below takes care of later
    // changes.
    updateColor();
    m_colorObservation = object->observe(QStringLiteral("color"), {}, [this](qv::Object&, const qv::KeyValueChange&) { updateColor(); });
}

QColor QXOutlineTableCellView::systemColorForTag(qint64 tag)
{
    return QXTheme::systemColorForTag(tag);
}

void QXOutlineTableCellView::updateColor()
{
    // The stored colour is not drawn as it is: the current theme turns it into a tag, and the tag
    // into a system colour. If there is no item, no valid colour or no system colour for the tag,
    // the result is invalid and the icon is cleared.
    const QColor color = m_objectValue ? qv::qColorOfValue(m_objectValue->valueForKey(QStringLiteral("color"))) : QColor();
    const QColor system = color.isValid() ? systemColorForTag(QXThemeRegistry::currentTheme().tagForThemeColor(color)) : QColor();
    if (!system.isValid()) {
        m_colorButton->setIcon(QIcon());
        return;
    }
    m_colorButton->setIcon(QIcon(QPixmap::fromImage(QVWPExtensions::circleImageOfDiameter(qv::Color::colorWithQColor(system), 11))));
}

void QXOutlineTableCellView::setImageViewHidden(bool hidden)
{
    // isHidden reads the label's own flag, not whether it is on screen, so the test also holds in
    // a cell that has not been shown yet.
    if (hidden == m_imageView->isHidden())
        return;
    if (hidden)
        hideImageView();
    else
        showImageView();
}

void QXOutlineTableCellView::hideImageView()
{
    // The setter can store a null rule, so this is checked before the label or any rule is
    // changed.
    if (!m_titleFieldLeadingConstraint)
        qv::failParameterAssertion("self.titleFieldLeadingConstraint", __FILE__, __LINE__);
    m_imageView->hide();
    if (!m_titleFieldLeadingConstraintImageViewHidden)
        m_titleFieldLeadingConstraintImageViewHidden = std::make_unique<QXLayoutConstraint>(QXLayoutConstraint { 3, false });
    // One rule is switched off before the other is switched on, so both are never active together.
    // The cell's height does not depend on the icon, so updateGeometry is not needed here.
    m_titleFieldLeadingConstraint->active = false;
    m_titleFieldLeadingConstraintImageViewHidden->active = true;
    layoutSubviews();
}

void QXOutlineTableCellView::showImageView()
{
    if (!m_titleFieldLeadingConstraint)
        qv::failParameterAssertion("self.titleFieldLeadingConstraint", __FILE__, __LINE__);
    m_imageView->show();
    if (m_titleFieldLeadingConstraintImageViewHidden)
        m_titleFieldLeadingConstraintImageViewHidden->active = false;
    m_titleFieldLeadingConstraint->active = true;
    layoutSubviews();
}

void QXOutlineTableCellView::setSummaryFieldHidden(bool hidden)
{
    if (hidden == m_summaryField->isHidden())
        return;
    if (hidden)
        hideSummaryField();
    else
        showSummaryField();
}

void QXOutlineTableCellView::hideSummaryField()
{
    if (!m_titleFieldBottomConstraint)
        qv::failParameterAssertion("self.titleFieldBottomConstraint", __FILE__, __LINE__);
    m_summaryField->hide();
    if (!m_titleFieldBottomConstraintSummaryHidden)
        m_titleFieldBottomConstraintSummaryHidden = std::make_unique<QXLayoutConstraint>(QXLayoutConstraint { 3, false });
    m_titleFieldBottomConstraint->active = false;
    m_titleFieldBottomConstraintSummaryHidden->active = true;
    // The summary counts in sizeHint, so the parent's layout must be told that the wanted height
    // has changed.
    updateGeometry();
    layoutSubviews();
}

void QXOutlineTableCellView::showSummaryField()
{
    if (!m_titleFieldBottomConstraint)
        qv::failParameterAssertion("self.titleFieldBottomConstraint", __FILE__, __LINE__);
    m_summaryField->show();
    if (m_titleFieldBottomConstraintSummaryHidden)
        m_titleFieldBottomConstraintSummaryHidden->active = false;
    m_titleFieldBottomConstraint->active = true;
    updateGeometry();
    layoutSubviews();
}

QSize QXOutlineTableCellView::sizeHint() const
{
    // With a title 16 points high, a hidden summary gives 3 + 16 + 3 = 22. A shown summary 14
    // points high gives 3 + 16 + 2 + 14 + 3 = 38.
    const int titleHeight = m_textField->sizeHint().height();
    int height = int(m_titleFieldTopConstraint->constant) + titleHeight;
    if (m_titleFieldBottomConstraintSummaryHidden && m_titleFieldBottomConstraintSummaryHidden->active)
        height += int(m_titleFieldBottomConstraintSummaryHidden->constant);
    else
        height += int(m_titleFieldBottomConstraint ? m_titleFieldBottomConstraint->constant : 0) + m_summaryField->sizeHint().height() + 3;
    return QSize(200, height);
}

void QXOutlineTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void QXOutlineTableCellView::layoutSubviews()
{
    const int top = int(m_titleFieldTopConstraint->constant);
    const int titleHeight = m_textField->sizeHint().height();
    // Centres the icon on the title line, not on the cell: a title 20 points high puts it at 3 +
    // (20 - 16) / 2 = 5.
    m_imageView->move(iconLeading, top + (titleHeight - iconSize) / 2);
    int left = 3;
    if (m_titleFieldLeadingConstraintImageViewHidden && m_titleFieldLeadingConstraintImageViewHidden->active)
        left = int(m_titleFieldLeadingConstraintImageViewHidden->constant);
    else if (m_titleFieldLeadingConstraint && m_titleFieldLeadingConstraint->active)
        left = iconLeading + iconSize + int(m_titleFieldLeadingConstraint->constant);
    // In a cell 200 points wide the button starts at 200 - 15 - 2 = 183, and a title beside the
    // icon is 183 - 22 - 2 = 159 wide. In a very narrow cell the width stops at 0 instead of going
    // negative.
    const int right = width() - colorButtonSize - 2;
    m_colorButton->move(right, top + (titleHeight - colorButtonSize) / 2);
    m_textField->setGeometry(left, top, std::max(0, right - left - 2), titleHeight);
    const int summaryTop = top + titleHeight + int(m_titleFieldBottomConstraint ? m_titleFieldBottomConstraint->constant : 0);
    m_summaryField->setGeometry(left, summaryTop, std::max(0, right - left - 2), m_summaryField->sizeHint().height());
}
