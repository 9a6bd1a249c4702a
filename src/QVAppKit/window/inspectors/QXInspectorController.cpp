/*
 * Runs the type strip and the container below it as one small state machine over a chosen type, a
 * weakly held provider and the inspector now shown. Every switch of provider goes through
 * setCurrentProvider(), and a button click or menu action through showType(); both ask
 * inspectorForType() for a controller and hand it to showInspector(), which tells the provider and
 * swaps the views. Inspector views are only lent to the container: they are taken out again before
 * another goes in and before the panel is deleted. The view must be loaded before the container is
 * touched, so the entry points call view() first.
 */
#include "QVAppKit/window/inspectors/QXInspectorController.h"

#include "QVAppKit/window/inspectors/QXDeleteViewQuietly.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// One row per button. The icon is kept as a function of a colour, not as a finished QIcon, so that
// updateAppearance() can draw it again in the colours of the current theme.
struct TypeInfo {
    quint64 type;
    const char* toolTip;
    const char* objectName;
    QIcon (*icon)(const QColor&);
};

// The row order is the order of the buttons in the strip, and a row's index is also its button's
// index in m_buttons. A new row therefore needs a larger m_buttons and a higher bound in each loop
// that counts to 3.
const TypeInfo typeTable[3] = {
    { QXFileInspectorType, "File Info Inspector", "fileButton", &QXUITheme::imageOfFileInfoWithNavIconColor },
    { QXFormatInspectorType, "Format Inspector", "formatButton", &QXUITheme::imageOfFormattingWithNavIconColor },
    { QXCommentInspectorType, "Comment Inspector", "commentButton", &QXUITheme::imageOfCommentWithNavIconColor },
};

// Gives -1 for a type without a row; callers must test for it before indexing m_buttons.
int indexOfType(quint64 type)
{
    for (int index = 0; index < 3; ++index) {
        if (typeTable[index].type == type)
            return index;
    }
    return -1;
}

// The panel, which says when it moves or is resized: a collapsed column is moved out of its window's
// sight, and opening it brings the panel back.
class InspectorPanelView final : public QWidget {
public:
    explicit InspectorPanelView(std::function<void()> moved)
        : m_moved(std::move(moved)) { }

protected:
    // The base class handles the event first, so the callback already sees the panel in its new
    // place.
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        m_moved();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_moved();
    }

private:
    std::function<void()> m_moved;
};

} // namespace

QXInspectorController::QXInspectorController()
{
    const qv::Value stored = qv::UserDefaults::standardUserDefaults().objectForKey(QXInspectorTypeDefaultsKey);
    // Only a number from 0 to 4 is taken: a stored 4 is kept, while 5, -1 or a string gives
    // Format. The result is written back at once by setCurrentInspectorType(), so a bad stored
    // value is replaced here.
    const bool usable = stored.isNumber() && stored.toInteger() >= 0 && stored.toInteger() < 5;
    setCurrentInspectorType(usable ? quint64(stored.toInteger()) : QXFormatInspectorType);

    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    center.addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) { themeDidChange(notice); });
    addActionHandler(QStringLiteral("showFileInspector"), [this](QObject*) { showFileInspector(); });
    addActionHandler(QStringLiteral("showFormatInspector"), [this](QObject*) { showFormatInspector(); });
    addActionHandler(QStringLiteral("showCommentInspector"), [this](QObject*) { showCommentInspector(); });
}

QXInspectorController::~QXInspectorController()
{
    // The observer's lambda holds a bare `this`, so it has to go before anything else is torn
    // down.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The shown inspector's view goes with its owner, not with the panel's.
    if (m_currentInspector && m_currentInspector->isViewLoaded() && m_container)
        clearContainer();
    QXDeleteViewQuietly(*this);
}

void QXInspectorController::loadView()
{
    // The format inspector builds its controls once it is in sight.
    auto* panel = new InspectorPanelView([weakSelf = qv::WeakPtr<QXInspectorController>(this)] {
        // The panel's callback holds the controller weakly, and the format inspector may not have
        // been made yet, so both are tested on every move and resize.
        QXInspectorController* self = weakSelf.get();
        if (self && self->m_textFormatInspector)
            self->m_textFormatInspector->buildControlsOnceInSight();
    });
    panel->setObjectName(QStringLiteral("inspectorPanel"));
    panel->setProperty(QVKeepsHeaderFooterEditingProperty, true);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QXThemedBackgroundView;
    m_header->setObjectName(QStringLiteral("inspectorHeader"));
    m_header->setBorderMask(QXBorderBottom);
    m_header->setFixedHeight(30);
    auto* buttons = new QHBoxLayout(m_header);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addStretch();
    for (int index = 0; index < 3; ++index) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(typeTable[index].objectName));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(18, 18));
        const quint64 type = typeTable[index].type;
        // The button is the connection's context object, so the connection ends with it. The type
        // is copied into the lambda because the loop's variables are gone by the time of a click.
        QObject::connect(button, &QToolButton::clicked, button, [this, type] { showType(type); });
        buttons->addWidget(button);
        m_buttons[index] = button;
    }
    buttons->addStretch();
    column->addWidget(m_header);

    m_container = new QXThemedBackgroundView;
    m_container->setObjectName(QStringLiteral("inspectorContainer"));
    m_container->setBorderMask(0);
    m_container->setEmptyViewText(qv::localizedString(QStringLiteral("No selection")));
    auto* content = new QVBoxLayout(m_container);
    content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_container, 1);
    // The panel is set before the calls below because updateAppearance() reads the palette through
    // view().
    setView(panel);

    updateAppearance();
    setCurrentInspectorType(m_currentInspectorType); // the buttons' states
    // There is no provider yet, so an empty mask hides all three buttons until
    // setCurrentProvider() offers some.
    offerTypes(0);
}

