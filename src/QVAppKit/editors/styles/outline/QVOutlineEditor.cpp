/*
 * Edits a list of outline levels through a table with one row per level. The list
 * m_outlineTemplate holds the truth: updateControls rebuilds the rows from it whenever levels are
 * loaded, added or removed, while an edit inside a row is written to its entry without a rebuild.
 * An entry's position is its heading level, so nothing is inserted or removed in the middle. The
 * style sheet has to be set before the template, because stored style names are looked up and the
 * choices gathered while loading. closeEditor turns the chosen styles back into names before the
 * sheet ends.
 */
#include "QVAppKit/editors/styles/outline/QVOutlineEditor.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { LevelColumn,
    NameColumn,
    StyleColumn };

// Elements that are not styles are skipped. updateControls and setDefaultStyle both read an
// entry's choices through here, so a position in this list means the same pop-up index in both.
QVStyleList stylesOfValue(const qv::Value& value)
{
    QVStyleList styles;
    for (const qv::Value& element : value.toArray()) {
        if (auto* style = element.object<QVStyle>())
            styles.append(qv::Ref<QVStyle>(*style));
    }
    return styles;
}

} // namespace

QVOutlineEditor::QVOutlineEditor(QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, 3))
{
    setObjectName(QStringLiteral("QVOutlineEditor"));
    setWindowTitle(qv::localizedString(QStringLiteral("Outline Elements")));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(qv::localizedString(QStringLiteral("Name each outline level and choose the style its new paragraphs get.")));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    m_table->setObjectName(QStringLiteral("outlineLevelTable"));
    m_table->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Level")), qv::localizedString(QStringLiteral("Name")), qv::localizedString(QStringLiteral("Default Style")) });
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(StyleColumn, QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setMinimumSize(440, 220);
    // The table also emits itemChanged when items are set from code; m_updating keeps a rebuild
    // from being taken for typing and written back into the list.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_updating && item->column() == NameColumn)
            setDisplayName(item->row(), item->text());
    });
    layout->addWidget(m_table);

    auto* bar = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("+"));
    m_addButton->setObjectName(QStringLiteral("addLevelButton"));
    m_addButton->setToolTip(qv::localizedString(QStringLiteral("Add a level")));
    m_removeButton = new QPushButton(QStringLiteral("\u2212"));
    m_removeButton->setObjectName(QStringLiteral("removeLevelButton"));
    m_removeButton->setToolTip(qv::localizedString(QStringLiteral("Remove the last level")));
    m_closeButton = new QPushButton(qv::localizedString(QStringLiteral("Close")));
    m_closeButton->setDefault(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addLevelTemplate(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeLevelTemplate(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeEditor(); });
    bar->addWidget(m_addButton);
    bar->addWidget(m_removeButton);
    bar->addStretch(1);
    bar->addWidget(m_closeButton);
    layout->addLayout(bar);
    // Needs the table and both buttons, so it comes last. With the list still empty it leaves Add
    // enabled and Remove disabled.
    updateControls();
}

QVOutlineEditor::~QVOutlineEditor() = default;

void QVOutlineEditor::setStylesheet(qv::RefPtr<QVStylesheet> stylesheet)
{
    // Entries already loaded are not looked up again: they keep the styles found in the sheet that
    // was set when they were made.
    m_stylesheet = std::move(stylesheet);
}

QString QVOutlineEditor::levelName(qsizetype index)
{
    // Level 0 gets a word, the others their number: index 3 shows as "3".
    return index == 0 ? qv::localizedString(QStringLiteral("Body Text")) : QString::number(index);
}

QVStyleList QVOutlineEditor::stylesForLevel(qint64 level) const
{
    QVStyleList styles;
    if (!m_stylesheet)
        return styles;
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
        if (style->headerLevel() == level)
            styles.append(style);
    }
    return styles;
}

// Replaces the whole list and does not cut it: a stored template of twelve levels keeps all
// twelve, and adding stays off until fewer than ten are left.
void QVOutlineEditor::setOutlineTemplate(const qv::ValueArray& stored)
{
    m_outlineTemplate.clear();
    for (qsizetype index = 0; index < stored.size(); ++index) {
        const qv::ValueDictionary& level = stored[index].toDictionary();
        qv::ValueDictionary editing;
        // The stored name is kept beside the reference, so a name the style sheet does not know
        // survives editing: closeEditor overwrites it only when a reference exists.
        editing.insert(Key::defaultStyle, level.value(Key::defaultStyle));
        editing.insert(Key::displayName, level.value(Key::displayName));
        const QString styleName = level.value(Key::defaultStyle).toString();
        if (qv::RefPtr<QVStyle> style = m_stylesheet && !styleName.isEmpty() ? m_stylesheet->styleForName(styleName) : nullptr)
            editing.insert(Key::defaultStyleRef, qv::Value(style));
        // Gathered by position, not from the stored data. A level without matching styles still
        // gets its row, with an empty pop-up.
        qv::ValueArray available;
        for (const qv::Ref<QVStyle>& style : stylesForLevel(index))
            available.append(qv::Value(style));
        editing.insert(Key::availableStyles, available);
        editing.insert(Key::level, levelName(index));
        m_outlineTemplate.append(editing);
    }
    updateControls();
}

void QVOutlineEditor::addToTemplate(const qv::ValueDictionary& level)
{
    // Takes the entry as it is, without checking the limit or the styles; addLevelTemplate does
    // both first.
    m_outlineTemplate.append(level);
    updateControls();
}

void QVOutlineEditor::removeFromTemplate()
{
    if (!m_outlineTemplate.isEmpty())
        m_outlineTemplate.removeLast();
    updateControls();
}

