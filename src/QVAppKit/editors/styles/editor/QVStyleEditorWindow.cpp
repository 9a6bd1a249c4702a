// The style editor's window: its controls, their layout, and the wiring between the controls and the
// editor's properties (a control's change goes to a property; `updateControls` shows the properties).

#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"

#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"
#include "QVAppKit/editors/styles/editor/QVStyleEditorTransformers.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/formatters/QXMeasurementUnits.h"
#include "QVWP/formatters/QXMeasurementUnitsFormatter.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "platform/ui/panels/HelpButton.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/textview/TextView.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The English text serves as the lookup key, so a changed title also needs its entry in the
// translations changed.
QString editorText(const char* text)
{
    return qv::localizedString(QString::fromUtf8(text));
}

// The titles must be translated already. The parent owns the pop-up, and the order of the titles
// fixes the indexes that the handlers and updateControls work with.
QComboBox* makeEditorPopup(QWidget* parent, const QString& name, const QStringList& titles)
{
    auto* popup = new QComboBox(parent);
    popup->setObjectName(name);
    popup->addItems(titles);
    return popup;
}

// The limits are in points, as the field's units are. A spin box forces a value set from code into
// its range, so a style value outside the limits is shown as the nearest limit.
QVMeasurementSpinBox* makeEditorLengthField(QWidget* parent, const QString& name, double minimum, double maximum)
{
    auto* field = new QVMeasurementSpinBox(parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setMeasurementUnits(QXMeasurementUnits::Points);
    field->setMinimumWidth(96);
    return field;
}

// Turns a style's code into a pop-up index. The name must be registered beforehand, because the
// transformer found is used without a check.
qint64 transformedIndex(const QString& transformer, qint64 value)
{
    return QVValueTransformer::valueTransformerForName(transformer)->transformedValue(value).toInteger();
}

// The way back from a chosen pop-up index to the code that is stored in the style, under the same
// condition that the name is registered.
qint64 reverseTransformedIndex(const QString& transformer, qint64 index)
{
    return QVValueTransformer::valueTransformerForName(transformer)->reverseTransformedValue(index).toInteger();
}

// Outline levels in the order of their pop-up: body text (10) first, then levels 1 to 9.
qint64 outlineLevelForPopupIndex(int index)
{
    // Index 0, or -1 for no selection, means body text and gives 10. From 1 on, the index is the
    // level itself, so index 3 gives level 3.
    return index <= 0 ? 10 : index;
}

int popupIndexForOutlineLevel(qint64 level)
{
    // A level outside 1 to 9, the body text's 10 among them, shows as the first entry.
    return level >= 1 && level <= 9 ? int(level) : 0;
}

// Applies a text-editor appearance (0 follows the window, 1 light, anything else dark) to a widget.
void applyEditorAppearance(QWidget* widget, qint64 appearance)
{
    if (!widget)
        return;
    if (appearance == 0) {
        // An empty palette drops the colours set earlier, so the widget inherits from its window
        // again.
        widget->setPalette(QPalette());
        return;
    }
    // Starting from the widget's current palette keeps the roles that are not set below.
    QPalette palette = widget->palette();
    const bool dark = appearance != 1;
    palette.setColor(QPalette::Base, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white));
    palette.setColor(QPalette::Text, dark ? QColor(0xe6, 0xe6, 0xe6) : QColor(Qt::black));
    palette.setColor(QPalette::Window, dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Button, dark ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xf0, 0xf0, 0xf0));
    widget->setPalette(palette);
}

