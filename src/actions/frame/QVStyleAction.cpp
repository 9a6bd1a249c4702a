/*
 * Keeps the style map, the style names on offer and the chosen style sheet in the action's
 * parameters and mirrors them in a pop-up and a table. A new sheet path leads through
 * `updateAvailableStyles` and `setAvailableStyles` to `reloadTable`, which rebuilds the rows;
 * edits in the table go the other way, straight into the parameters without a reload. The widgets
 * are made by the first call of `view`, and before that the setters change just the parameters and
 * flags. Host sheets are looked up at each use, so they follow whatever the controller holds at
 * that moment.
 */
#include "actions/frame/QVStyleAction.h"

#include "QVAppKit/editors/actions/QVActionController.h"
#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/ui/panels/SavePanel.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Stands in the menu's data where a path or alias would be; `useSelectedStylesheet` compares
// against it before it treats the string as a sheet.
const QString chooseItem = QStringLiteral("choose:");

} // namespace

QVStyleAction::QVStyleAction(qv::Ref<QVActionBundle> bundle, QString patternKey)
    : QVAction(std::move(bundle)), m_patternKey(std::move(patternKey)) { }

QVStyleAction::~QVStyleAction()
{
    delete m_view.data();
}

void QVStyleAction::setStyleMap(const qv::ValueArray& rows)
{
    parameters().insert(QStringLiteral("styleMap"), rows);
    reloadTable();
}

QStringList QVStyleAction::availableStyles() const
{
    QStringList styles;
    for (const qv::Value& name : parameters().value(QStringLiteral("availableStyles")).toArray())
        styles.append(name.toString());
    return styles;
}

void QVStyleAction::setAvailableStyles(const QStringList& styles)
{
    qv::ValueArray names;
    for (const QString& name : styles)
        names.append(name);
    parameters().insert(QStringLiteral("availableStyles"), names);
    reloadTable();
}

// An empty path removes the key instead of storing an empty string; the style names are then left
// as they were, because `stylesheetForPath` finds no sheet for it.
void QVStyleAction::setStylesheetPath(const QString& path)
{
    if (path.isEmpty())
        parameters().remove(QStringLiteral("stylesheetPath"));
    else
        parameters().insert(QStringLiteral("stylesheetPath"), path);
    updateAvailableStyles();
}

// These two keys go through their setters, as a plain store would leave the table and the style
// names out of date.
void QVStyleAction::setOption(const QString& key, const qv::Value& value)
{
    if (key == QLatin1String("stylesheetPath"))
        setStylesheetPath(value.toString());
    else if (key == QLatin1String("styleMap"))
        setStyleMap(value.toArray());
    else
        QVAction::setOption(key, value);
}

void QVStyleAction::setShowStylesheetChooser(bool show)
{
    m_showStylesheetChooser = show;
    // The pop-up's parent is the row that also holds the label, so both vanish together; before
    // the view exists the flag alone is kept and `view` applies it.
    if (m_stylesheetPopup)
        m_stylesheetPopup->parentWidget()->setVisible(show);
}

// Answers null when the controller is gone, is not a `QVActionController`, or holds no style sheet
// under the key.
qv::RefPtr<QVStylesheet> QVStyleAction::hostStylesheet(const QString& key) const
{
    const auto* controller = dynamic_cast<const QVActionController*>(m_workflowController.get());
    return controller ? qv::RefPtr<QVStylesheet>(controller->parameters().value(key).object<QVStylesheet>()) : nullptr;
}

qv::RefPtr<QVStylesheet> QVStyleAction::currentStylesheet() const
{
    return hostStylesheet(QStringLiteral("stylesheet"));
}

qv::RefPtr<QVStylesheet> QVStyleAction::targetStylesheet() const
{
    return hostStylesheet(QStringLiteral("targetStylesheet"));
}

qv::RefPtr<QVStylesheet> QVStyleAction::stylesheetForPath(const QString& path) const
{
    // The aliases are tested first, since they are names for the host's sheets and not paths to
    // open.
    if (path == CurrentStylesheetAlias)
        return currentStylesheet();
    if (path == TargetStylesheetAlias)
        return targetStylesheet();
    if (path.isEmpty())
        return nullptr;
    std::optional<QByteArray> data = QVConverterActions::readFileData(path, nullptr);
    if (!data)
        return nullptr;
    std::optional<QVImportedText> read = QVConverterActions::readText(QVConverterRegistry::shared(), QStringLiteral("public.rtf"), *data, nullptr);
    if (!read)
        return nullptr;
    // The attributes are wrapped in the shape of a text dictionary so that one lookup serves files
    // and action arguments alike.
    qv::RefPtr<QVStylesheet> sheet = stylesheetOfArguments({ { QStringLiteral("DocumentAttributes"), read->documentAttributes } });
    return sheet ? sheet : qv::RefPtr<QVStylesheet>(QVStylesheet::defaultStylesheet());
}

