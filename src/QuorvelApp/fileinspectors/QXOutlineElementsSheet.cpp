/*
 * Edits an outline template as a table whose rows mirror `m_levels`. `setOutlineTemplate` fills
 * that list from stored values, the two small buttons add and remove at its end, and `reloadTable`
 * rebuilds the rows after each of these. Typed names and picked styles go straight into the list
 * without a rebuild. A picked style is held as a reference until `closeEditor` turns it into a
 * name, so `outlineTemplate` gives new choices only after closing.
 */
#include "QuorvelApp/fileinspectors/QXOutlineElementsSheet.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString DisplayNameKey = QStringLiteral("displayName");
const QString DefaultStyleKey = QStringLiteral("defaultStyle");
// Written with each level but not read back: `setOutlineTemplate` works the level out from the
// position in the array.
const QString LevelKey = QStringLiteral("level");

// The order must match the header labels set in the constructor, and the table's column count of
// 3.
enum Column { LevelColumn,
    NameColumn,
    StyleColumn };

} // namespace

QXOutlineElementsSheet::QXOutlineElementsSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QXOutlineElementsSheet"));
    setWindowTitle(qv::localizedString(QStringLiteral("Outline Elements")));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(qv::localizedString(QStringLiteral("Choose the name and style of each outline level:")), this));
    m_table = new QTableWidget(0, 3, this);
    m_table->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Level")), qv::localizedString(QStringLiteral("Name")), qv::localizedString(QStringLiteral("Style")) });
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(StyleColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Also emitted while `reloadTable` puts its own items in, which `m_reloading` filters out;
    // only names typed by the user reach `m_levels`.
    QObject::connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_reloading || item->column() != NameColumn || item->row() >= m_levels.size())
            return;
        m_levels[item->row()].displayName = item->text();
    });
    column->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("+"), this);
    m_add->setObjectName(QStringLiteral("addLevelButton"));
    m_add->setToolTip(qv::localizedString(QStringLiteral("Add a level")));
    m_remove = new QPushButton(QStringLiteral("−"), this);
    m_remove->setObjectName(QStringLiteral("removeLevelButton"));
    m_remove->setToolTip(qv::localizedString(QStringLiteral("Remove the last level")));
    m_close = new QPushButton(qv::localizedString(QStringLiteral("Close")), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setDefault(true);
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { addLevelTemplate(); });
    QObject::connect(m_remove, &QPushButton::clicked, this, [this] { removeLevelTemplate(); });
    QObject::connect(m_close, &QPushButton::clicked, this, [this] { closeEditor(); });
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    resize(460, 320);
}

QXOutlineElementsSheet::~QXOutlineElementsSheet() = default;

QString QXOutlineElementsSheet::levelName(qsizetype index)
{
    return index == 0 ? qv::localizedString(QStringLiteral("Body Text")) : QString::number(index);
}

// Matches on the heading level alone: index 0 takes the styles whose header level is 0, index 2
// those of 2. Without a style sheet the list is empty, so no level can be added.
QVStyleList QXOutlineElementsSheet::stylesForLevel(qsizetype level) const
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

// Replaces all levels. An entry's position decides its level and its available styles, which are
// looked up here once; a style sheet set later does not reach rows already built.
void QXOutlineElementsSheet::setOutlineTemplate(const qv::ValueArray& outlineTemplate)
{
    m_levels.clear();
    for (qsizetype index = 0; index < outlineTemplate.size(); ++index) {
        const qv::ValueDictionary stored = outlineTemplate.at(index).toDictionary();
        Level level;
        level.level = levelName(index);
        level.displayName = stored.value(DisplayNameKey).toString();
        level.defaultStyle = stored.value(DefaultStyleKey).toString();
        // Stays null when there is no style sheet. The stored name is kept beside it, so a style
        // that cannot be resolved is not lost when the template is written back.
        level.defaultStyleRef = m_stylesheet ? m_stylesheet->styleForName(level.defaultStyle) : nullptr;
        level.availableStyles = stylesForLevel(index);
        m_levels.append(level);
    }
    reloadTable();
}

