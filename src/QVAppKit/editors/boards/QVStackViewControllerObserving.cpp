// The board controller follows its model: the shown keys of every stack's object, the children of the
// represented object, and theme changes.

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewController.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>

namespace {

// Tells this controller's registrations from those of a base class.
const char ObservationContext = 0;

} // namespace

// startObservingObject, startObservingChildObjects and their stop counterparts all walk this one
// list, so each registration made is also the one taken away. It decides too which changes
// observeValueForKeyPath treats as changes of a shown card.
const QStringList& QVStackViewController::observedKeys()
{
    static const QStringList keys { QStringLiteral("title"), QStringLiteral("summary"), QStringLiteral("icon"), QStringLiteral("color") };
    return keys;
}

// Calling this again with the same children is harmless: an object already in m_observedChildren
// is skipped, so it holds one registration per key however often it is pictured or listed. Values
// that hold no object are passed over.
void QVStackViewController::startObservingChildObjects(const qv::ValueArray& children)
{
    for (const qv::Value& child : children) {
        qv::Object* object = child.objectPointer();
        if (!object || m_observedChildren.contains(object))
            continue;
        m_observedChildren.insert(object);
        for (const QString& key : observedKeys())
            object->addObserver(*this, key, 0, &ObservationContext);
    }
}

// Takes any child list, followed or not: remove() answers false for an object that was never in
// m_observedChildren, and its observers are then left alone. This lets callers hand over all
// children although only the pictured ones were registered.
void QVStackViewController::stopObservingChildObjects(const qv::ValueArray& children)
{
    for (const qv::Value& child : children) {
        qv::Object* object = child.objectPointer();
        if (!object || !m_observedChildren.remove(object))
            continue;
        for (const QString& key : observedKeys())
            object->removeObserver(*this, key, &ObservationContext);
    }
}

void QVStackViewController::startObservingObject(qv::Object& object)
{
    // The children are followed once the board pictures them (stackViewWillPictureStack): a board of
    // thousands of cards shows a few dozen, and following every one cost more than showing the board.
    for (const QString& key : observedKeys())
        object.addObserver(*this, key, 0, &ObservationContext);
    // The old value is asked for here because after a removal or replacement the object no longer
    // holds the children that went away, and observeChildrenChange needs them to stop following
    // them. The shown keys need no old value, as their handler reads the object afresh.
    object.addObserver(*this, m_childrenKeyPath, qv::KeyValueObservingOption::Old, &ObservationContext);
}

void QVStackViewController::stopObservingObject(qv::Object& object)
{
    if (objectIsContainer(object))
        stopObservingChildObjects(childrenOfObject(object));
    for (const QString& key : observedKeys())
        object.removeObserver(*this, key, &ObservationContext);
    object.removeObserver(*this, m_childrenKeyPath, &ObservationContext);
}

void QVStackViewController::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    // The context is compared by address, so its value of 0 plays no part. Anything registered
    // under another context, or arriving without an object, belongs to the base class.
    if (context != &ObservationContext || !object) {
        QXViewController::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    if (observedKeys().contains(keyPath))
        observeShownKeyChange(*object, keyPath);
    else if (keyPath == m_childrenKeyPath)
        observeChildrenChange(*object, change);
    else
        QXViewController::observeValueForKeyPath(keyPath, object, change, context);
}

void QVStackViewController::observeShownKeyChange(qv::Object& object, const QString& key)
{
    // The represented container is the board itself and not a card on it, so its title goes to the
    // controller and its other shown keys change nothing here. A represented object that is no
    // container is handled below like a card.
    if (&object == representedObject().objectPointer() && objectIsContainer(object)) {
        if (key == QLatin1String("title"))
            setTitle(displayTitle());
        return;
    }
    if (!m_stackView)
        return;
    // A change typed in an editor outside the board wins over the board's own edit of that stack.
    QWidget* focus = QApplication::focusWidget();
    // The edit view is a child of the board, so typing in it counts as focus inside and keeps the
    // edit. The edit also stays when no widget has the focus.
    if (m_stackView->isEditingStack(object) && focus && focus != m_stackView && !m_stackView->isAncestorOf(focus))
        m_stackView->discardEditing();
    m_stackView->updateStack(object);
}

