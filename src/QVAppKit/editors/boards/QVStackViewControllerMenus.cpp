// The board's context menu and commands: rename, delete, colour labels, zoom and columns, with their
// validation.

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewController.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVWPColorExtensions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QPixmap>

namespace {

// Builds the board's context menu and carries out its commands. Each menu item carries an action
// name and a tag; the handler registered under that name in addActions reads the tag where it
// needs a number, and validateMenuItem uses the same name to enable or check the item. A name
// therefore has to agree in all the places that use it. buildMenu needs the board to exist and
// must run before updateColorMenu, which puts colour dots on the items it made.
struct LabelItem {
    const char* title;
    qint64 tag;
};

// "None" names no colour; its tag 0 passes none.
constexpr LabelItem LabelItems[] = { { "None", 0 }, { "Red", 1 }, { "Orange", 2 }, { "Yellow", 3 }, { "Green", 4 },
    { "Blue", 5 }, { "Purple", 6 }, { "Gray", 7 } };

// Zero is left out because a column count of 0 means fitting to the width, which has a menu item
// of its own.
constexpr int ColumnChoices[] = { 1, 2, 3, 4, 5, 6 };

// Searches by tag rather than title, since titles are localized. Null means that no label submenu
// has been built.
qv::Menu* colorMenuOf(const qv::Menu& menu)
{
    // Menus carry no meta-object of their own: found as QMenus, told apart by their tag.
    for (QMenu* submenu : menu.findChildren<QMenu*>())
        if (auto* labels = dynamic_cast<qv::Menu*>(submenu); labels && labels->tag() == QVStackViewController::ColorMenuTag)
            return labels;
    return nullptr;
}

} // namespace

void QVStackViewController::buildMenu()
{
    // The board is the menu's parent and so owns it; m_menu becomes null when the board is
    // destroyed.
    m_menu = new qv::Menu(QString(), m_stackView);
    // Targets this controller, so the action name is looked up among the handlers from addActions.
    // Items that need no number keep tag 0.
    auto add = [&](qv::Menu& menu, const QString& title, const QString& action, qint64 tag = 0) {
        qv::MenuItem* item = menu.addItem(qv::localizedString(title), action);
        item->setTarget(this);
        item->setTag(tag);
        return item;
    };
    add(*m_menu, QStringLiteral("Rename"), QStringLiteral("rename"));
    add(*m_menu, QStringLiteral("Delete"), QStringLiteral("remove"));
    m_menu->addSeparatorItem();
    auto* labels = new qv::Menu(qv::localizedString(QStringLiteral("Label")), m_menu);
    // The mark by which colorMenuOf finds this submenu again.
    labels->setTag(ColorMenuTag);
    for (const LabelItem& label : LabelItems)
        add(*labels, QString::fromLatin1(label.title), QStringLiteral("setColor"), label.tag);
    m_menu->addSubmenu(labels);
    m_menu->addSeparatorItem();
    add(*m_menu, QStringLiteral("Zoom In"), QStringLiteral("zoomIn"));
    add(*m_menu, QStringLiteral("Zoom Out"), QStringLiteral("zoomOut"));
    add(*m_menu, QStringLiteral("Actual Size"), QStringLiteral("zoomActualSize"));
    add(*m_menu, QStringLiteral("Zoom to Fit Width"), QStringLiteral("zoomFitWidth"));
    add(*m_menu, QStringLiteral("Zoom to Fit Page"), QStringLiteral("zoomFitPage"));
    add(*m_menu, QStringLiteral("Navigation Guide"), QStringLiteral("toggleNavigationGuide"));
    m_menu->addSeparatorItem();
    auto* columns = new qv::Menu(qv::localizedString(QStringLiteral("Columns")), m_menu);
    add(*columns, QStringLiteral("Fit to Width"), QStringLiteral("specifyFitLayoutToWidth"));
    // The count serves as both title and tag: the item "3" carries tag 3, which its handler passes
    // to specifyNumberOfColumns.
    for (int count : ColumnChoices)
        add(*columns, QString::number(count), QStringLiteral("specifyNumberOfColumnsInLayout"), count);
    m_menu->addSubmenu(columns);

    // With this policy Qt emits customContextMenuRequested instead of handling the event in the
    // widget, and the connection below opens the menu at that position.
    m_stackView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_stackView, &QWidget::customContextMenuRequested, m_stackView,
        [this](const QPoint& position) { m_menu->popUpContextMenu(m_stackView, position); });
}