// The editor's window. Return and Enter press the default button (OK) as in any dialog, except while a
// tab stop's location is being typed in the table: there they end the cell's editing, whose value would
// otherwise arrive after the sheet had ended.
class StyleEditorDialog : public QDialog {
public:
    // Set by loadWindow once the table exists, and not owned through this pointer. While it is
    // null, all keys take the normal path of QDialog.
    QTableWidget* tabStopTable { nullptr };

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        QWidget* focused = focusWidget();
        // A cell being edited has its editor as a descendant of the table, so the focus lies
        // inside the table but not on it. With the focus on the table itself, Return still presses
        // OK.
        if (returnKey && tabStopTable && focused && focused != tabStopTable && tabStopTable->isAncestorOf(focused)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

} // namespace

// Builds the dialog and stores the controls in members, but fills in no style values and connects
// only the help button. It must run before connectControls, which uses these members as senders,
// and before updateControls can show anything. The controls belong to the dialog through their Qt
// parents and go when it is deleted.
void QVStyleEditor::loadWindow()
{
    auto* dialog = new StyleEditorDialog;
    m_window = dialog;
    m_window->setObjectName(QStringLiteral("QVStyleEditor"));
    m_window->setWindowTitle(editorText("Edit Style"));
    m_window->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(m_window);
    // The dialog keeps to the size its layout asks for, so the user cannot resize it and it
    // follows changes in its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Name and relations.
    auto* identity = new QFormLayout;
    identity->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_nameField = new QLineEdit(m_window);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    identity->addRow(editorText("Name:"), m_nameField);
    // The three style pop-ups start empty. updateStylePopups fills them, since their entries
    // depend on the styles available.
    m_parentPopup = makeEditorPopup(m_window, QStringLiteral("parentPopup"), {});
    identity->addRow(editorText("Based on:"), m_parentPopup);
    m_nextStylePopup = makeEditorPopup(m_window, QStringLiteral("nextStylePopup"), {});
    identity->addRow(editorText("Next style:"), m_nextStylePopup);
    m_tabStylePopup = makeEditorPopup(m_window, QStringLiteral("tabStylePopup"), {});
    identity->addRow(editorText("Tab style:"), m_tabStylePopup);
    // Body text has to stay first and the levels have to follow in order, because
    // outlineLevelForPopupIndex and popupIndexForOutlineLevel compute with these positions.
    m_outlineLevelPopup = makeEditorPopup(m_window, QStringLiteral("outlineLevelPopup"), { editorText("Body Text") });
    for (int level = 1; level <= 9; ++level)
        m_outlineLevelPopup->addItem(editorText("Level %1").arg(level));
    identity->addRow(editorText("Outline level:"), m_outlineLevelPopup);
    layout->addLayout(identity);

    // Font.
    auto* fontBox = new QGroupBox(editorText("Font"), m_window);
    auto* fontGrid = new QGridLayout(fontBox);
    m_fontFamilyPopup = makeEditorPopup(fontBox, QStringLiteral("fontFamilyPopup"), {});
    m_fontFamilyPopup->setMinimumWidth(180);
    m_typefacePopup = makeEditorPopup(fontBox, QStringLiteral("typefacePopup"), {});
    m_typefacePopup->setMinimumWidth(120);
    m_fontSizeField = makeEditorLengthField(fontBox, QStringLiteral("fontSizeField"), 1.0, 999.0);
    m_fontColorWell = new QXColorWell(fontBox);
    m_fontColorWell->setObjectName(QStringLiteral("fontColorWell"));
    // The order of these titles must match the indexes of UnderlineStyleTransformer, and that of
    // the case titles below the indexes of TextTransformTransformer. A new entry needs a change in
    // both places.
    m_underlinePopup = makeEditorPopup(fontBox, QStringLiteral("underlinePopup"), { editorText("None"), editorText("Single"), editorText("Double") });
    m_textTransformPopup = makeEditorPopup(fontBox, QStringLiteral("textTransformPopup"), { editorText("None"), editorText("Upper Case"), editorText("Lower Case"), editorText("Capitalize") });
    fontGrid->addWidget(new QLabel(editorText("Family:"), fontBox), 0, 0);
    fontGrid->addWidget(m_fontFamilyPopup, 0, 1);
    fontGrid->addWidget(new QLabel(editorText("Typeface:"), fontBox), 0, 2);
    fontGrid->addWidget(m_typefacePopup, 0, 3);
    fontGrid->addWidget(new QLabel(editorText("Size:"), fontBox), 1, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_fontSizeField);
    sizeRow->addWidget(m_fontColorWell);
    sizeRow->addStretch(1);
    fontGrid->addLayout(sizeRow, 1, 1);
    fontGrid->addWidget(new QLabel(editorText("Underline:"), fontBox), 1, 2);
    fontGrid->addWidget(m_underlinePopup, 1, 3);
    fontGrid->addWidget(new QLabel(editorText("Case:"), fontBox), 2, 2);
    fontGrid->addWidget(m_textTransformPopup, 2, 3);
    layout->addWidget(fontBox);

    // Paragraph.
    auto* paragraphBox = new QGroupBox(editorText("Paragraph"), m_window);
    auto* paragraphGrid = new QGridLayout(paragraphBox);
    // The order follows TextAlignmentTransformer and not the stored codes: "Center" is index 1
    // here but code 2 in the style.
    m_alignmentPopup = makeEditorPopup(paragraphBox, QStringLiteral("alignmentPopup"), { editorText("Left"), editorText("Center"), editorText("Right"), editorText("Justified") });
    m_headIndentField = makeEditorLengthField(paragraphBox, QStringLiteral("headIndentField"), 0.0, 9999.0);
    m_firstLineHeadIndentField = makeEditorLengthField(paragraphBox, QStringLiteral("firstLineHeadIndentField"), 0.0, 9999.0);
    // This is the one length field that accepts negative values; the other indents start at 0.
    m_tailIndentField = makeEditorLengthField(paragraphBox, QStringLiteral("tailIndentField"), -9999.0, 9999.0);
    // The index of an entry is used directly as the line spacing mode, with no transformer in
    // between, so the order must agree with the values in QVLineSpacing.
    m_lineSpacingPopup = makeEditorPopup(paragraphBox, QStringLiteral("lineSpacingPopup"),
        { editorText("Single"), editorText("1.5 Lines"), editorText("Double"), editorText("At Least"), editorText("Exactly"), editorText("Multiple") });
    m_lineSpacingField = makeEditorLengthField(paragraphBox, QStringLiteral("lineSpacingField"), 0.0, 9999.0);
    m_beforeParagraphField = makeEditorLengthField(paragraphBox, QStringLiteral("beforeParagraphField"), 0.0, 9999.0);
    m_afterParagraphField = makeEditorLengthField(paragraphBox, QStringLiteral("afterParagraphField"), 0.0, 9999.0);
    paragraphGrid->addWidget(new QLabel(editorText("Alignment:"), paragraphBox), 0, 0);
    paragraphGrid->addWidget(m_alignmentPopup, 0, 1);
    paragraphGrid->addWidget(new QLabel(editorText("Line spacing:"), paragraphBox), 0, 2);
    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(m_lineSpacingPopup);
    spacingRow->addWidget(m_lineSpacingField);
    paragraphGrid->addLayout(spacingRow, 0, 3);
    paragraphGrid->addWidget(new QLabel(editorText("Left indent:"), paragraphBox), 1, 0);
    paragraphGrid->addWidget(m_headIndentField, 1, 1);
    paragraphGrid->addWidget(new QLabel(editorText("Space before:"), paragraphBox), 1, 2);
    paragraphGrid->addWidget(m_beforeParagraphField, 1, 3);
    paragraphGrid->addWidget(new QLabel(editorText("First line:"), paragraphBox), 2, 0);
    paragraphGrid->addWidget(m_firstLineHeadIndentField, 2, 1);
    paragraphGrid->addWidget(new QLabel(editorText("Space after:"), paragraphBox), 2, 2);
    paragraphGrid->addWidget(m_afterParagraphField, 2, 3);
    paragraphGrid->addWidget(new QLabel(editorText("Right indent:"), paragraphBox), 3, 0);
    paragraphGrid->addWidget(m_tailIndentField, 3, 1);
    layout->addWidget(paragraphBox);

    // Tab stops.
    auto* tabsBox = new QGroupBox(editorText("Tab Stops"), m_window);
    auto* tabsLayout = new QHBoxLayout(tabsBox);
    m_tabStopTable = new QTableWidget(0, 1, tabsBox);
    m_tabStopTable->setObjectName(QStringLiteral("tabStopTable"));
    m_tabStopTable->setHorizontalHeaderLabels({ editorText("Position (pt)") });
    m_tabStopTable->horizontalHeader()->setStretchLastSection(true);
    m_tabStopTable->verticalHeader()->hide();
    m_tabStopTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabStopTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabStopTable->setFixedSize(180, 110);
    // Gives the dialog's key handling the table it needs to tell a Return typed in a cell from one
    // that should press OK.
    dialog->tabStopTable = m_tabStopTable;
    tabsLayout->addWidget(m_tabStopTable);
    auto* tabControls = new QVBoxLayout;
    m_tabTypePopup = makeEditorPopup(tabsBox, QStringLiteral("tabTypePopup"), { editorText("Left"), editorText("Center"), editorText("Right"), editorText("Decimal") });
    tabControls->addWidget(m_tabTypePopup);
    auto* tabButtons = new QHBoxLayout;
    m_addTabButton = new QPushButton(QStringLiteral("+"), tabsBox);
    m_addTabButton->setObjectName(QStringLiteral("addTabButton"));
    m_addTabButton->setToolTip(editorText("Add a tab stop"));
    m_addTabButton->setFixedWidth(32);
    m_removeTabButton = new QPushButton(QStringLiteral("−"), tabsBox);
    m_removeTabButton->setObjectName(QStringLiteral("removeTabButton"));
    m_removeTabButton->setToolTip(editorText("Remove the tab stop"));
    m_removeTabButton->setFixedWidth(32);
    tabButtons->addWidget(m_addTabButton);
    tabButtons->addWidget(m_removeTabButton);
    tabButtons->addStretch(1);
    tabControls->addLayout(tabButtons);
    tabControls->addStretch(1);
    tabsLayout->addLayout(tabControls);
    tabsLayout->addStretch(1);
    layout->addWidget(tabsBox);

    // Sample.
    m_preview = new qv::TextView(m_window);
    m_preview->setObjectName(QStringLiteral("preview"));
    // The sample only displays text. It can be neither edited nor selected and takes no focus, so
    // the Tab key passes it by.
    m_preview->setEditable(false);
    m_preview->setSelectable(false);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->setFixedHeight(96);
    m_preview->setTextContainerInset(QSizeF(6, 6));
    layout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(m_window);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("helpButton"));
    qv::connectHelpButton(*help, QStringLiteral("editing-styles"));
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK is what Return presses, except where StyleEditorDialog stops the
    // key.
    m_okButton->setDefault(true);
    layout->addWidget(buttons);
}

