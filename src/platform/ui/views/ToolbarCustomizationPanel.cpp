/*
 * Shows a toolbar's allowed items and its present items in two lists and lets buttons, double
 * clicks and a pop-up change them. The toolbar itself holds the state: each edit goes to it first,
 * then reload() rebuilds both lists from its identifiers, so the lists are never edited directly.
 * The rows carry identifiers, and the row number in the right-hand list is handed to the toolbar
 * as the item's index. A change of selection in either list ends in updateButtons(), which decides
 * what can be pressed.
 */
#include "platform/ui/views/ToolbarCustomizationPanel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// The identifier is kept beside the row's text because the text is a label for reading, not a key
// the toolbar understands.
constexpr int identifierRole = Qt::UserRole;
constexpr QSize iconSize(24, 24);

// Builds a row from a temporary palette item. That item is destroyed on return, so the row takes
// its own copies of icon, label and identifier. The caller owns the row until a list takes it;
// null means the toolbar made no item for the identifier.
QListWidgetItem* listItemFor(Toolbar& toolbar, const QString& identifier)
{
    std::unique_ptr<ToolbarItem> item = toolbar.paletteItemForItemIdentifier(identifier);
    if (!item)
        return nullptr;
    // Items without an icon (spaces, separators) get an empty one, so that every label lines up.
    QIcon icon = item->icon();
    if (icon.isNull()) {
        QPixmap blank(iconSize);
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    // An item without a label shows its identifier, so that no row is blank.
    auto* row = new QListWidgetItem(icon, item->label().isEmpty() ? identifier : item->label());
    row->setData(identifierRole, identifier);
    return row;
}

} // namespace