void QVStackViewController::addActions()
{
    // A sender that is not a menu item counts as tag 0, which means no colour for setColor and fit
    // to width for the columns.
    auto tagOf = [](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        return item ? item->tag() : 0;
    };
    addActionHandler(QStringLiteral("rename"), [this](QObject*) { rename(); });
    // The context menu's Delete and Edit ▸ Delete.
    for (const QString& action : { QStringLiteral("remove"), QStringLiteral("delete") }) {
        // Both names end in the virtual stackViewDoDelete. This class's version returns false and
        // deletes nothing, so the actual removal is up to a subclass's override.
        addActionHandler(action, [this](QObject*) {
            if (m_stackView)
                stackViewDoDelete(*m_stackView);
        });
    }
    addActionHandler(QStringLiteral("selectAll"), [this](QObject*) {
        if (m_stackView)
            m_stackView->selectAll();
    });
    addActionHandler(QStringLiteral("setColor"), [this, tagOf](QObject* sender) { setColorForTag(tagOf(sender)); });
    addActionHandler(QStringLiteral("zoomIn"), [this](QObject*) { m_stackView->zoomIn(); });
    addActionHandler(QStringLiteral("zoomOut"), [this](QObject*) { m_stackView->zoomOut(); });
    addActionHandler(QStringLiteral("zoomActualSize"), [this](QObject*) { m_stackView->zoomActualSize(); });
    addActionHandler(QStringLiteral("zoomFitWidth"), [this](QObject*) { m_stackView->zoomFitWidth(); });
    addActionHandler(QStringLiteral("zoomFitPage"), [this](QObject*) { m_stackView->zoomFitPage(); });
    addActionHandler(QStringLiteral("toggleNavigationGuide"), [this](QObject*) { m_stackView->toggleNavigationGuide(); });
    addActionHandler(QStringLiteral("specifyFitLayoutToWidth"), [this](QObject*) { specifyNumberOfColumns(0); });
    // A negative tag is raised to 0 before the cast, since -1 as an unsigned number would ask for
    // an enormous column count.
    addActionHandler(QStringLiteral("specifyNumberOfColumnsInLayout"),
        [this, tagOf](QObject* sender) { specifyNumberOfColumns(static_cast<quint64>(std::max<qint64>(0, tagOf(sender)))); });
}

QColor QVStackViewController::colorForTag(qint64 tag)
{
    // Colours given to objects come from the current theme, whereas the dots in the menu come from
    // QXTheme::systemColorForTag.
    return QXThemeRegistry::currentTheme().themeColorForTag(tag);
}

void QVStackViewController::updateColorMenu()
{
    qv::Menu* labels = m_menu ? colorMenuOf(*m_menu) : nullptr;
    if (!labels)
        return;
    for (qv::MenuItem* item : labels->items()) {
        const QColor color = QXTheme::systemColorForTag(item->tag());
        // An invalid colour gives an empty icon, which also removes a dot set earlier. The method
        // can thus be run again on the same menu.
        item->setIcon(color.isValid() ? QIcon(QPixmap::fromImage(QVWPExtensions::circleImageOfDiameter(*qv::Color::colorWithQColor(color), 14)))
                                      : QIcon());
    }
}

bool QVStackViewController::canRemove() const
{
    return m_stackView && !m_stackView->selectionIndexes().isEmpty();
}

void QVStackViewController::rename()
{
    // With several stacks selected only the last is opened. A non-null object implies that the
    // board exists, so it needs no check of its own.
    if (qv::Object* object = selectedObjectPointer())
        m_stackView->editStack(*object);
}

void QVStackViewController::setColorForTag(qint64 tag)
{
    if (!m_stackView)
        return;
    // The colour is looked up once and applied to every selected object. Tag 0 hands on no colour,
    // which is how "None" takes a label away.
    const QColor color = colorForTag(tag);
    for (qv::Object* object : m_stackView->selectedObjects())
        makeObjectSetColor(*object, color);
}

void QVStackViewController::specifyNumberOfColumns(quint64 columns)
{
    if (m_stackView)
        m_stackView->setNumberOfColumns(columns);
}

// Besides answering whether the item is enabled, this sets the check mark of the guide and column
// items. Actions not named here go to the base class.
bool QVStackViewController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QLatin1String("rename") || action == QLatin1String("remove") || action == QLatin1String("delete"))
        return canRemove();
    if (action == QLatin1String("selectAll"))
        return m_stackView && !m_stackView->stackViewItems().empty();
    // Zooming in stops at actual size and zooming out at a tenth of it. At 0.5 both are enabled,
    // at 1.0 only Zoom Out.
    if (action == QLatin1String("zoomIn"))
        return m_scaleFactor < 1.0;
    if (action == QLatin1String("zoomOut"))
        return m_scaleFactor > 0.1;
    if (action == QLatin1String("setColor"))
        return selectedObjectPointer() != nullptr;
    if (action == QLatin1String("toggleNavigationGuide")) {
        // Checked while the overview shows the guide.
        const bool shown = m_stackView && !m_stackView->navigationGuide().isEmpty();
        item.setState(shown ? qv::ControlState::On : qv::ControlState::Off);
        return m_stackView != nullptr;
    }
    if (action == QLatin1String("specifyFitLayoutToWidth")) {
        item.setState(m_stackView && m_stackView->numberOfColumns() == 0 ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
    if (action == QLatin1String("specifyNumberOfColumnsInLayout")) {
        // With three columns only the item tagged 3 is checked. With 0 none of the numbers match,
        // and Fit to Width carries the mark instead.
        const bool current = m_stackView && m_stackView->numberOfColumns() == static_cast<quint64>(item.tag());
        item.setState(current ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
    return QXViewController::validateMenuItem(item);
}