qv::RefPtr<QVStylesheet> QVStyleAction::stylesheetOfArguments(const qv::ValueDictionary& arguments)
{
    return qv::RefPtr<QVStylesheet>(arguments.value(QStringLiteral("DocumentAttributes")).toDictionary().value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
}

void QVStyleAction::updateAvailableStyles()
{
    qv::RefPtr<QVStylesheet> sheet = stylesheetForPath(stylesheetPath());
    // With no sheet to ask, the earlier list stays; an existing sheet without styles empties it.
    if (!sheet)
        return;
    QStringList names;
    for (const qv::Ref<QVStyle>& style : sheet->styles())
        names.append(style->displayName());
    setAvailableStyles(names);
}

// The project sheet is listed only when it is another object than the current one, and a chosen
// file goes by its name without folder or last suffix: "/a/My.Styles.rtf" is shown as "My.Styles".
// The separator is added only when some sheet stands above it.
QList<QVStyleAction::MenuItem> QVStyleAction::stylesheetMenuItems() const
{
    QList<MenuItem> items;
    qv::RefPtr<QVStylesheet> current = currentStylesheet();
    qv::RefPtr<QVStylesheet> target = targetStylesheet();
    if (current)
        items.append({ QStringLiteral("Current Stylesheet"), CurrentStylesheetAlias });
    if (target && target.get() != current.get())
        items.append({ QStringLiteral("Project Stylesheet"), TargetStylesheetAlias });
    if (const QString path = stylesheetPath(); !path.isEmpty() && path != CurrentStylesheetAlias && path != TargetStylesheetAlias)
        items.append({ QFileInfo(path).completeBaseName(), path });
    if (!items.isEmpty())
        items.append(MenuItem {});
    items.append({ QStringLiteral("Choose..."), chooseItem });
    return items;
}

void QVStyleAction::updateStylesheetMenu()
{
    view();
    if (!m_stylesheetPopup)
        return;
    const QSignalBlocker quiet(m_stylesheetPopup);
    m_stylesheetPopup->clear();
    for (const MenuItem& item : stylesheetMenuItems()) {
        if (item.title.isEmpty())
            m_stylesheetPopup->insertSeparator(m_stylesheetPopup->count());
        else
            m_stylesheetPopup->addItem(item.title, item.representedObject);
    }
    // A path with no matching item gives -1, raised to 0, so the first item is shown.
    m_stylesheetPopup->setCurrentIndex(std::max(0, m_stylesheetPopup->findData(stylesheetPath())));
}

void QVStyleAction::useSelectedStylesheet(const QString& representedObject)
{
    if (representedObject == chooseItem) {
        chooseStylesheet();
        return;
    }
    setStylesheetPath(representedObject);
}

void QVStyleAction::chooseStylesheet()
{
    auto panel = std::make_shared<qv::OpenPanel>();
    panel->setAllowedFileTypes({ QStringLiteral("public.rtf") });
    // The handler can run after this function has returned; the captured reference keeps the
    // action alive until then, and the captured panel pointer does the same for the panel.
    qv::RefPtr<QVAction> keep(this);
    panel->beginSheetModalForWindow(m_view ? m_view->window() : nullptr, [this, keep, panel](int response) {
        if (response == qv::ModalResponseOK && panel->URL().isLocalFile()) {
            setStylesheetPath(panel->URL().toLocalFile());
            updateStylesheetMenu();
            return;
        }
        updateStylesheetMenu(); // back to the sheet in use
    });
}

// Filling the menu also builds the view. The style names are cleared last, so the replacement
// pop-ups offer only the empty item until names are set again.
void QVStyleAction::opened()
{
    setShowStylesheetChooser(true);
    updateStylesheetMenu();
    setAvailableStyles({});
}

void QVStyleAction::setWorkflowController(qv::Object* controller)
{
    m_workflowController = controller;
}

QWidget* QVStyleAction::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    auto* layout = new QVBoxLayout(m_view);
    auto* chooser = new QWidget;
    auto* row = new QHBoxLayout(chooser);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Stylesheet:")));
    m_stylesheetPopup = new QComboBox;
    m_stylesheetPopup->setObjectName(QStringLiteral("stylesheetPopup"));
    row->addWidget(m_stylesheetPopup, 1);
    layout->addWidget(chooser);
    chooser->setVisible(m_showStylesheetChooser);
    // `activated` fires only for the user's own choice, so `setCurrentIndex` in
    // `updateStylesheetMenu` does not set a path.
    QObject::connect(m_stylesheetPopup, &QComboBox::activated, m_stylesheetPopup, [this](int index) { useSelectedStylesheet(m_stylesheetPopup->itemData(index).toString()); });
    m_table = new QTableWidget(0, 2);
    m_table->setObjectName(QStringLiteral("styleMapTable"));
    m_table->setHorizontalHeaderLabels({ m_patternKey == QLatin1String("textPattern") ? QStringLiteral("Text Begins With") : QStringLiteral("Current Style"), QStringLiteral("Replacement Style") });
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Filling the table raises this signal too, hence the `m_reloading` test. The new map is
    // stored directly: `setStyleMap` would rebuild the row from within its own change signal.
    QObject::connect(m_table, &QTableWidget::cellChanged, m_table, [this](int rowIndex, int column) {
        if (m_reloading || column != 0)
            return;
        qv::ValueArray rows = styleMap();
        if (rowIndex >= rows.size())
            return;
        qv::ValueDictionary changed = rows[rowIndex].toDictionary();
        changed.insert(m_patternKey, m_table->item(rowIndex, 0)->text());
        rows[rowIndex] = changed;
        parameters().insert(QStringLiteral("styleMap"), rows);
    });
    layout->addWidget(m_table);
    if (m_patternKey == QLatin1String("textPattern")) {
        // Rows of text patterns are the user's own: they can be added and removed.
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(QStringLiteral("Add Row"));
        add->setObjectName(QStringLiteral("addRow"));
        auto* remove = new QPushButton(QStringLiteral("Remove Row"));
        remove->setObjectName(QStringLiteral("removeRow"));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        layout->addLayout(buttons);
        QObject::connect(add, &QPushButton::clicked, add, [this] {
            qv::ValueArray rows = styleMap();
            rows.append(qv::ValueDictionary { { m_patternKey, QString() }, { QStringLiteral("replacementStyle"), QString() } });
            setStyleMap(rows);
            // `setStyleMap` has rebuilt the table by now, so the new row exists; with three rows
            // in the map it is row 2.
            m_table->setCurrentCell(int(rows.size()) - 1, 0);
        });
        QObject::connect(remove, &QPushButton::clicked, remove, [this] {
            qv::ValueArray rows = styleMap();
            const int row = m_table->currentRow();
            if (row < 0 || row >= rows.size())
                return;
            rows.removeAt(row);
            setStyleMap(rows);
        });
    }
    m_view->resize(420, 260);
    reloadTable();
    return m_view;
}

