/*
 * Shows a list of names as editable rows, which are the dialog's only store of them:
 * setStatusStrings fills the rows and statusStrings reads them back. OK and Cancel just close the
 * dialog with their result code and leave the rows alone, so the caller has to look at the code
 * before it uses the names.
 */
#include "QuorvelApp/editors/outlineeditor/QXStatusListController.h"

#include "platform/foundation/LocalizedString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QXStatusListController::QXStatusListController(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
    , m_add(new QPushButton(QStringLiteral("+"), this))
    , m_remove(new QPushButton(QString(QChar(0x2212)), this))
    , m_ok(new QPushButton(qv::localizedString(QStringLiteral("OK")), this))
{
    setObjectName(QStringLiteral("QXStatusListController"));
    setWindowTitle(qv::localizedString(QStringLiteral("Status List")));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_add->setObjectName(QStringLiteral("addStatus"));
    m_remove->setObjectName(QStringLiteral("removeStatus"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(qv::localizedString(QStringLiteral("Cancel")), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("Statuses offered for the items of the outline:")), this));
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    resize(320, 300);

    connect(m_add, &QPushButton::clicked, this, [this] { addRow(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelectedRows(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void QXStatusListController::setStatusStrings(const QStringList& strings)
{
    m_list->clear();
    for (const QString& name : strings) {
        auto* row = new QListWidgetItem(name, m_list);
        // List items are not editable by default, so the edit triggers would do nothing without
        // this flag.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

QStringList QXStatusListController::statusStrings() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i) {
        const QString name = m_list->item(i)->text();
        // Only a wholly empty text is left out; a name of spaces or a repeated name stays. Rows
        // \"Draft\", \"\" and \"Done\" give \"Draft\" and \"Done\".
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void QXStatusListController::addRow()
{
    // Creating the item with the list as parent appends it and gives the list its ownership.
    auto* row = new QListWidgetItem(QString(), m_list);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(row);
    m_list->editItem(row);
}

void QXStatusListController::removeSelectedRows()
{
    // Deleting an item also takes it out of its list. selectedItems returns a separate list of
    // pointers, so the deletions do not disturb the loop.
    qDeleteAll(m_list->selectedItems());
}