ToolbarCustomizationPanel::ToolbarCustomizationPanel(Toolbar& toolbar)
    : m_toolbar(toolbar)
    , m_available(new QListWidget)
    , m_current(new QListWidget)
    , m_add(new QPushButton(localizedString("Add")))
    , m_remove(new QPushButton(localizedString("Remove")))
    , m_up(new QPushButton(localizedString("Move Up")))
    , m_down(new QPushButton(localizedString("Move Down")))
    , m_defaults(new QPushButton(localizedString("Restore Defaults")))
    , m_show(new QComboBox)
    , m_done(new QPushButton(localizedString("Done")))
{
    setWindowTitle(localizedString("Customize Toolbar"));
    m_available->setObjectName(QStringLiteral("available"));
    m_current->setObjectName(QStringLiteral("toolbarItems"));
    for (QListWidget* list : { m_available, m_current }) {
        list->setIconSize(iconSize);
        // Lets Qt measure one row and use its size for the others.
        list->setUniformItemSizes(true);
    }

    auto* columns = new QGridLayout;
    columns->addWidget(new QLabel(localizedString("Available items:")), 0, 0);
    columns->addWidget(new QLabel(localizedString("Toolbar items:")), 0, 2);
    columns->addWidget(m_available, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addSpacing(12);
    middle->addWidget(m_up);
    middle->addWidget(m_down);
    middle->addStretch();
    columns->addLayout(middle, 1, 1);
    columns->addWidget(m_current, 1, 2);

    m_show->addItem(localizedString("Icon and Text"), int(ToolbarDisplayMode::IconAndLabel));
    m_show->addItem(localizedString("Icon Only"), int(ToolbarDisplayMode::IconOnly));
    m_show->addItem(localizedString("Text Only"), int(ToolbarDisplayMode::LabelOnly));
    // The pop-up has no entry for Default, and findData would answer -1 for it and leave the
    // pop-up empty, so Default is shown as Icon and Text.
    const ToolbarDisplayMode mode = toolbar.displayMode() == ToolbarDisplayMode::Default ? ToolbarDisplayMode::IconAndLabel : toolbar.displayMode();
    m_show->setCurrentIndex(m_show->findData(int(mode)));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(localizedString("Show:")));
    bottom->addWidget(m_show);
    bottom->addSpacing(12);
    bottom->addWidget(m_defaults);
    bottom->addStretch();
    bottom->addWidget(m_done);
    m_done->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    resize(560, 360);

    // The signals are connected after the pop-up got its first value; otherwise opening the panel
    // would already write a display mode to the toolbar, turning Default into an explicit choice.
    connect(m_add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(m_current, &QListWidget::itemDoubleClicked, this, [this] { removeSelected(); });
    connect(m_available, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(m_current, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        m_toolbar.setItemIdentifiers(m_toolbar.defaultItemIdentifiers());
        reload();
    });
    connect(m_show, &QComboBox::currentIndexChanged, this, [this] {
        m_toolbar.setDisplayMode(ToolbarDisplayMode(m_show->currentData().toInt()));
    });
    connect(m_done, &QPushButton::clicked, this, [this] { endSheet(this, ModalResponseOK); });
    reload();
}

// Rebuilds both lists from the toolbar and keeps the selection by row number, not by item. Callers
// that want the selection to follow an item set the row again afterwards.
void ToolbarCustomizationPanel::reload()
{
    // Read before clear(), which resets the current row to -1.
    const int availableRow = m_available->currentRow();
    const int currentRow = m_current->currentRow();
    m_available->clear();
    m_current->clear();
    const QStringList shown = m_toolbar.itemIdentifiers();
    for (const QString& identifier : m_toolbar.allowedItemIdentifiers()) {
        // An item already in the toolbar is no longer offered, except the standard ones, which
        // stay in the list and can be added repeatedly.
        if (shown.contains(identifier) && !Toolbar::isStandardItemIdentifier(identifier))
            continue;
        if (QListWidgetItem* row = listItemFor(m_toolbar, identifier))
            m_available->addItem(row);
    }
    for (const QString& identifier : shown) {
        if (QListWidgetItem* row = listItemFor(m_toolbar, identifier))
            m_current->addItem(row);
    }
    // Removing the last of five rows leaves row 4 remembered and four rows, so min(4, 3) selects
    // the new last row. An empty list, or no earlier selection, gives -1, which selects nothing.
    m_available->setCurrentRow(std::min(availableRow, m_available->count() - 1));
    m_current->setCurrentRow(std::min(currentRow, m_current->count() - 1));
    updateButtons();
}

// With three rows, row 0 can only move down and row 2 only up, since 2 < 3 - 1 is false. With
// nothing selected the row is -1 and Remove and both move buttons are off.
void ToolbarCustomizationPanel::updateButtons()
{
    const int row = m_current->currentRow();
    m_add->setEnabled(m_available->currentItem() != nullptr);
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_current->count() - 1);
}

void ToolbarCustomizationPanel::addSelected()
{
    QListWidgetItem* row = m_available->currentItem();
    if (!row)
        return;
    // After the selected toolbar item, else at the end.
    const int at = m_current->currentRow() >= 0 ? m_current->currentRow() + 1 : m_current->count();
    // The identifier is read before reload(), which deletes the row it comes from. If the toolbar
    // refuses the item, lists and selection stay as they are.
    if (m_toolbar.insertItemWithItemIdentifier(row->data(identifierRole).toString(), at)) {
        reload();
        // Selects the new item, so that adding several in turn places them one after another
        // instead of in reverse.
        m_current->setCurrentRow(at);
    }
}

void ToolbarCustomizationPanel::removeSelected()
{
    const int row = m_current->currentRow();
    if (row < 0)
        return;
    m_toolbar.removeItemAtIndex(row);
    reload();
}

void ToolbarCustomizationPanel::moveSelected(int by)
{
    const int row = m_current->currentRow();
    const int to = row + by;
    // The test of row is needed besides the range of the target: with no selection and a step of
    // 1, the target is -1 + 1 = 0, which looks valid.
    if (row < 0 || to < 0 || to >= m_current->count())
        return;
    m_toolbar.moveItem(row, to);
    reload();
    // reload() restores the old row number, where the neighbour now stands; this keeps the moved
    // item selected for the next press.
    m_current->setCurrentRow(to);
}

} // namespace qv
