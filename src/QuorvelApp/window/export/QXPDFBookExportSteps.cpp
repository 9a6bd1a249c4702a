// The step views of PDF book export and of the book template: the file tables with each text's role and
// text options, the book's metadata, the page sizes a template offers, its page layout with bleed and its
// properties. Every control writes into the controller's edition undoably (the controller's own undo
// manager), and every view is brought up to date when a step is shown.

#include "QuorvelApp/window/export/QXPDFBookExportController.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/editors/pdfview/QXPaperSizePicker.h"

#include "platform/foundation/LocalizedString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is the column order of the table and has to match the header labels set in
// makeFilesTable. The values count up from 0, so ColumnCount, standing last, is 7, the number of
// real columns; a new column goes before it and needs its own label.
enum FileColumn { TitleColumn,
    RoleColumn,
    SmartQuotesColumn,
    SmartDashesColumn,
    FlushFirstParagraphColumn,
    SeparatorColumn,
    StartColumn,
    ColumnCount };

// The widest margin or bleed the fields take, in points (two inches).
constexpr double LargestInset = 144;

// Builds a spin box for a margin or bleed, kept to 0 through LargestInset with one decimal. The
// object name matters: setFieldValue finds the field by it when the views are refreshed.
QDoubleSpinBox* insetField(QWidget* parent, const QString& name)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, LargestInset);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" pt"));
    return field;
}

// Shows a value without reporting it as an edit. setValue would emit valueChanged, whose handler
// writes into the edition as an undoable step, so signals are blocked. This also keeps the
// edition's exact number: 12.34 is shown as 12.3, and 150 as 144, but neither rounded figure is
// written back.
void setFieldValue(QWidget* view, const QString& name, double value)
{
    if (auto* field = view->findChild<QDoubleSpinBox*>(name)) {
        const QSignalBlocker blocker(field);
        field->setValue(value);
    }
}

// Needs no signal blocker because the line fields listen to textEdited, which Qt emits for typing
// but not for setText. The comparison skips a needless setText, which would move the cursor of a
// field the writer is typing in.
void setLineText(QWidget* view, const QString& name, const QString& text)
{
    if (auto* field = view->findChild<QLineEdit*>(name); field && field->text() != text)
        field->setText(text);
}