// Needs the controls from loadWindow and should run once for each window, since a second run would
// make each change act twice.
void QVStyleEditor::connectControls()
{
    // The editor outlives none of its controls' signals: every connection has a control as context.
    auto guard = [this](auto action) {
        // Wraps an action so that it does nothing while updateControls or updateStylePopups is
        // filling the controls. Setting a spin box from code also emits valueChanged; without this
        // check a value rounded or limited by the field would be written back to the style. The
        // wrapper takes whatever the signal carries, which is why the actions of the two tab
        // buttons accept a bool they do not use.
        return [this, action](auto&&... arguments) {
            if (m_updatingControls)
                return;
            action(arguments...);
        };
    };
    QObject::connect(m_nameField, &QLineEdit::textEdited, m_nameField, guard([this](const QString& text) { setEditingStyleDisplayName(text); }));
    auto styleAt = [](QComboBox* popup, const QVStyleList& styles, int index) -> qv::RefPtr<QVStyle> {
        // The item data holds the row in the style list, one less than the pop-up index because
        // "None" comes first. "None" carries -1 and gives a null style.
        const int row = popup->itemData(index).toInt();
        return row >= 0 && row < styles.size() ? qv::RefPtr<QVStyle>(styles[row]) : nullptr;
    };
    QObject::connect(m_parentPopup, &QComboBox::activated, m_parentPopup, guard([this, styleAt](int index) {
        if (!m_editingStyle)
            return;
        // The list passed here must be the one the pop-up was filled from, since the stored row is
        // looked up in it. The list of possible parents is renewed only after the new parent is
        // set.
        m_editingStyle->setParentStyle(styleAt(m_parentPopup, m_availableParents, index));
        updateAvailableParents();
    }));
    QObject::connect(m_nextStylePopup, &QComboBox::activated, m_nextStylePopup, guard([this, styleAt](int index) {
        if (m_editingStyle)
            m_editingStyle->setNextStyle(styleAt(m_nextStylePopup, m_availableStyles, index));
    }));
    QObject::connect(m_tabStylePopup, &QComboBox::activated, m_tabStylePopup, guard([this, styleAt](int index) {
        if (m_editingStyle)
            m_editingStyle->setTabStyle(styleAt(m_tabStylePopup, m_availableStyles, index));
    }));
    QObject::connect(m_outlineLevelPopup, &QComboBox::activated, m_outlineLevelPopup, guard([this](int index) {
        if (m_editingStyle)
            m_editingStyle->setOutlineLevel(outlineLevelForPopupIndex(index));
    }));
    QObject::connect(m_fontFamilyPopup, &QComboBox::activated, m_fontFamilyPopup, guard([this](int index) {
        setEditingFontFamilyName(m_fontFamilyPopup->itemText(index));
    }));
    QObject::connect(m_typefacePopup, &QComboBox::activated, m_typefacePopup, guard([this](int index) {
        // The style gets the font name kept as item data; the visible text is only the typeface's
        // title.
        setEditingFontName(m_typefacePopup->itemData(index).toString());
    }));
    // Connects a length field to one setter of the style. The style is looked up when the signal
    // arrives, so the connection stays right after m_editingStyle is replaced and does nothing
    // while there is none.
    auto lengthSetter = [this, guard](QVMeasurementSpinBox* field, void (QVStyle::*setter)(double)) {
        QObject::connect(field, &QDoubleSpinBox::valueChanged, field, guard([this, setter](double value) {
            if (m_editingStyle)
                (m_editingStyle.get()->*setter)(value);
        }));
    };
    lengthSetter(m_fontSizeField, &QVStyle::setFontSize);
    lengthSetter(m_headIndentField, &QVStyle::setHeadIndent);
    lengthSetter(m_firstLineHeadIndentField, &QVStyle::setFirstLineHeadIndent);
    lengthSetter(m_tailIndentField, &QVStyle::setTailIndent);
    lengthSetter(m_beforeParagraphField, &QVStyle::setParagraphSpacingBefore);
    lengthSetter(m_afterParagraphField, &QVStyle::setParagraphSpacing);
    QObject::connect(m_underlinePopup, &QComboBox::activated, m_underlinePopup, guard([this](int index) {
        // Index 2, "Double", is stored as 9. The activated signal also comes when the current
        // entry is chosen again, so picking "Single" for a style with a thick underline stores 1.
        if (m_editingStyle)
            m_editingStyle->setUnderlineStyle(quint64(reverseTransformedIndex(UnderlineStyleTransformerName, index)));
    }));
    QObject::connect(m_textTransformPopup, &QComboBox::activated, m_textTransformPopup, guard([this](int index) {
        // Index 1, "Upper Case", is stored as 2 and index 2, "Lower Case", as 1.
        if (m_editingStyle)
            m_editingStyle->setTextTransform(reverseTransformedIndex(TextTransformTransformerName, index));
    }));
    QObject::connect(m_alignmentPopup, &QComboBox::activated, m_alignmentPopup, guard([this](int index) {
        // Index 1, "Center", is stored as 2 and index 2, "Right", as 1. The pop-up has only the
        // indexes 0 to 3, so the natural alignment, 4, is not stored from here.
        if (m_editingStyle)
            m_editingStyle->setAlignment(reverseTransformedIndex(TextAlignmentTransformerName, index));
    }));
    QObject::connect(m_lineSpacingPopup, &QComboBox::activated, m_lineSpacingPopup, guard([this](int index) { setLineSpacingMode(quint64(index)); }));
    QObject::connect(m_lineSpacingField, &QDoubleSpinBox::valueChanged, m_lineSpacingField, guard([this](double value) {
        // Modes that come before AtLeast take no number from the field, so a change of its value
        // is ignored for them.
        if (m_lineSpacingMode >= QVLineSpacing::AtLeast)
            setExtraLineSpacingInfo(value);
    }));
    QObject::connect(m_tabTypePopup, &QComboBox::activated, m_tabTypePopup, guard([this](int index) { setCurrentTextTabIndex(index); }));
    QObject::connect(m_addTabButton, &QPushButton::clicked, m_addTabButton, guard([this](bool) { addTextTab(); }));
    QObject::connect(m_removeTabButton, &QPushButton::clicked, m_removeTabButton, guard([this](bool) { removeTextTab(); }));
    QObject::connect(m_tabStopTable, &QTableWidget::itemSelectionChanged, m_tabStopTable, guard([this] { tabTableSelectionDidChange(); }));
    QObject::connect(m_tabStopTable, &QTableWidget::itemChanged, m_tabStopTable, guard([this](QTableWidgetItem* item) {
        // The typed text is read like the other length fields; text that is no length changes nothing.
        qv::Value location;
        QXMeasurementUnitsFormatter formatter;
        formatter.setMeasurementUnits(QXMeasurementUnits::Points);
        // If the text cannot be read, updateTabTable writes the style's own locations back over
        // what was typed.
        if (formatter.getObjectValue(&location, item->text(), nullptr))
            setTabStopLocationAtRow(location.toDouble(), item->row());
        else
            updateTabTable();
    }));
    // OK and Cancel are connected without the guard, so they work even while the controls are
    // being updated.
    QObject::connect(m_okButton, &QPushButton::clicked, m_okButton, [this] { commitEditing(); });
    QObject::connect(m_cancelButton, &QPushButton::clicked, m_cancelButton, [this] { discardEditing(); });
    // Escape and the window's close button cancel.
    QObject::connect(m_window, &QDialog::rejected, m_window, [this] { discardEditing(); });
}

