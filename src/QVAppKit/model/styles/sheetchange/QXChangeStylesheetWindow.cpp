// The sheet of the style-sheet change: a short explanation, the map table (current style, then a pop-up
// of the row's replacement choices bound to its replacement) and OK/Cancel.

#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Keeps the stored order, so the pop-up offers the names just as the row lists them.
QStringList namesInStyleMapValue(const qv::Value& value)
{
    QStringList names;
    for (const qv::Value& item : value.toArray())
        names.append(item.toString());
    return names;
}

} // namespace

// Builds the window without any map data: the table starts with no rows, and `reloadTable` sizes
// and fills it from the map. Each widget has a Qt parent, so the content widget takes the label,
// table and buttons with it when it is destroyed.
qv::Window* QXChangeStylesheetController::loadWindow()
{
    auto* window = new qv::Window();
    window->setObjectName(QStringLiteral("QXChangeStylesheetController"));
    window->setWindowTitle(qv::localizedString(QStringLiteral("Change Style Sheet")));
    auto* content = new QWidget(window);
    auto* layout = new QVBoxLayout(content);
    auto* explanation = new QLabel(qv::localizedString(QStringLiteral("Choose the style of the new style sheet that each style of the text becomes.")), content);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // Held through a `QPointer`, which turns null when Qt deletes the table with its parents;
    // `reloadTable` relies on this to do nothing then.
    m_table = new QTableWidget(0, 2, content);
    m_table->setObjectName(QStringLiteral("styleMapTable"));
    m_table->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Current Style")), qv::localizedString(QStringLiteral("New Style")) });
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus); // the pop-ups take the focus, not the cells
    layout->addWidget(m_table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // With `content` as context the connection ends when that widget is destroyed. The lambda
    // holds a plain `this`, so the controller has to stay alive as long as the buttons can be
    // clicked.
    QObject::connect(buttons, &QDialogButtonBox::accepted, content, [this] { changeStylesheet(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, content, [this] { cancelChange(); });
    layout->addWidget(buttons);

    window->setContentView(content);
    window->resize(480, 360);
    return window;
}

// Starts from a fresh default map, so a map set before the window first loads is replaced here. A
// caller with a map of its own sets it after loading.
void QXChangeStylesheetController::windowDidLoad()
{
    QStringList names;
    if (m_replacementStylesheet) {
        for (const qv::Ref<QVStyle>& style : m_replacementStylesheet->styles())
            names.append(style->displayName());
    }
    m_availableStyles = std::move(names);
    setStyleMap(defaultStyleMap());
}

// Rebuilds the rows from `m_styleMap`; table row n stands for map entry n, which the pop-up
// handlers depend on.
void QXChangeStylesheetController::reloadTable()
{
    if (!m_table)
        return;
    m_table->clearContents();
    m_table->setRowCount(int(m_styleMap.size()));
    for (int index = 0; index < m_styleMap.size(); ++index) {
        const qv::ValueDictionary& row = m_styleMap.at(index);
        auto* current = new QTableWidgetItem(row.value(QXStyleMapCurrentStyleKey).toString());
        // Enabled only: the name is drawn normally but can be neither selected nor edited.
        current->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(index, 0, current);

        QStringList choices = namesInStyleMapValue(row.value(QXStyleMapAvailableStyleKey));
        // Tests for the key rather than for an empty name, so a row without a replacement shows
        // the placeholder instead of a blank entry.
        const bool hasReplacement = row.contains(QXStyleMapReplacementStyleKey);
        const QString replacement = row.value(QXStyleMapReplacementStyleKey).toString();
        // A replacement outside the choices (the body style falling back on the default style) is shown too.
        if (hasReplacement && !choices.contains(replacement))
            choices.prepend(replacement);
        auto* popUp = new QComboBox(m_table);
        popUp->setObjectName(QStringLiteral("replacementStyle%1").arg(index));
        popUp->setPlaceholderText(qv::localizedString(QStringLiteral("No Style")));
        popUp->addItems(choices);
        // With choices A and B, a replacement B gives index 1; a replacement C has been put in
        // front (C, A, B) and gives 0. Without a replacement, -1 leaves nothing selected.
        popUp->setCurrentIndex(hasReplacement ? int(choices.indexOf(replacement)) : -1);
        // `activated` comes from the user's choice only, so filling the pop-up above writes
        // nothing to the map. The index is the one from when the row was built, hence the check
        // against a map that has become shorter since.
        QObject::connect(popUp, &QComboBox::activated, popUp, [this, index, popUp](int chosen) {
            if (index < m_styleMap.size() && chosen >= 0)
                m_styleMap[index].insert(QXStyleMapReplacementStyleKey, popUp->itemText(chosen));
        });
        // The table takes ownership of the pop-up.
        m_table->setCellWidget(index, 1, popUp);
    }
}

// Only ends the sheet. The pop-ups have already written each choice into the map, and the
// restyling is left to whoever reads the result. The loaded check keeps `window()` from making a
// window just to close it.
void QXChangeStylesheetController::changeStylesheet()
{
    if (isWindowLoaded())
        qv::endSheet(window(), qv::ModalResponseOK);
}

// Does not roll the map back: choices made before Cancel stay in `m_styleMap`, and only the result
// code tells them from accepted ones.
void QXChangeStylesheetController::cancelChange()
{
    if (isWindowLoaded())
        qv::endSheet(window(), qv::ModalResponseCancel);
}

QTableWidget* QXChangeStylesheetController::styleMapTable() const { return m_table.data(); }