// QPlainTextEdit has no signal for typing alone; textChanged also fires for setPlainText, so it is
// blocked here. Unchanged text is left alone because replacing it would send the cursor back to
// the start.
void setPlainText(QWidget* view, const QString& name, const QString& text)
{
    if (auto* field = view->findChild<QPlainTextEdit*>(name); field && field->toPlainText() != text) {
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
}

// The mirror boxes listen to toggled, which setChecked also emits on a change of state. Without
// the blocker, bringing a box up to date after an undo would record a new undoable step.
void setChecked(QWidget* view, const QString& name, bool on)
{
    if (auto* box = view->findChild<QCheckBox*>(name)) {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
}

// The file table's Undo and Redo keys: the controller's own undo manager, then the views brought up to date.
class UndoKeys final : public QObject {
public:
    UndoKeys(QObject* parent, std::function<void(bool redo)> perform)
        : QObject(parent)
        , m_perform(std::move(perform))
    {
    }

protected:
    // Swallows the platform's Undo and Redo key presses by returning true, so the watched table
    // does not handle them as well. Other events go on to the base class, which lets them through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
                // One of the two shortcuts has matched already, so testing for Redo alone tells
                // them apart: false here means Undo.
                m_perform(key->matches(QKeySequence::Redo));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool redo)> m_perform;
};

// The name is the key by which setChecked finds the box again on a refresh.
QCheckBox* checkBox(QWidget* parent, const QString& title, const QString& name)
{
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Makes an empty table; refreshFilesTable adds the rows later. Row numbers are indexes into
// m_pdfEditionItems, and the change handler relies on that to get from a cell to its item. The two
// pop-up columns hold widgets and have handlers of their own, so only the four check columns are
// dealt with here.
QTableWidget* QXPDFBookExportController::makeFilesTable(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(0, ColumnCount, parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Text")), qv::localizedString(QStringLiteral("Role")),
        qv::localizedString(QStringLiteral("Smart Quotes")), qv::localizedString(QStringLiteral("Em Dashes")),
        qv::localizedString(QStringLiteral("Flush First Paragraph")), qv::localizedString(QStringLiteral("Section Separator")),
        qv::localizedString(QStringLiteral("Start On")) });
    // The call without a column sets the mode of the whole header, so it has to come before the
    // one that makes the title column stretch; the other way round it would undo the exception.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Turns off editing of cell text. Check boxes still react to clicks, because they depend on
    // the cell's ItemIsUserCheckable flag and not on the edit triggers.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter is a child of the table and goes away with it. Undo and redo change the edition
    // behind the widgets, so the views are refreshed afterwards to show the restored values.
    table->installEventFilter(new UndoKeys(table, [this](bool redoing) {
        if (redoing)
            redo();
        else
            undo();
        refreshViews();
    }));
    // itemChanged fires for cells placed by the program as well as for clicks. While m_refreshing
    // is set the change comes from refreshFilesTable and must not become an undo step. The row
    // check keeps a cell beyond the end of the item list from being looked up.
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem* cell) {
        if (m_refreshing || cell->row() >= m_pdfEditionItems.size())
            return;
        QXPDFEditionItem& item = *m_pdfEditionItems.at(cell->row());
        const bool on = cell->checkState() == Qt::Checked;
        undoably([&] {
            switch (cell->column()) {
            case SmartQuotesColumn:
                item.setUndoableUseSmartQuotes(on);
                break;
            case SmartDashesColumn:
                item.setUndoableUseSmartDashes(on);
                break;
            case FlushFirstParagraphColumn:
                item.setUndoableFlushFirstParagraph(on);
                break;
            case SeparatorColumn:
                item.setUndoableReplaceSectionSeparator(on);
                break;
            default:
                break;
            }
        });
    });
    return table;
}

// Both buttons act on the selected row, so their enabled state is worked out again whenever the
// selection of this table changes, after a click on either button, and once at the start, before
// there has been any signal.
QWidget* QXPDFBookExportController::makeMoveButtons(QWidget* parent, QTableWidget* table)
{
    auto* buttons = new QWidget(parent);
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* up = new QPushButton(qv::localizedString(QStringLiteral("Move Up")), buttons);
    up->setObjectName(QStringLiteral("moveFileUpButton"));
    auto* down = new QPushButton(qv::localizedString(QStringLiteral("Move Down")), buttons);
    down->setObjectName(QStringLiteral("moveFileDownButton"));
    layout->addWidget(up);
    layout->addWidget(down);
    layout->addStretch();
    // The click handlers and the selection connection hold their own copies of this lambda, since
    // it goes out of scope when the function returns. It keeps the raw button pointers; that works
    // because its connections use `buttons`, the parent of both, as their context and end with it.
    const auto update = [this, up, down] {
        up->setEnabled(canMoveFileUp());
        down->setEnabled(canMoveFileDown());
    };
    QObject::connect(up, &QPushButton::clicked, buttons, [this, update] {
        moveFileUp();
        update();
    });
    QObject::connect(down, &QPushButton::clicked, buttons, [this, update] {
        moveFileDown();
        update();
    });
    QObject::connect(table, &QTableWidget::itemSelectionChanged, buttons, update);
    update();
    return buttons;
}