// Makes the checkable buttons behave as an exclusive group: a click toggles just the clicked
// button, then this sets all three, so clicking the checked one leaves it checked. setChecked()
// does not emit clicked(), so showType() is not entered again. Before the view is loaded the
// buttons are null and only the field and the user default change.
void QXInspectorController::setCurrentInspectorType(quint64 type)
{
    m_currentInspectorType = type;
    qv::UserDefaults::standardUserDefaults().setInteger(qint64(type), QXInspectorTypeDefaultsKey);
    for (int index = 0; index < 3; ++index) {
        if (m_buttons[index])
            m_buttons[index]->setChecked(typeTable[index].type == type);
    }
}

QToolButton* QXInspectorController::buttonForType(quint64 type) const
{
    const int index = indexOfType(type);
    return index < 0 ? nullptr : m_buttons[index].data();
}

// The reference holds only until setTextFormatInspector() replaces the inspector, as a theme
// change does; fetch it again rather than keeping it.
QXTextFormatInspector& QXInspectorController::textFormatInspector()
{
    if (!m_textFormatInspector)
        m_textFormatInspector = qv::make<QXTextFormatInspector>();
    return *m_textFormatInspector;
}

void QXInspectorController::setTextFormatInspector(qv::RefPtr<QXTextFormatInspector> inspector)
{
    m_textFormatInspector = std::move(inspector);
}

// `types` is a bit mask. With File and Format set, for example, the Comment button is hidden and
// the other two are shown.
void QXInspectorController::offerTypes(quint64 types)
{
    for (int index = 0; index < 3; ++index) {
        if (m_buttons[index])
            m_buttons[index]->setVisible(types & typeTable[index].type);
    }
}

void QXInspectorController::didShowController(qv::Object* candidate)
{
    // Showing the current provider again changes nothing. A controller that is no provider is
    // never stored in m_provider, so it passes this test each time.
    if (!candidate || candidate == m_provider.object())
        return;
    view();
    if (QXWindowOfView(QXContentViewOfController(candidate)) != QXWindowOfView(view()))
        return; // a pane of another window
    setCurrentProvider(candidate);
}

void QXInspectorController::didShowNothing()
{
    setCurrentProvider(nullptr);
    // The shared format inspector may still point at the text last shown; nothing may edit it from here.
    if (m_textFormatInspector) {
        m_textFormatInspector->setTextView(nullptr);
        m_textFormatInspector->setMasterPage(nullptr);
    }
}

// The outgoing provider is told while m_provider still points at it. The flag then keeps
// showInspector() from sending willHideInspector() a second time, which would reach the new
// provider with the old one's inspector.
void QXInspectorController::setCurrentProvider(qv::Object* candidate)
{
    view();
    m_isChangingInspectorProvider = true;
    if (QXInspectorProvider* provider = m_provider.get())
        provider->willHideInspector(m_currentInspector.get());
    auto* provider = dynamic_cast<QXInspectorProvider*>(candidate);
    const quint64 types = provider ? provider->supportedInspectorTypes() : (QXFileInspectorType | QXFormatInspectorType);
    offerTypes(types);
    // Falling back to Format also overwrites the saved type, so the earlier choice does not return
    // when a later provider supports it.
    if (!(types & m_currentInspectorType))
        setCurrentInspectorType(QXFormatInspectorType);
    if (provider) {
        // Must come before inspectorForType(), which asks whatever m_provider holds.
        m_provider.set(candidate, provider);
        showInspector(inspectorForType(m_currentInspectorType));
    } else {
        m_provider.set(nullptr, nullptr);
        m_currentInspector = nullptr;
        clearContainer();
        m_container->setEmptyViewText(qv::localizedString(QStringLiteral("No selection")));
    }
    m_isChangingInspectorProvider = false;
}