// The board edits one stack at a time, so the search ends at the first match.
void QVStackViewController::discardEditingOfAny(const qv::ValueArray& objects)
{
    if (!m_stackView)
        return;
    for (const qv::Value& value : objects) {
        if (qv::Object* object = value.objectPointer(); object && m_stackView->isEditingStack(*object)) {
            m_stackView->discardEditing();
            return;
        }
    }
}

// Sorts the change into children that left and children that came, then handles the two groups in
// that order.
void QVStackViewController::observeChildrenChange(qv::Object& object, const qv::KeyValueChange& change)
{
    qv::ValueArray oldChildren;
    qv::ValueArray newChildren;
    // The change's indexes are positions in the list as it is now. Inserting X at index 1 of A, B,
    // C gives A, X, B, C, and the lookup at 1 returns X. An index past the end of the current list
    // is skipped.
    auto currentAt = [&](const std::optional<qv::IndexSet>& indexes) {
        const qv::ValueArray children = childrenOfObject(object);
        qv::ValueArray result;
        if (indexes)
            indexes->forEachIndex([&](qint64 index) {
                if (index < children.size())
                    result.append(children[index]);
            });
        return result;
    };
    const qv::ValueArray old = change.oldValue ? change.oldValue->toArray() : qv::ValueArray();
    switch (change.kind) {
    case qv::KeyValueChangeKind::Setting:
        oldChildren = old;
        newChildren = childrenOfObject(object);
        break;
    case qv::KeyValueChangeKind::Insertion:
        newChildren = currentAt(change.indexes);
        break;
    case qv::KeyValueChangeKind::Removal:
        oldChildren = old;
        break;
    case qv::KeyValueChangeKind::Replacement:
        oldChildren = old;
        newChildren = currentAt(change.indexes);
        break;
    }
    // Leaving children go first. After a Setting change a child can be in both lists: it is
    // unregistered here and registered again below. In the other order it would be skipped as
    // already followed and then dropped, and its changes would no longer reach the board.
    if (!oldChildren.isEmpty()) {
        discardEditingOfAny(oldChildren);
        stopObservingChildObjects(oldChildren);
    }
    if (!newChildren.isEmpty())
        startObservingChildObjects(newChildren);
    processEditing();
}

void QVStackViewController::takeThemeBackground()
{
    if (!m_stackView)
        return;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_stackView->setShouldUseBackgroundImage(theme.storyboardBackgoundShouldUseImage());
    m_stackView->setBackgroundImagePath(theme.storyboardBackgoundImagePath());
    m_stackView->setBackgroundColor(theme.storyboardBackgoundColor());
}

void QVStackViewController::themeDidChange(const qv::Notification& notification)
{
    if (!m_stackView)
        return;
    // What was typed is written to the object before the edit view goes away. This comes before
    // the key is looked at, so a theme change of any key ends a running edit.
    if (m_stackView->isEditing()) {
        m_stackView->commitEditing();
        m_stackView->discardEditing();
    }
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    static const QStringList cardKeys { QXThemeIndexCardTitleFontKey, QXThemeIndexCardSummaryFontKey, QXThemeImageTitleKey,
        QXThemeImageTitleFontKey, QXThemeImageTitleColorKey, QXThemeIndexCardTitleColorKey, QXThemeIndexCardSummaryColorKey };
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    if (cardKeys.contains(key)) {
        m_stackView->updateAllStacks();
    } else if (key == QXThemeStoryboardBackgroundShouldUseImageKey) {
        m_stackView->setShouldUseBackgroundImage(theme.storyboardBackgoundShouldUseImage());
    } else if (key == QXThemeStoryboardBackgroundImagePathKey) {
        m_stackView->setBackgroundImagePath(theme.storyboardBackgoundImagePath());
    } else if (key == QXThemeStoryboardBackgroundColorKey) {
        m_stackView->setBackgroundColor(theme.storyboardBackgoundColor());
    } else if (key == QXThemeDarkModeKey) {
        // Dark mode changes the background colour and the cards, but the image settings are left
        // as they are; only the all-keys change takes those again.
        m_stackView->setBackgroundColor(theme.storyboardBackgoundColor());
        m_stackView->updateAllStacks();
    } else if (key == QXThemeAllKeysChangedKey) {
        takeThemeBackground();
        m_stackView->updateAllStacks();
    } else {
        // A key the board does not draw with leaves without the repaint below.
        return;
    }
    m_stackView->update();
}