// Rebuilds the rows from m_pdfEditionItems, replacing cells and pop-ups instead of updating them.
// It sets m_refreshing on entry and clears it on the way out whatever its value was before, so a
// caller that needs the flag set must set it again after this call.
void QXPDFBookExportController::refreshFilesTable(QTableWidget* table)
{
    if (!table)
        return;
    // Remembered before the rows are touched, since the row count may shrink. It is -1 when there
    // is no current row.
    const int selected = table->currentRow();
    m_refreshing = true;
    table->setRowCount(int(m_pdfEditionItems.size()));
    const QStringList roles = QXPDFEditionRoles::localizedRolesInBookOrder();
    const qv::ValueArray starts = QXPDFEdition::availableStartingPages();
    for (int row = 0; row < m_pdfEditionItems.size(); ++row) {
        const qv::Ref<QXPDFEditionItem> item = m_pdfEditionItems.at(row);
        auto* title = new QTableWidgetItem(item->title().value_or(QString()));
        // Leaves out the editable and checkable flags: the title is shown here, not changed.
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, TitleColumn, title);
        // The check state is set while the cell does not yet belong to the table. Putting the cell
        // in is still reported as a change, and m_refreshing makes the itemChanged handler ignore
        // it.
        const auto putSwitch = [&](int column, bool on) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            cell->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            table->setItem(row, column, cell);
        };
        putSwitch(SmartQuotesColumn, item->useSmartQuotes());
        putSwitch(SmartDashesColumn, item->useSmartDashes());
        putSwitch(FlushFirstParagraphColumn, item->flushFirstParagraph());
        putSwitch(SeparatorColumn, item->replaceSectionSeparator());

        auto* role = new QComboBox(table);
        role->setObjectName(QStringLiteral("rolePopup"));
        role->addItems(roles);
        // findText gives -1 for a role that is not in the list, and the pop-up then shows no
        // choice instead of a wrong one.
        role->setCurrentIndex(role->findText(item->undoableLocalizedRole()));
        // The handler is tied to the item and not to the row number, so a choice reaches the right
        // text even if the order has changed since the pop-up was made. The reference is weak, so
        // a pop-up does not keep a dropped item alive, and a choice for a vanished item does
        // nothing. activated fires only for the user's choice, so setCurrentIndex above needs no
        // guard.
        QObject::connect(role, &QComboBox::activated, role, [this, role, weakItem = qv::WeakPtr<QXPDFEditionItem>(item.ptr())](int) {
            if (QXPDFEditionItem* chosen = weakItem.get())
                undoably([&] { chosen->setUndoableLocalizedRole(role->currentText()); });
        });
        table->setCellWidget(row, RoleColumn, role);

        auto* start = new QComboBox(table);
        start->setObjectName(QStringLiteral("startingPagePopup"));
        // Each entry shows the localized "displayName" and carries "page" as its data. The item
        // stores the data, so the stored value does not depend on the language of the interface.
        for (const qv::Value& choice : starts)
            start->addItem(choice.toDictionary().value(QStringLiteral("displayName")).toString(), choice.toDictionary().value(QStringLiteral("page")).toString());
        const int current = start->findData(item->startingPage());
        // A starting page that is not among the choices shows as the first entry. This changes
        // only the display: the item keeps its own value until the writer picks an entry.
        start->setCurrentIndex(current < 0 ? 0 : current);
        QObject::connect(start, &QComboBox::activated, start, [this, start, weakItem = qv::WeakPtr<QXPDFEditionItem>(item.ptr())](int) {
            if (QXPDFEditionItem* chosen = weakItem.get())
                undoably([&] { chosen->setUndoableStartingPage(start->currentData().toString()); });
        });
        table->setCellWidget(row, StartColumn, start);
    }
    m_refreshing = false;
    // The remembered row is selected again only if it still exists: with row 4 selected and the
    // list cut from five texts to three, 4 < 3 fails and nothing is reselected. The row number is
    // what is kept, not the text that stood there.
    if (selected >= 0 && selected < table->rowCount())
        table->selectRow(selected);
}

// Applies to whichever of the two file tables exist, so they agree on the selected row. A row
// outside a table, -1 included, leaves that table's selection as it was; it does not clear it.
void QXPDFBookExportController::selectFileRow(int row)
{
    for (QTableWidget* table : { m_filesTableView.data(), m_filesTableViewTemplate.data() }) {
        if (table && row >= 0 && row < table->rowCount())
            table->selectRow(row);
    }
}