void QVOutlineEditor::addLevelTemplate()
{
    if (!canAddTemplate())
        return;
    // The count is the next heading level: with entries for 0, 1 and 2 the new one is level 3, and
    // the sheet needs a style with header level 3.
    const qsizetype index = m_outlineTemplate.size();
    const QVStyleList styles = stylesForLevel(index);
    if (styles.isEmpty())
        return;
    qv::ValueArray available;
    for (const qv::Ref<QVStyle>& style : styles)
        available.append(qv::Value(style));
    qv::ValueDictionary level;
    level.insert(Key::level, levelName(index));
    level.insert(Key::displayName, index == 0 ? qv::localizedString(QStringLiteral("Body Text")) : qv::localizedString(QStringLiteral("Outline Level %1")).arg(index));
    // The first style offered becomes the default, entered both as name and as reference so that
    // the new row shows a choice at once.
    level.insert(Key::defaultStyle, styles.first()->styleName());
    level.insert(Key::defaultStyleRef, qv::Value(styles.first()));
    level.insert(Key::availableStyles, available);
    addToTemplate(level);
}

void QVOutlineEditor::removeLevelTemplate()
{
    removeFromTemplate();
}

void QVOutlineEditor::setDisplayName(int level, const QString& name)
{
    if (level < 0 || level >= m_outlineTemplate.size())
        return;
    // Works on a copy that is put back afterwards. There is no rebuild, since the cell being
    // edited already shows the text.
    qv::ValueDictionary changed = m_outlineTemplate[level].toDictionary();
    changed.insert(Key::displayName, name);
    m_outlineTemplate[level] = changed;
}

void QVOutlineEditor::setDefaultStyle(int level, QVStyle& style)
{
    if (level < 0 || level >= m_outlineTemplate.size())
        return;
    qv::ValueDictionary changed = m_outlineTemplate[level].toDictionary();
    // Only a style the level offers.
    const QVStyleList offered = stylesOfValue(changed.value(Key::availableStyles));
    // Compares identity, not names: the style must be the very object held in the entry's list.
    if (std::none_of(offered.begin(), offered.end(), [&](const qv::Ref<QVStyle>& s) { return s.ptr() == &style; }))
        return;
    // Only the reference changes here; the name under defaultStyle follows in closeEditor.
    changed.insert(Key::defaultStyleRef, qv::Value(qv::Ref<QVStyle>(style)));
    m_outlineTemplate[level] = changed;
    // The row's pop-up shows the choice (it may be the one that made it: it stays).
    if (auto* popUp = qobject_cast<QComboBox*>(m_table->cellWidget(level, StyleColumn))) {
        const QSignalBlocker blocker(popUp);
        // The check above guarantees a match, so the distance from the start is a valid index.
        popUp->setCurrentIndex(int(std::find_if(offered.begin(), offered.end(), [&](const qv::Ref<QVStyle>& s) { return s.ptr() == &style; }) - offered.begin()));
    }
}

void QVOutlineEditor::closeEditor()
{
    // The name has to be read from the reference before the reference is removed. An entry without
    // one keeps the name it was loaded with.
    for (qv::Value& entry : m_outlineTemplate) {
        qv::ValueDictionary level = entry.toDictionary();
        if (auto* style = level.value(Key::defaultStyleRef).object<QVStyle>())
            level.insert(Key::defaultStyle, style->styleName());
        level.remove(Key::availableStyles);
        level.remove(Key::defaultStyleRef);
        entry = level;
    }
    // Comes after the loop so that the list is finished by the time the completion can read it.
    qv::endSheet(this, CloseResponse);
}

void QVOutlineEditor::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}

// Makes new items and pop-ups for every row, discarding the old ones. That is why setDefaultStyle,
// which can run from a pop-up's own signal, adjusts that pop-up instead of calling this.
void QVOutlineEditor::updateControls()
{
    m_updating = true;
    const QSignalBlocker blocker(m_table);
    m_table->setRowCount(int(m_outlineTemplate.size()));
    for (int row = 0; row < m_outlineTemplate.size(); ++row) {
        const qv::ValueDictionary& level = m_outlineTemplate[row].toDictionary();
        auto* number = new QTableWidgetItem(level.value(Key::level).toString());
        // Enabled but not editable; the name item beside it keeps the default flags and can be
        // typed into.
        number->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, LevelColumn, number);
        m_table->setItem(row, NameColumn, new QTableWidgetItem(level.value(Key::displayName).toString()));
        auto* styles = new QComboBox;
        styles->setObjectName(QStringLiteral("defaultStylePopUp%1").arg(row));
        const QVStyleList offered = stylesOfValue(level.value(Key::availableStyles));
        const QVStyle* chosen = level.value(Key::defaultStyleRef).object<QVStyle>();
        for (const qv::Ref<QVStyle>& style : offered)
            styles->addItem(style->displayName());
        const auto at = std::find_if(offered.begin(), offered.end(), [chosen](const qv::Ref<QVStyle>& s) { return s.ptr() == chosen; });
        // No selection (-1) when there is no reference or when the referenced style is not among
        // those offered, for instance a stored style of another heading level.
        styles->setCurrentIndex(at == offered.end() ? -1 : int(at - offered.begin()));
        // The activated signal comes only from the user's choice, not from setCurrentIndex. The
        // lambda keeps its own copy of the list the items were made from, so index 1 is its second
        // style.
        connect(styles, &QComboBox::activated, this, [this, row, offered](int index) {
            if (index >= 0 && index < offered.size())
                setDefaultStyle(row, *offered[index]);
        });
        m_table->setCellWidget(row, StyleColumn, styles);
    }
    m_addButton->setEnabled(canAddTemplate());
    m_removeButton->setEnabled(canRemoveTemplate());
    m_updating = false;
}
