/*
 * Builds the bar's buttons and zoom slider and turns clicks and slider moves into calls on the
 * storyboard; the storyboard methods that create the bar, look it up and pass it zoom changes sit
 * at the end. Zoom runs in a circle: a slider move sets the storyboard's scale, which calls back
 * scaleFactorDidChange, and m_followingScale keeps that from setting the scale again. A colour
 * click goes from the tag to the theme's colour and then to the selected cards, in one undo group.
 * The storyboard is held weakly, so the handlers check that it still exists first.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardCommandBar.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/pages/textpages/QXScrollView.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QGuiApplication>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Tags run from 0 to 7, and 0 stands for no colour. The constructor's loop and the range check in
// colorAction both rely on this count.
constexpr qint64 ColorCount = 8;

} // namespace

QXStoryboardCommandBar::QXStoryboardCommandBar(QXStoryboardController& storyboard, QWidget* parent)
    : QXCommandBar(parent)
    , m_storyboard(&storyboard)
    , m_addButton(new QToolButton(this))
    , m_zoomSlider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("storyboardCommandBar"));
    setFixedHeight(26);
    m_addButton->setObjectName(QStringLiteral("storyboardAddButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(qv::localizedString(QStringLiteral("Add")));
    m_addButton->setAutoRaise(true);
    QObject::connect(m_addButton, &QToolButton::clicked, this, [this] { showAddMenu(); });
    setLeftItems({ m_addButton });

    m_zoomSlider->setObjectName(QStringLiteral("storyboardZoomSlider"));
    m_zoomSlider->setToolTip(qv::localizedString(QStringLiteral("Zoom")));
    // The range is set before valueChanged is connected: a new slider stands at 0, so the range
    // moves it to 10, and a connected handler would zoom the storyboard to 0.1.
    m_zoomSlider->setRange(MinimumZoomStep, MaximumZoomStep);
    m_zoomSlider->setFixedWidth(100);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int step) { zoomChanged(step); });

    QList<QWidget*> right { m_zoomSlider };
    // Laid out from the right edge: the last tag first.
    for (qint64 tag = ColorCount - 1; tag >= 0; --tag) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("storyboardColorButton%1").arg(tag));
        const QColor color = tag == 0 ? QColor(Qt::white) : QXTheme::systemColorForTag(tag);
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #999; border-radius: 6px; margin: 6px 2px; }").arg(color.name()));
        button->setFixedWidth(18);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(qv::localizedString(tag == 0 ? QStringLiteral("No Label") : QStringLiteral("Label")));
        QObject::connect(button, &QToolButton::clicked, this, [this, tag] { colorAction(tag); });
        right << button;
        // The loop runs from tag 7 down to 0, so prepending leaves the list in tag order and
        // m_colorButtons[tag] is the button of that tag.
        m_colorButtons.prepend(button);
    }
    setRightItems(right);
    layoutItems();
    scaleFactorDidChange();
}

QToolButton* QXStoryboardCommandBar::colorButton(qint64 tag) const
{
    // A tag without a button, such as -1 or 8, gives null.
    return tag >= 0 && tag < m_colorButtons.size() ? m_colorButtons[tag] : nullptr;
}

void QXStoryboardCommandBar::showAddMenu()
{
    QXStoryboardController* storyboard = m_storyboard.get();
    if (!storyboard)
        return;
    // With Alt held the button adds an item like the selected one at once.
    if ((QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) && storyboard->addsOnAltClick())
        return storyboard->addOutlineItemOfSameType();
    auto* menu = new qv::Menu(qv::localizedString(QStringLiteral("Add Menu")), m_addButton);
    menu->setObjectName(QStringLiteral("storyboardAddMenu"));
    // A new menu is made for each click that shows one, and it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    storyboard->fillAddMenu(*menu, true);
    for (qv::MenuItem* item : menu->items())
        if (!item->target())
            item->setTarget(storyboard);
    // The menu opens upwards, its bottom edge at the button's top: with the button at y 700 and a
    // menu 200 high it starts at y 500.
    menu->popup(m_addButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
}

void QXStoryboardCommandBar::colorAction(qint64 tag)
{
    QXStoryboardController* storyboard = m_storyboard.get();
    if (!storyboard || tag < 0 || tag >= ColorCount)
        return;
    const RDFResourceList selected = storyboard->selectedResources();
    if (selected.isEmpty())
        return;
    // The buttons show the system colours; what is stored is the theme's colour of the same tag.
    const QColor color = tag == 0 ? QColor() : QXThemeRegistry::currentTheme().themeColorForTag(tag);
    QuorvelDocument* document = storyboard->document();
    // Without a document there is no undo group, and makeObjectSetColor changes nothing either.
    qv::UndoManager* undo = document ? &document->undoManager() : nullptr;
    if (undo)
        undo->beginUndoGrouping();
    for (const auto& resource : selected)
        storyboard->makeObjectSetColor(*resource, color);
    if (undo) {
        undo->setActionName(qv::localizedString(QStringLiteral("Label")));
        undo->endUndoGrouping();
    }
}

void QXStoryboardCommandBar::zoomChanged(int step)
{
    QXStoryboardController* storyboard = m_storyboard.get();
    if (!storyboard || m_followingScale)
        return;
    // Step 50 gives a factor of 0.5.
    const double factor = step / double(MaximumZoomStep);
    if (QVStackView* board = storyboard->stackView())
        storyboard->setScaleFactor(*board, factor);
    else
        storyboard->setScaleFactor(factor);
}

void QXStoryboardCommandBar::scaleFactorDidChange()
{
    QXStoryboardController* storyboard = m_storyboard.get();
    if (!storyboard)
        return;
    // setValue emits valueChanged at once. Without the flag a scale of 0.456 would move the slider
    // to 46 and come back as 0.46.
    m_followingScale = true;
    m_zoomSlider->setValue(std::clamp(int(std::lround(storyboard->scaleFactor() * MaximumZoomStep)), MinimumZoomStep, MaximumZoomStep));
    m_followingScale = false;
}

void QXStoryboardCommandBar::showEvent(QShowEvent* event)
{
    QXCommandBar::showEvent(event);
    // The pane may have restored its zoom while the bar was hidden.
    scaleFactorDidChange();
}

void QXStoryboardController::addCommandBar()
{
    // Floating over the bottom of the board: it stays put while the board scrolls and steps aside while
    // the writer scrolls or resizes the window.
    auto* scroll = dynamic_cast<QXScrollView*>(scrollView());
    if (!scroll)
        return;
    m_commandBar = new QXStoryboardCommandBar(*this);
    scroll->setCommandBar(m_commandBar);
}

QXStoryboardCommandBar* QXStoryboardController::commandBar() const
{
    return static_cast<QXStoryboardCommandBar*>(m_commandBar.data());
}

void QXStoryboardController::setScaleFactor(QVStackView& stackView, double scale)
{
    // The base class takes the new scale first, because the bar reads it back through
    // scaleFactor().
    QVStackViewController::setScaleFactor(stackView, scale);
    if (QXStoryboardCommandBar* bar = commandBar())
        bar->scaleFactorDidChange();
}