// The view is made without a parent, so whoever shows the step has to place it in a window. The
// table is stored in the caller's member as soon as it is made, before the move buttons, which
// already ask the controller for their state while they are being built.
QWidget* QXPDFBookExportController::makeFilesStep(const QString& viewName, const QString& tableName, const QString& caption, QPointer<QTableWidget>& table)
{
    auto* view = new QWidget;
    view->setObjectName(viewName);
    table = makeFilesTable(view, tableName);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(caption, view));
    layout->addWidget(table, 1);
    layout->addWidget(makeMoveButtons(view, table));
    return view;
}

QWidget* QXPDFBookExportController::textProcessingView()
{
    // The view is built at the first request and handed out again after that. The member is a
    // QPointer and turns null if the view is destroyed, so a later request builds a new one. The
    // refresh comes after both members are set, because refreshViews reaches the table through
    // m_filesTableView.
    if (!m_textProcessingView) {
        m_textProcessingView = makeFilesStep(QStringLiteral("textProcessingView"), QStringLiteral("pdfEditionFilesTable"),
            qv::localizedString(QStringLiteral("The texts of the book in their order, each with its role and how its text is prepared:")), m_filesTableView);
        refreshViews();
    }
    return m_textProcessingView;
}

QWidget* QXPDFBookExportController::metadataView()
{
    if (m_metadataView)
        return m_metadataView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("pdfMetadataView"));
    auto* form = new QFormLayout(view);
    // Takes the edition's setter as a member pointer, so the four fields share one handler. The
    // connected lambda copies the pointer, as the parameter is gone by the time the writer types.
    const auto line = [&](const QString& label, const QString& name, void (QXPDFEdition::*setter)(std::optional<QString>)) {
        auto* field = new QLineEdit(view);
        field->setObjectName(name);
        // Runs for each edit the writer makes in the field, not for text set by refreshViews. A
        // cleared field passes an empty string, not an absent value.
        QObject::connect(field, &QLineEdit::textEdited, view, [this, setter](const QString& text) { undoably([&] { (m_digitalEdition.ptr()->*setter)(text); }); });
        form->addRow(label, field);
    };
    line(qv::localizedString(QStringLiteral("Title:")), QStringLiteral("bookTitleField"), &QXPDFEdition::setUndoableTitle);
    line(qv::localizedString(QStringLiteral("Author:")), QStringLiteral("bookAuthorField"), &QXPDFEdition::setUndoableAuthor);
    line(qv::localizedString(QStringLiteral("Keywords:")), QStringLiteral("bookKeywordsField"), &QXPDFEdition::setUndoableKeywords);
    line(qv::localizedString(QStringLiteral("Description:")), QStringLiteral("bookDescriptionField"), &QXPDFEdition::setUndoableDescription);
    // Has to come before refreshViews, which fills only the views it finds in the members; the
    // other way round the fields would start out empty.
    m_metadataView = view;
    refreshViews();
    return view;
}

// Has a table of its own but shows the same m_pdfEditionItems as the PDF book's step, so order,
// roles and options set in one appear in the other after a refresh.
QWidget* QXPDFBookExportController::filesViewTemplate()
{
    if (!m_filesViewTemplate) {
        m_filesViewTemplate = makeFilesStep(QStringLiteral("templateFilesView"), QStringLiteral("pdfEditionTemplateFilesTable"),
            qv::localizedString(QStringLiteral("The texts of the template in their order; each becomes the template of its role:")), m_filesTableViewTemplate);
        refreshViews();
    }
    return m_filesViewTemplate;
}