// `defaultStyle` is the name as loaded, added or last written by `closeEditor`; a pick made since
// then is not in it.
qv::ValueArray QXOutlineElementsSheet::outlineTemplate() const
{
    qv::ValueArray result;
    for (const Level& level : m_levels)
        result.append(qv::ValueDictionary { { DisplayNameKey, level.displayName }, { DefaultStyleKey, level.defaultStyle }, { LevelKey, level.level } });
    return result;
}

// The new level's number is the current count: with three rows (0 to 2) it is 3, named "Outline
// Level 3", and it needs a style of header level 3. Its first such style becomes the default.
void QXOutlineElementsSheet::addLevelTemplate()
{
    if (!canAddTemplate())
        return;
    const qsizetype index = m_levels.size();
    const QVStyleList styles = stylesForLevel(index);
    if (styles.isEmpty())
        return;
    Level level;
    level.level = levelName(index);
    level.displayName = index == 0 ? qv::localizedString(QStringLiteral("Body Text")) : qv::localizedString(QStringLiteral("Outline Level %1")).arg(index);
    level.defaultStyle = styles.first()->styleName();
    level.defaultStyleRef = qv::RefPtr<QVStyle>(styles.first().ptr());
    level.availableStyles = styles;
    m_levels.append(level);
    reloadTable();
}

void QXOutlineElementsSheet::removeLevelTemplate()
{
    if (!canRemoveTemplate())
        return;
    // Taking only the last level keeps position and heading level in step for the others.
    m_levels.removeLast();
    reloadTable();
}

// Changes the reference only; the name follows in `closeEditor`. The table is not rebuilt, as the
// combo box the user picked from already shows the choice. Indexes out of range, such as a combo
// box's -1, are ignored.
void QXOutlineElementsSheet::setStyleOfLevel(qsizetype level, qsizetype styleIndex)
{
    if (level < 0 || level >= m_levels.size() || styleIndex < 0 || styleIndex >= m_levels[level].availableStyles.size())
        return;
    m_levels[level].defaultStyleRef = qv::RefPtr<QVStyle>(m_levels[level].availableStyles.at(styleIndex).ptr());
}

void QXOutlineElementsSheet::closeEditor()
{
    // The names are asked for now, so a style renamed while the sheet was open is stored under its
    // present name. A level without a resolved style keeps the name it came with.
    for (Level& level : m_levels) {
        if (level.defaultStyleRef)
            level.defaultStyle = level.defaultStyleRef->styleName();
    }
    qv::endSheet(this, QXOutlineElementsSheetCloseReturnCode);
}

void QXOutlineElementsSheet::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}

// Makes new items and combo boxes for every row; the table deletes the ones they replace.
// `m_reloading` has to stay set throughout, or the half-built rows would be taken for the user's
// edits.
void QXOutlineElementsSheet::reloadTable()
{
    m_reloading = true;
    m_table->setRowCount(int(m_levels.size()));
    for (int row = 0; row < m_levels.size(); ++row) {
        const Level& level = m_levels.at(row);
        auto* levelItem = new QTableWidgetItem(level.level);
        levelItem->setFlags(levelItem->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, LevelColumn, levelItem);
        m_table->setItem(row, NameColumn, new QTableWidgetItem(level.displayName));
        auto* styles = new QComboBox(m_table);
        for (const qv::Ref<QVStyle>& style : level.availableStyles)
            styles->addItem(style->displayName());
        // Compared by identity, not by name. With no match the index stays -1 and the combo box
        // shows no choice, while the level keeps its stored style until the user picks one.
        int chosen = -1;
        for (int index = 0; index < level.availableStyles.size(); ++index) {
            if (level.availableStyles.at(index).ptr() == level.defaultStyleRef.get())
                chosen = index;
        }
        styles->setCurrentIndex(chosen);
        // `activated` comes only from a user's pick, so setting the index above writes nothing
        // back. The captured row stays right because levels change only at the end and each reload
        // makes new boxes.
        QObject::connect(styles, &QComboBox::activated, this, [this, row](int index) { setStyleOfLevel(row, index); });
        m_table->setCellWidget(row, StyleColumn, styles);
    }
    m_add->setEnabled(canAddTemplate());
    m_remove->setEnabled(canRemoveTemplate());
    m_reloading = false;
}