void QVStyleEditor::tabTableSelectionDidChange()
{
    const QList<QTableWidgetItem*> selected = m_tabStopTable ? m_tabStopTable->selectedItems() : QList<QTableWidgetItem*>();
    const qv::TextTabList tabs = m_editingStyle ? m_editingStyle->tabStops() : qv::TextTabList();
    // The table shows the tab stops in the order of the style's list, so the row serves as the
    // index into it. With no selection, or a row past the end of the list, the current tab becomes
    // null.
    const int row = selected.isEmpty() ? -1 : selected.first()->row();
    setCurrentTextTab(row >= 0 && row < tabs.size() ? qv::RefPtr<qv::TextTab>(tabs[row]) : nullptr);
}

void QVStyleEditor::selectTabRow(qint64 row)
{
    if (!m_tabStopTable)
        return;
    // Without the blocker, clearing and setting the selection would call
    // tabTableSelectionDidChange, which sets the current tab again, first to null and then to the
    // new row's tab.
    const QSignalBlocker blocker(m_tabStopTable);
    m_tabStopTable->clearSelection();
    // A row outside the table, such as -1, leaves nothing selected.
    if (row >= 0 && row < m_tabStopTable->rowCount()) {
        m_tabStopTable->selectRow(int(row));
        m_tabStopTable->scrollToItem(m_tabStopTable->item(int(row), 0));
    }
    // The buttons and the tab type depend on the current tab, and the blocked signals do not bring
    // them up to date.
    updateControls();
}