QWidget* QXPDFBookExportController::pageSizeView()
{
    if (m_pageSizeView)
        return m_pageSizeView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("pageSizeView"));
    auto* list = new QListWidget(view);
    list->setObjectName(QStringLiteral("preferredPageSizesList"));
    auto* add = new QPushButton(qv::localizedString(QStringLiteral("Add Page Size…")), view);
    add->setObjectName(QStringLiteral("addPageSizeButton"));
    auto* remove = new QPushButton(qv::localizedString(QStringLiteral("Remove")), view);
    remove->setObjectName(QStringLiteral("removePageSizeButton"));
    QObject::connect(add, &QPushButton::clicked, view, [this] { addPageSize(); });
    // The list's rows stand in the order of the edition's preferred sizes, so the current row
    // serves as the index. With no current row the index handed over is -1.
    QObject::connect(remove, &QPushButton::clicked, view, [this, list] { removePreferredPageSize(list->currentRow()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("The page sizes a book made from this template offers:")), view));
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    m_pageSizeView = view;
    refreshViews();
    return view;
}

// Builds the page size, margin, bleed and mirroring controls. refreshViews later finds them by
// object name, and looks up the size pop-up and four of the captions without a null check, so a
// name changed here must be changed there too.
QWidget* QXPDFBookExportController::pageLayoutViewTemplate()
{
    if (m_pageLayoutViewTemplate)
        return m_pageLayoutViewTemplate;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("pageLayoutViewTemplate"));
    auto* size = new QComboBox(view);
    size->setObjectName(QStringLiteral("pageSizePopup"));
    QObject::connect(size, &QComboBox::activated, view, [this](int index) {
        // The sizes are fetched anew when a choice is made, and the entry's position is the index
        // into them. The pop-up was filled from the same call in refreshViews; the range check
        // covers a list that has become shorter since then.
        const QList<qv::Ref<QXPageSpecification>> sizes = m_digitalEdition->availablePageSizes();
        // The pop-up keeps its entries: it is the one being used.
        if (index >= 0 && index < sizes.size())
            undoably([&] { m_digitalEdition->setUndoablePageSize(sizes.at(index)); });
    });
    auto* choose = new QPushButton(qv::localizedString(QStringLiteral("Choose Paper…")), view);
    choose->setObjectName(QStringLiteral("choosePaperButton"));
    QObject::connect(choose, &QPushButton::clicked, view, [this] { choosePageSize(); });
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size, 1);
    sizeRow->addWidget(choose);

    auto* grid = new QGridLayout;
    // Places a caption and its field as a pair, so `column` counts pairs and not grid columns.
    // inset(2, 1, …) puts the caption in grid column 2 and the field in column 3 of row 2; pair 0
    // takes columns 0 and 1. This is why the headings span four columns.
    const auto inset = [&](int row, int column, const QString& label, const QString& name, void (QXPDFEdition::*setter)(double)) {
        QDoubleSpinBox* field = insetField(view, name);
        QObject::connect(field, &QDoubleSpinBox::valueChanged, view, [this, setter](double value) { undoably([&] { (m_digitalEdition.ptr()->*setter)(value); }); });
        auto* caption = new QLabel(label, view);
        // Gives the caption a name derived from its field, such as "leftMarginFieldLabel", by
        // which refreshViews finds it to change its text.
        caption->setObjectName(name + QStringLiteral("Label"));
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    grid->addWidget(new QLabel(qv::localizedString(QStringLiteral("Margins")), view), 0, 0, 1, 4);
    inset(1, 0, qv::localizedString(QStringLiteral("Top:")), QStringLiteral("topMarginField"), &QXPDFEdition::setUndoableTopMargin);
    inset(1, 1, qv::localizedString(QStringLiteral("Bottom:")), QStringLiteral("bottomMarginField"), &QXPDFEdition::setUndoableBottomMargin);
    // The side captions come from the edition and not from fixed strings, because they are read
    // again whenever the views are refreshed, as after a change of mirroring.
    inset(2, 0, m_digitalEdition->leftMarginLabel(), QStringLiteral("leftMarginField"), &QXPDFEdition::setUndoableLeftMargin);
    inset(2, 1, m_digitalEdition->rightMarginLabel(), QStringLiteral("rightMarginField"), &QXPDFEdition::setUndoableRightMargin);
    grid->addWidget(new QLabel(qv::localizedString(QStringLiteral("Bleed")), view), 3, 0, 1, 4);
    inset(4, 0, qv::localizedString(QStringLiteral("Top:")), QStringLiteral("topBleedField"), &QXPDFEdition::setUndoableTopBleed);
    inset(4, 1, qv::localizedString(QStringLiteral("Bottom:")), QStringLiteral("bottomBleedField"), &QXPDFEdition::setUndoableBottomBleed);
    inset(5, 0, m_digitalEdition->leftBleedLabel(), QStringLiteral("leftBleedField"), &QXPDFEdition::setUndoableLeftBleed);
    inset(5, 1, m_digitalEdition->rightBleedLabel(), QStringLiteral("rightBleedField"), &QXPDFEdition::setUndoableRightBleed);

    QCheckBox* mirrorPages = checkBox(view, qv::localizedString(QStringLiteral("Mirror margins on facing pages")), QStringLiteral("mirrorPagesCheckBox"));
    QObject::connect(mirrorPages, &QCheckBox::toggled, view, [this](bool on) {
        undoably([&] { m_digitalEdition->setUndoableShouldMirrorPages(on); });
        // Brings the side captions in line with the new mirroring. The refresh also sets this
        // check box, but with its signals blocked, so the handler is not entered again.
        refreshViews();
    });
    QCheckBox* mirrorBleed = checkBox(view, qv::localizedString(QStringLiteral("Mirror bleed on facing pages")), QStringLiteral("mirrorBleedCheckBox"));
    QObject::connect(mirrorBleed, &QCheckBox::toggled, view, [this](bool on) {
        undoably([&] { m_digitalEdition->setUndoableShouldMirrorBleed(on); });
        refreshViews();
    });

    auto* layout = new QVBoxLayout(view);
    auto* sizeLabel = new QLabel(qv::localizedString(QStringLiteral("Page size:")), view);
    layout->addWidget(sizeLabel);
    layout->addLayout(sizeRow);
    layout->addLayout(grid);
    layout->addWidget(mirrorPages);
    layout->addWidget(mirrorBleed);
    layout->addStretch();
    m_pageLayoutViewTemplate = view;
    refreshViews();
    return view;
}