qv::ViewController* QXInspectorController::inspectorForType(quint64 type)
{
    QXInspectorProvider* provider = m_provider.get();
    if (!provider)
        return nullptr;
    if (type == QXFormatInspectorType)
        return provider->formatInspectorForController(*this);
    if (type == QXFileInspectorType)
        return provider->fileInspectorForController(*this);
    return provider->inspectorForType(*this, type);
}

// Detaches the views without deleting them, since each belongs to its inspector. Only direct
// children are taken, so an inspector's own widgets stay together inside its view.
void QXInspectorController::clearContainer()
{
    for (QWidget* child : m_container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        m_container->layout()->removeWidget(child);
        child->hide();
        child->setParent(nullptr);
    }
    m_container->update();
}

void QXInspectorController::placeInspectorView(QWidget* inspectorView)
{
    clearContainer();
    inspectorView->setParent(m_container);
    m_container->layout()->addWidget(inspectorView);
    // Needed because setParent() leaves a widget hidden, and clearContainer() hid this view if it
    // was shown before.
    inspectorView->show();
}

void QXInspectorController::showInspector(qv::ViewController* inspector)
{
    view();
    if (!inspector) {
        m_container->setEmptyViewText(qv::localizedString(m_currentInspectorType == QXFormatInspectorType ? QStringLiteral("No Format Inspector") : QStringLiteral("No File Inspector")));
        m_currentInspector = nullptr;
        clearContainer();
        return;
    }
    QXInspectorProvider* provider = m_provider.get();
    if (provider && !m_isChangingInspectorProvider)
        provider->willHideInspector(m_currentInspector.get());
    if (provider)
        provider->willShowInspector(*inspector);
    // A view already in the container stays where it is, so choosing the same type again causes no
    // new layout, though the provider still gets its hide and show calls.
    if (inspector->view()->parentWidget() != m_container)
        placeInspectorView(inspector->view());
    // Assigned last: the previous inspector is held until its view has been taken out of the
    // container.
    m_currentInspector = qv::RefPtr<qv::ViewController>(inspector);
}

// The type is saved even when there is no provider; the next provider that supports it opens with
// it.
void QXInspectorController::showType(quint64 type)
{
    setCurrentInspectorType(type);
    if (!m_provider.get())
        return;
    showInspector(inspectorForType(type));
}

void QXInspectorController::updateAppearance()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_darkMode = theme.darkMode();
    // Without a loaded view there are no widgets to colour, and only m_darkMode is brought up to
    // date.
    if (!m_header)
        return;
    m_header->setBackgroundColor(theme.inspectorPaneHeaderBackgroundColor());
    const QColor accent = view()->palette().color(QPalette::Active, QPalette::Highlight);
    // The icons are drawn in the header's button colour (the navigation buttons' grey, white on a dark
    // theme), as a template image takes the colour of what it stands on.
    const QColor ink = theme.headerBarButtonColor();
    for (int index = 0; index < 3; ++index) {
        QIcon icon = typeTable[index].icon(ink);
        // The same picture in the highlight colour is added for the On state, so a checked button
        // changes colour without any further code.
        const QIcon alternate = typeTable[index].icon(accent);
        for (const QSize& size : alternate.availableSizes())
            icon.addPixmap(alternate.pixmap(size), QIcon::Normal, QIcon::On);
        // An icon may list no sizes although it can still be drawn; it is then rendered at 18 by
        // 18, the buttons' icon size.
        if (alternate.availableSizes().isEmpty())
            icon.addPixmap(alternate.pixmap(QSize(18, 18)), QIcon::Normal, QIcon::On);
        m_buttons[index]->setIcon(icon);
        m_buttons[index]->setToolTip(qv::localizedString(QString::fromLatin1(typeTable[index].toolTip)));
    }
    if (m_darkMode) {
        m_header->setBackgroundColor(Qt::transparent);
        m_container->setBackgroundColor(Qt::transparent);
    } else {
        m_container->setBackgroundColor(theme.inspectorPaneHeaderBackgroundColor());
    }
    view()->update();
}

// Theme changes under other keys are ignored, because rebuilding the inspectors is costly to
// whatever the user has open in them.
void QXInspectorController::themeDidChange(const qv::Notification& notice)
{
    const QString key = notice.userInfo.value(QXThemeChangedKeyKey).toString();
    if (key != QXThemeAllKeysChangedKey && key != QXThemeDarkModeKey && key != QXThemeTextEditorAppearanceKey)
        return;
    if (!isViewLoaded())
        return;
    updateAppearance();
    // Both shared inspectors are dropped before the provider is asked again, or it could hand back
    // the old ones. The one on show lives on through m_currentInspector until showInspector()
    // replaces it.
    setTextFileInspector(nullptr);
    setTextFormatInspector(nullptr);
    if (m_provider.get())
        showInspector(inspectorForType(m_currentInspectorType));
    view()->update();
}