void QVStyleEditor::updateTabTable()
{
    if (!m_tabStopTable)
        return;
    // Filling cells emits itemChanged just as typing does. Unblocked, each new cell would be
    // parsed and stored as a location again. The blocker restores the state it found, so a call
    // made while selectTabRow is blocking does not end that block.
    const QSignalBlocker blocker(m_tabStopTable);
    QXMeasurementUnitsFormatter formatter;
    formatter.setMeasurementUnits(QXMeasurementUnits::Points);
    const qint64 rows = numberOfTabStops();
    m_tabStopTable->setRowCount(int(rows));
    // Each cell gets a new item, and the table deletes the one it replaces. A location the
    // formatter cannot express shows as an empty cell.
    for (qint64 row = 0; row < rows; ++row)
        m_tabStopTable->setItem(int(row), 0, new QTableWidgetItem(formatter.stringForObjectValue(tabStopLocationAtRow(row)).value_or(QString())));
}

void QVStyleEditor::updateStylePopups()
{
    if (!m_parentPopup)
        return;
    // Keeps the earlier value, so that a call from within another update does not clear the flag
    // too soon.
    const bool wasUpdating = std::exchange(m_updatingControls, true);
    auto fill = [](QComboBox* popup, const QVStyleList& styles, const QVStyle* current) {
        popup->clear();
        // The first item added to an empty combo box becomes the current one, so "None" stays
        // selected if no style below matches.
        popup->addItem(editorText("None"), -1);
        for (qsizetype row = 0; row < styles.size(); ++row) {
            popup->addItem(styles[row]->displayName(), int(row));
            // Styles are compared by identity and not by name, so two styles with the same display
            // name stay distinct.
            if (styles[row].ptr() == current)
                popup->setCurrentIndex(popup->count() - 1);
        }
    };
    fill(m_parentPopup, m_availableParents, m_editingStyle ? m_editingStyle->parentStyle().get() : nullptr);
    fill(m_nextStylePopup, m_availableStyles, m_editingStyle ? m_editingStyle->nextStyle().get() : nullptr);
    fill(m_tabStylePopup, m_availableStyles, m_editingStyle ? m_editingStyle->tabStyle().get() : nullptr);
    m_updatingControls = wasUpdating;
}