// Title and author write to the same edition properties as the metadata step, so the two steps
// cannot disagree. The description goes through setTemplateDescription instead, which keeps the
// template's own copy and passes it on to the edition.
QWidget* QXPDFBookExportController::propertiesView()
{
    if (m_propertiesView)
        return m_propertiesView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("propertiesView"));
    auto* title = new QLineEdit(view);
    title->setObjectName(QStringLiteral("templateTitleField"));
    QObject::connect(title, &QLineEdit::textEdited, view, [this](const QString& text) { undoably([&] { m_digitalEdition->setUndoableTitle(text); }); });
    auto* author = new QLineEdit(view);
    author->setObjectName(QStringLiteral("templateAuthorField"));
    QObject::connect(author, &QLineEdit::textEdited, view, [this](const QString& text) { undoably([&] { m_digitalEdition->setUndoableAuthor(text); }); });
    auto* description = new QPlainTextEdit(view);
    description->setObjectName(QStringLiteral("templateDescriptionField"));
    description->setMaximumHeight(90);
    // textChanged does not tell typing from text set by the program, so the handler ignores
    // changes made while the views are being refreshed.
    QObject::connect(description, &QPlainTextEdit::textChanged, view, [this, description] {
        if (!m_refreshing)
            setTemplateDescription(description->toPlainText());
    });
    auto* preview = new QComboBox(view);
    preview->setObjectName(QStringLiteral("previewPopup"));
    QObject::connect(preview, &QComboBox::activated, view, [this](int index) {
        // Entry 0 is "None"; the others are the chosen books in order.
        setSelectedPreview(index >= 1 && index <= m_availablePreviews.size() ? qv::RefPtr<QXExportItem>(m_availablePreviews.at(index - 1).ptr()) : nullptr);
    });
    auto* form = new QFormLayout(view);
    form->addRow(qv::localizedString(QStringLiteral("Title:")), title);
    form->addRow(qv::localizedString(QStringLiteral("Author:")), author);
    form->addRow(qv::localizedString(QStringLiteral("Description:")), description);
    form->addRow(qv::localizedString(QStringLiteral("Preview:")), preview);
    m_propertiesView = view;
    refreshViews();
    return view;
}