void QVStyleAction::reloadTable()
{
    if (!m_table)
        return;
    m_reloading = true;
    const qv::ValueArray rows = styleMap();
    const QStringList styles = availableStyles();
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        const qv::ValueDictionary row = rows[index].toDictionary();
        auto* pattern = new QTableWidgetItem(row.value(m_patternKey).toString());
        if (m_patternKey != QLatin1String("textPattern"))
            pattern->setFlags(pattern->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(index, 0, pattern);
        auto* replacement = new QComboBox;
        replacement->addItem(QString());
        replacement->addItems(styles);
        // A stored name that is not on offer shows as the empty item but stays in the map, since
        // the handler is connected only afterwards.
        replacement->setCurrentIndex(std::max(0, replacement->findText(row.value(QStringLiteral("replacementStyle")).toString())));
        // The row number is captured by value and holds because each row gets a new pop-up
        // whenever `setStyleMap` changes the map; the check covers a map that has become shorter.
        QObject::connect(replacement, &QComboBox::currentTextChanged, replacement, [this, index](const QString& name) {
            qv::ValueArray changedRows = styleMap();
            if (index >= changedRows.size())
                return;
            qv::ValueDictionary changed = changedRows[index].toDictionary();
            changed.insert(QStringLiteral("replacementStyle"), name);
            changedRows[index] = changed;
            parameters().insert(QStringLiteral("styleMap"), changedRows);
        });
        m_table->setCellWidget(index, 1, replacement);
    }
    m_reloading = false;
}
