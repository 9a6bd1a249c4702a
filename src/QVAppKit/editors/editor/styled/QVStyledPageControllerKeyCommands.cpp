// The keys and menus the styled editor takes over from its text views: the
// paragraph style menu with Ctrl+Meta+1 to 9 for its first nine styles, the "applyStyle" action its
// items send, Tab out of the pages at once, and typewriter scrolling.

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVStyleActionsFeature.h"
#include "QVAppKit/editors/editor/styled/QVStyleMenuItems.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextViewInterface.h"
#include "QVWP/textobjects/QVTextSpan.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/textview/TextView.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

constexpr int StyleKeyEquivalentCount = 9;

// The digit a key press carries: from its text, else from its key code; -1 for any other key.
int digitOfKeyEvent(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.size() == 1)
        return text.at(0).isDigit() && text.at(0).unicode() < 0x80 ? text.at(0).digitValue() : -1;
    if (text.isEmpty() && event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    return -1;
}

} // namespace

void QVStyledPageController::updateStyleMenu(qv::Menu& menu, qv::Responder* target)
{
    menu.removeAllItems();
    qint64 number = 0;
    for (QVStyle* style : QVStyleMenuItems::appliedStyles(styleController())) {
        auto* item = new qv::MenuItem(style->displayName(), QStringLiteral("applyStyle"));
        item->setTarget(target);
        item->setRepresentedObject(qv::Value(qv::Ref<QVStyle>(*style)));
        if (++number <= StyleKeyEquivalentCount)
            item->setKeyEquivalent(QString::number(number), qv::EventModifierFlag::Command | qv::EventModifierFlag::Control);
        menu.addItem(item);
    }
}

bool QVStyledPageController::performStyleKeyEquivalent(QKeyEvent* event)
{
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || digitOfKeyEvent(*event) < 0)
        return false;
    qv::Menu menu(qv::localizedString(QStringLiteral("Paragraph Styles")));
    updateStyleMenu(menu, this);
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(Qt::Key_0 + digitOfKeyEvent(*event))));
    for (qv::MenuItem* item : menu.items()) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed) {
            item->trigger();
            return true;
        }
    }
    return false;
}

qv::ActionHandler QVStyledPageController::handlerForAction(const QString& action) const
{
    if (qv::ActionHandler handler = QVPageController::handlerForAction(action))
        return handler;
    if (action != QLatin1String("applyStyle"))
        return {};
    auto* self = const_cast<QVStyledPageController*>(this);
    return [self](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        if (auto* style = item ? item->representedObject().object<QVStyle>() : nullptr)
            self->doApplyStyle(style);
    };
}

bool QVStyledPageController::validateMenuItem(qv::MenuItem& item)
{
    if (const std::optional<bool> enabled = feature<QVStyleActionsFeature>()->validateMenuItem(item))
        return *enabled;
    if (item.action() != QLatin1String("applyStyle"))
        return QVPageController::validateMenuItem(item);
    const qv::TextView* view = activeTextView();
    return item.representedObject().object<QVStyle>() && view && view->isEditable();
}

// Key-view loop and typewriter scrolling ----------------------------------------------------------------

QWidget* QVStyledPageController::validKeyViewOutsidePages(QXRolloverTextView& view, bool forward) const
{
    QXScalingScrollView* pages = scrollView();
    if (!hasMultiplePages() || !pages)
        return nullptr;
    auto step = [forward](QWidget* widget) { return forward ? widget->nextInFocusChain() : widget->previousInFocusChain(); };
    // The scroll view itself takes focus in Qt; it and its bars belong to the page area as much as the pages.
    auto inside = [pages](QWidget* widget) { return widget == pages || pages->isAncestorOf(widget); };
    // Past the pages, then on to the first view that takes the keyboard focus by Tab.
    QWidget* candidate = &view;
    for (int guard = 0; candidate && inside(candidate) && guard < 100000; ++guard)
        candidate = step(candidate);
    for (QWidget* start = candidate; candidate;) {
        if (!inside(candidate) && candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus))
            return candidate;
        candidate = step(candidate);
        if (candidate == start)
            break;
    }
    return nullptr;
}

void QVStyledPageController::typewriterScroll(QXRolloverTextView& view)
{
    // The scrolling view centres through its own command, which ends here again.
    if (m_centringSelection || !typewriterScrollingEnabled() || view.selectedRange().length != 0 || view.isHeaderFooter())
        return;
    if (hasMultiplePages())
        return scrolling().centerSelectionInVisibleArea();
    if (qv::TextView* first = firstTextView()) {
        const QScopedValueRollback centring(m_centringSelection, true);
        first->doCommandBySelector(QStringLiteral("centerSelectionInVisibleArea:"));
    }
}