// Copies the edition's state into whichever step views exist; a view not built yet is skipped. The
// view builders, the undo keys and the mirror boxes all call it, so it must not itself cause
// writes to the edition: the flag and the helpers' signal blockers see to that.
void QXPDFBookExportController::refreshViews()
{
    // Stops a refresh set off by another one that is still running.
    if (m_refreshing)
        return;
    // The tables come before the flag is set below. refreshFilesTable clears m_refreshing when it
    // ends, so setting the flag first would leave the rest of this function running without it.
    refreshFilesTable(m_filesTableView);
    refreshFilesTable(m_filesTableViewTemplate);
    m_refreshing = true;
    QXPDFEdition& edition = *m_digitalEdition;
    if (QWidget* view = m_metadataView) {
        setLineText(view, QStringLiteral("bookTitleField"), edition.title().value_or(QString()));
        setLineText(view, QStringLiteral("bookAuthorField"), edition.author().value_or(QString()));
        setLineText(view, QStringLiteral("bookKeywordsField"), edition.keywords().value_or(QString()));
        setLineText(view, QStringLiteral("bookDescriptionField"), edition.editionDescription().value_or(QString()));
    }
    if (QWidget* view = m_pageSizeView) {
        auto* list = view->findChild<QListWidget*>(QStringLiteral("preferredPageSizesList"));
        // Clearing the list also drops its current row, so after a refresh a size has to be picked
        // again before it can be removed.
        list->clear();
        for (const qv::Ref<QXPageSpecification>& size : edition.preferredPageSizes())
            list->addItem(size->displayName());
    }
    if (QWidget* view = m_pageLayoutViewTemplate) {
        auto* size = view->findChild<QComboBox*>(QStringLiteral("pageSizePopup"));
        size->clear();
        const QList<qv::Ref<QXPageSpecification>> sizes = edition.availablePageSizes();
        const qv::Ref<QXPageSpecification> current = edition.currentPageSpec();
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            size->addItem(sizes.at(i)->displayName());
            // Compares the objects themselves, not their dimensions, so two sizes with equal
            // measurements stay distinct. If none is the current object, the pop-up stays on its
            // first entry, which Qt selects when an empty pop-up gets its first item.
            if (sizes.at(i).ptr() == current.ptr())
                size->setCurrentIndex(int(i));
        }
        setFieldValue(view, QStringLiteral("topMarginField"), edition.undoableTopMargin());
        setFieldValue(view, QStringLiteral("bottomMarginField"), edition.undoableBottomMargin());
        setFieldValue(view, QStringLiteral("leftMarginField"), edition.undoableLeftMargin());
        setFieldValue(view, QStringLiteral("rightMarginField"), edition.undoableRightMargin());
        setFieldValue(view, QStringLiteral("topBleedField"), edition.undoableTopBleed());
        setFieldValue(view, QStringLiteral("bottomBleedField"), edition.undoableBottomBleed());
        setFieldValue(view, QStringLiteral("leftBleedField"), edition.undoableLeftBleed());
        setFieldValue(view, QStringLiteral("rightBleedField"), edition.undoableRightBleed());
        view->findChild<QLabel*>(QStringLiteral("leftMarginFieldLabel"))->setText(edition.leftMarginLabel());
        view->findChild<QLabel*>(QStringLiteral("rightMarginFieldLabel"))->setText(edition.rightMarginLabel());
        view->findChild<QLabel*>(QStringLiteral("leftBleedFieldLabel"))->setText(edition.leftBleedLabel());
        view->findChild<QLabel*>(QStringLiteral("rightBleedFieldLabel"))->setText(edition.rightBleedLabel());
        setChecked(view, QStringLiteral("mirrorPagesCheckBox"), edition.undoableShouldMirrorPages());
        setChecked(view, QStringLiteral("mirrorBleedCheckBox"), edition.undoableShouldMirrorBleed());
    }
    if (QWidget* view = m_propertiesView) {
        setLineText(view, QStringLiteral("templateTitleField"), edition.title().value_or(QString()));
        setLineText(view, QStringLiteral("templateAuthorField"), edition.author().value_or(QString()));
        setPlainText(view, QStringLiteral("templateDescriptionField"), m_templateDescription);
        auto* preview = view->findChild<QComboBox*>(QStringLiteral("previewPopup"));
        preview->clear();
        preview->addItem(qv::localizedString(QStringLiteral("None")));
        for (const qv::Ref<QXExportItem>& book : std::as_const(m_availablePreviews)) {
            preview->addItem(book->title());
            // Compares the underlying resources and not the export items, so the choice is still
            // recognized when the same book is wrapped in a new item. The entry just added is the
            // last one: for the second book the count is 3, with "None" included, and the index is
            // 2.
            if (m_selectedPreview && &book->resource() == &m_selectedPreview->resource())
                preview->setCurrentIndex(preview->count() - 1);
        }
    }
    m_refreshing = false;
}