// Shows the editor's properties in the controls, with neutral values if no style is being edited.
// The flag m_updatingControls does two jobs here: it turns away a nested call, and it keeps the
// guarded handlers from treating the new values as the user's input. A return added between
// setting and clearing it would leave the controls without effect.
void QVStyleEditor::updateControls()
{
    if (!m_window || m_updatingControls)
        return;
    m_updatingControls = true;
    const bool editing = bool(m_editingStyle);

    // Setting the text moves the cursor to the end, so it is skipped when the text already agrees.
    // Otherwise typing in the middle of a name would be disturbed.
    if (m_nameField->text() != editingStyleDisplayName())
        m_nameField->setText(editingStyleDisplayName());
    m_okButton->setEnabled(m_canEditStyle && editing);
    m_outlineLevelPopup->setEnabled(canChangeOutlineLevel());
    m_outlineLevelPopup->setCurrentIndex(editing ? popupIndexForOutlineLevel(m_editingStyle->outlineLevel()) : 0);
    // Only the selection is moved here. The entries must already have been filled by
    // updateStylePopups from the same lists, because the row found is matched with their item
    // data.
    for (QComboBox* popup : { m_parentPopup, m_nextStylePopup, m_tabStylePopup }) {
        const QVStyleList& styles = popup == m_parentPopup ? m_availableParents : m_availableStyles;
        const QVStyle* current = !editing ? nullptr
            : popup == m_parentPopup      ? m_editingStyle->parentStyle().get()
            : popup == m_nextStylePopup   ? m_editingStyle->nextStyle().get()
                                          : m_editingStyle->tabStyle().get();
        qsizetype row = -1;
        for (qsizetype index = 0; index < styles.size(); ++index) {
            if (styles[index].ptr() == current)
                row = index;
        }
        // With no match the row is -1, which is the item data of "None", so a missing style or one
        // not in the list selects that entry.
        popup->setCurrentIndex(popup->findData(int(row)));
    }

    const QStringList families = availableFontFamilies();
    // The count stands in for a comparison of the lists. A family added below makes the pop-up one
    // entry longer than the list, so the next update refills it and drops that entry unless it is
    // needed again.
    if (m_fontFamilyPopup->count() != families.size()) {
        m_fontFamilyPopup->clear();
        m_fontFamilyPopup->addItems(families);
    }
    const QString family = editingFontFamilyName();
    if (m_fontFamilyPopup->findText(family) < 0)
        m_fontFamilyPopup->addItem(family);
    m_fontFamilyPopup->setCurrentIndex(m_fontFamilyPopup->findText(family));
    // The typefaces depend on the family and are rebuilt at each update.
    m_typefacePopup->clear();
    for (const FontMember& member : m_availableFontFamilyMembers)
        m_typefacePopup->addItem(member.typeface, member.fontName);
    const int face = m_typefacePopup->findData(editingFontName());
    // If the font is not among the family's members, findData gives -1 and the pop-up shows no
    // selection.
    m_typefacePopup->setCurrentIndex(face);

    m_fontSizeField->setValue(editingFontSizeOrDefault());
    const qv::RefPtr<qv::Color> foreground = color();
    m_fontColorWell->setColor(foreground ? foreground->toQColor() : QColor(Qt::black));
    // The stored code goes through the same transformer as in connectControls, in the other
    // direction: 9 selects index 2, "Double".
    m_underlinePopup->setCurrentIndex(int(transformedIndex(UnderlineStyleTransformerName, editing ? qint64(m_editingStyle->underlineStyle()) : 0)));
    m_textTransformPopup->setCurrentIndex(int(transformedIndex(TextTransformTransformerName, editing ? m_editingStyle->textTransform() : 0)));
    // A natural alignment, 4, is not listed in the transformer and shows as "Left". This only
    // affects the display, since nothing is written back during an update.
    m_alignmentPopup->setCurrentIndex(int(transformedIndex(TextAlignmentTransformerName, editing ? m_editingStyle->alignment() : 0)));
    m_headIndentField->setValue(editing ? m_editingStyle->headIndent() : 0.0);
    m_firstLineHeadIndentField->setValue(editing ? m_editingStyle->firstLineHeadIndent() : 0.0);
    m_tailIndentField->setValue(editing ? m_editingStyle->tailIndent() : 0.0);
    m_beforeParagraphField->setValue(editing ? m_editingStyle->paragraphSpacingBefore() : 0.0);
    m_afterParagraphField->setValue(editing ? m_editingStyle->paragraphSpacing() : 0.0);

    m_lineSpacingPopup->setCurrentIndex(int(m_lineSpacingMode));
    m_lineSpacingField->setMeasurementUnits(lineSpacingUnits());
    // A multiple is a factor, for which a step of 1 would be coarse; the other modes step by 1.
    m_lineSpacingField->setSingleStep(m_lineSpacingMode == QVLineSpacing::Multiple ? 0.1 : 1.0);
    // A null value means that the mode has no number. The field is then disabled and shows no
    // value, so that it cannot be mistaken for 0.
    const bool hasExtraValue = !m_extraLineSpacingInfo.isNull();
    m_lineSpacingField->setEnabled(hasExtraValue);
    if (hasExtraValue)
        m_lineSpacingField->setValue(m_extraLineSpacingInfo.toDouble());
    else
        m_lineSpacingField->showNoValue();

    // Only a change in the number of tab stops rebuilds the table here. Code that moves a tab stop
    // without changing the number has to call updateTabTable itself.
    if (m_tabStopTable->rowCount() != numberOfTabStops())
        updateTabTable();
    m_tabTypePopup->setCurrentIndex(int(currentTextTabIndex()));
    m_addTabButton->setEnabled(m_canAddTextTab && editing);
    // Removing needs a current tab as well as permission, while adding needs only permission and a
    // style.
    m_removeTabButton->setEnabled(m_canRemoveTextTab && bool(m_currentTextTab));

    m_updatingControls = false;
}

// Applies the current theme's text editor appearance to the sample and the colour well only; the
// rest of the window keeps its own palette. It has to be called again after a change of theme, as
// the colours are copied into the widgets' palettes.
void QVStyleEditor::updateAppearance()
{
    const qint64 appearance = QXThemeRegistry::currentTheme().textEditorAppearance();
    applyEditorAppearance(m_preview, appearance);
    applyEditorAppearance(m_fontColorWell, appearance);
}