// Does nothing until the page layout step has been built, since the sheet needs that view's
// window. The chosen paper becomes a new page specification and is set on the edition as one
// undoable step.
void QXPDFBookExportController::choosePageSize()
{
    QWidget* view = m_pageLayoutViewTemplate;
    if (!view || !view->window())
        return;
    auto* picker = new QXPaperSizePicker(view->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The callback runs when the sheet ends, after this function has returned, and by then the
    // controller or the picker may be gone; hence the weak references. Any result other than 1, or
    // no chosen paper, leaves the edition unchanged.
    picker->beginSheetForWindow(view->window(), [self = qv::WeakPtr<QXPDFBookExportController>(this), picker = QPointer<QXPaperSizePicker>(picker)](int code) {
        if (!self || !picker || code != 1 || !picker->selectedPageSpecification())
            return;
        const QXPaperSpecification& paper = *picker->selectedPageSpecification();
        const QMarginsF& margins = paper.unprintableMargins;
        // The insets are given as top, left, bottom, right, while QMarginsF is constructed as
        // left, top, right, bottom, so the sides are passed by name. QMarginsF(18, 12, 18, 36)
        // becomes { 12, 18, 36, 18 }.
        const qv::Ref<QXPageSpecification> size = qv::make<QXPageSpecification>(paper.pageSize, paper.displayName, QXEdgeInsets { margins.top(), margins.left(), margins.bottom(), margins.right() });
        self->undoably([&] { self->digitalEdition().setUndoablePageSize(size); });
        // Fills the page size pop-up again, so that it reflects the size just set along with the
        // margins the edition now reports.
        self->refreshViews();
    });
}

// Works like choosePageSize but hangs the sheet on the page size step and adds to the offered
// sizes, leaving the book's own size alone.
void QXPDFBookExportController::addPageSize()
{
    QWidget* view = m_pageSizeView;
    if (!view || !view->window())
        return;
    auto* picker = new QXPaperSizePicker(view->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->beginSheetForWindow(view->window(), [self = qv::WeakPtr<QXPDFBookExportController>(this), picker = QPointer<QXPaperSizePicker>(picker)](int code) {
        if (!self || !picker || code != 1 || !picker->selectedPageSpecification())
            return;
        const QXPaperSpecification& paper = *picker->selectedPageSpecification();
        const QMarginsF& margins = paper.unprintableMargins;
        // Passes the new size to addPreferredPageSize without opening an undoable step or
        // refreshing here, unlike choosePageSize, so both are up to that method.
        self->addPreferredPageSize(qv::make<QXPageSpecification>(paper.pageSize, paper.displayName, QXEdgeInsets { margins.top(), margins.left(), margins.bottom(), margins.right() }));
    });
}
