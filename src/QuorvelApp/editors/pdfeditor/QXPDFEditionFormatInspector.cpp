/*
 * Builds the controls for the items selected in the book editor and for the geometry of the book
 * itself. An item control shows the value of the first selected item and writes through
 * changeSelectedItems to the whole selection; a geometry control works on the edition and needs no
 * selection. The selection is asked of the controller at each use and not kept, so a new selection
 * shows once the inspector is reloaded. Refills set widgets and so raise signals, which the
 * handlers must not take for edits by the user.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFormatInspector.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionStyleMapTable.h"

#include "platform/foundation/LocalizedString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The choices of dictionaries that hold their title and their value under these keys.
QList<std::pair<QString, QString>> choicesOf(const qv::ValueArray& entries, const QString& titleKey, const QString& valueKey)
{
    // With the keys "title" and "path", an entry { title: "Novel", path: "a/b" } becomes the
    // choice ("Novel", "a/b"): the first is shown, the second is stored.
    QList<std::pair<QString, QString>> choices;
    for (const qv::Value& entry : entries)
        choices.append({ entry.toDictionary().value(titleKey).toString(), entry.toDictionary().value(valueKey).toString() });
    return choices;
}

} // namespace

QStringList QXPDFEditionFormatInspector::paneIdentifiers()
{
    // loadPanes pairs these by position with its list of panes: styles, transformations,
    // pagination, margins, headers and footers. The general pane stands above them and has no
    // identifier.
    return { QStringLiteral("com.quorvel.inspector.pdf-edition.format.stylesPane"), QStringLiteral("com.quorvel.inspector.pdf-edition.format.transformationsPane"),
        QStringLiteral("com.quorvel.inspector.pdf-edition.format.paginationPane"), QStringLiteral("com.quorvel.inspector.pdf-edition.format.marginsPane"),
        QStringLiteral("com.quorvel.inspector.pdf-edition.format.headerFooterPane") };
}

QStringList QXPDFEditionFormatInspector::availableLocalizedRoles()
{
    // Built at the first call and kept, so the labels stay in the language of that call.
    static const QStringList labels = QXPDFEditionRoles::localizedRolesInBookOrder();
    return labels;
}

// Maps the editor's selected rows to items of the edition, in the order the editor gives them,
// which decides the item the controls show. The result is empty without a controller or an
// edition. The pointers are borrowed from the edition's list, so they are for use at once and not
// for keeping.
QList<QXPDFEditionItem*> QXPDFEditionFormatInspector::selectedItems() const
{
    QList<QXPDFEditionItem*> selected;
    if (!m_controller || !digitalEdition())
        return selected;
    const QList<qv::Ref<QXPDFEditionItem>>& items = digitalEdition()->items();
    for (const qsizetype row : m_controller->selectedRows()) {
        // A row that no longer fits the list is left out: with four items, rows 1, 3 and 4 give
        // the items at 1 and 3.
        if (row >= 0 && row < items.size())
            selected.append(items[row].ptr());
    }
    return selected;
}

template<typename V, typename Getter, typename Setter>
void QXPDFEditionFormatInspector::changeSelectedItems(Getter getter, Setter setter, const V& value)
{
    // Without this check a refill would count as an edit: with starting numbers 5 and 9 selected,
    // showing the 5 raises valueChanged, which would write 5 to the second item as well.
    if (isReloading())
        return;
    for (QXPDFEditionItem* item : selectedItems()) {
        // Items that already have the value are passed over, so they get no needless change:
        // setting off, on, off to on touches the first and third. std::invoke takes member
        // pointers and std::function alike, which lets check boxes and pop-ups share this code.
        if (std::invoke(getter, *item) != value)
            std::invoke(setter, *item, value);
    }
}

void QXPDFEditionFormatInspector::loadView()
{
    // sidesPane labels the sides by position, so the order top, left, bottom, right must stay.
    const Sides margins {
        { { { "topMargin", &QXPDFEdition::undoableTopMargin, &QXPDFEdition::setUndoableTopMargin },
            { "leftMargin", &QXPDFEdition::undoableLeftMargin, &QXPDFEdition::setUndoableLeftMargin },
            { "bottomMargin", &QXPDFEdition::undoableBottomMargin, &QXPDFEdition::setUndoableBottomMargin },
            { "rightMargin", &QXPDFEdition::undoableRightMargin, &QXPDFEdition::setUndoableRightMargin } } },
        &QXPDFEdition::leftMarginLabel, &QXPDFEdition::rightMarginLabel, "Mirror margins on facing pages", "mirrorPages",
        &QXPDFEdition::undoableShouldMirrorPages, &QXPDFEdition::setUndoableShouldMirrorPages
    };
    // The panes are made as arguments, so their refills are registered before loadPanes runs its
    // reload. The language leaves open whether the general pane or the listed ones are made first,
    // so a refill should not count on another pane's having run before it.
    loadPanes(QXPDFEditionFormatInspectorExpandedPanesKey, paneIdentifiers(), makeGeneralPane(),
        { { qv::localizedString(QStringLiteral("Styles")), makeStylesPane() }, { qv::localizedString(QStringLiteral("Layout & Substitutions")), makeTransformationsPane() },
            { qv::localizedString(QStringLiteral("Pagination")), makePaginationPane() }, { qv::localizedString(QStringLiteral("Margins")), sidesPane(margins) },
            { qv::localizedString(QStringLiteral("Headers & Footers")), makeHeaderFooterPane() } });
}

QWidget* QXPDFEditionFormatInspector::itemCheckBox(const QString& title, const QString& name, bool (QXPDFEditionItem::*getter)() const, void (QXPDFEditionItem::*setter)(bool))
{
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    // A mixed selection shows the state of its first item. With the first on and the second off,
    // the box is checked; a click then turns the first off and leaves the second as it is.
    onReload([this, box, getter] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        box->setEnabled(!items.isEmpty());
        box->setChecked(!items.isEmpty() && (items.first()->*getter)());
    });
    QObject::connect(box, &QCheckBox::toggled, box, [this, getter, setter](bool on) {
        // changeSelectedItems has this check too, but the reload below needs it as well: a refill
        // that toggles the box would otherwise start a reload within the running one.
        if (isReloading())
            return;
        changeSelectedItems(getter, setter, on);
        // Other controls follow a switch (the style map is there only with the template's styles).
        reload();
    });
    return box;
}

QComboBox* QXPDFEditionFormatInspector::itemChoiceBox(const QString& name, Choices choices, std::function<QString(const QXPDFEditionItem&)> getter,
    std::function<void(QXPDFEditionItem&, const QString&)> setter)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    // The choices are asked for again each time because they can depend on the edition, as the
    // templates do. A value that is not among them makes findData return -1, which leaves the
    // pop-up without a current entry.
    onReload([this, box, choices, getter] {
        box->clear();
        for (const auto& [title, value] : choices())
            box->addItem(title, value);
        const QList<QXPDFEditionItem*> items = selectedItems();
        box->setEnabled(!items.isEmpty());
        box->setCurrentIndex(items.isEmpty() ? -1 : box->findData(getter(*items.first())));
    });
    // activated comes from the user's choice and not from setCurrentIndex, so refills do not get
    // here. The stored value is the entry's data, not its title.
    QObject::connect(box, &QComboBox::activated, box, [this, box, getter, setter](int) { changeSelectedItems(getter, setter, box->currentData().toString()); });
    return box;
}

QWidget* QXPDFEditionFormatInspector::makeGeneralPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    // A role is chosen by its label.
    QList<std::pair<QString, QString>> labels;
    // The label serves as both title and value, since the item's role is read and written as its
    // localized label.
    for (const QString& label : availableLocalizedRoles())
        labels.append({ label, label });
    QComboBox* role = itemChoiceBox(
        QStringLiteral("role"), [labels] { return labels; }, &QXPDFEditionItem::undoableLocalizedRole, &QXPDFEditionItem::setUndoableLocalizedRole);
    // The item list shows the new role.
    QObject::connect(role, &QComboBox::activated, role, [this] {
        // itemChoiceBox connected its own handler to this signal earlier, and Qt calls handlers in
        // the order of connection, so the items have the new role by the time the list is
        // refilled.
        if (m_controller)
            m_controller->reloadItems();
    });
    form->addRow(qv::localizedString(QStringLiteral("Role:")), role);
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Include in table of contents")), QStringLiteral("includeInTOC"), &QXPDFEditionItem::undoableIncludeInTOC, &QXPDFEditionItem::setUndoableIncludeInTOC));
    // The pop-up shows titles but stores paths. An item without a template path is looked up as an
    // empty value, so it shows no template unless a choice has that value.
    QComboBox* templates = itemChoiceBox(
        QStringLiteral("template"),
        [this] { return choicesOf(digitalEdition() ? digitalEdition()->availableTemplates() : qv::ValueArray(), QStringLiteral("title"), QStringLiteral("path")); },
        [](const QXPDFEditionItem& item) { return item.undoableTemplatePath().value_or(QString()); },
        [](QXPDFEditionItem& item, const QString& path) { item.setUndoableTemplatePath(path); });
    form->addRow(qv::localizedString(QStringLiteral("Template:")), templates);
    // Sizes without a name read long ("15.24 x 22.86 centimeters"): the pop-up takes the column's width.
    form->addRow(new QLabel(qv::localizedString(QStringLiteral("Page size:"))));
    // This and the orientation change the book, not the selected items, although they stand among
    // item controls.
    form->addRow(pageSizeBox(QStringLiteral("pageSizeButton")));
    form->addRow(qv::localizedString(QStringLiteral("Orientation:")), makeOrientationButtons());
    return pane;
}

QWidget* QXPDFEditionFormatInspector::makeOrientationButtons()
{
    auto* orientation = new QWidget;
    auto* layout = new QHBoxLayout(orientation);
    layout->setContentsMargins(0, 0, 0, 0);
    // The two buttons share one parent widget, which is what makes them exclude each other. The
    // value is the number the edition stores: 0 for portrait, 1 for landscape.
    for (const auto& [title, name, value] : { std::tuple { "Portrait", "portraitButton", qint64(0) }, std::tuple { "Landscape", "landscapeButton", qint64(1) } }) {
        auto* button = new QRadioButton(qv::localizedString(QString::fromLatin1(title)));
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        onReload([this, button, value] { button->setChecked(digitalEdition() && digitalEdition()->undoablePaperOrientation() == value); });
        // clicked comes from the user and not from setChecked, so no check for a running reload is
        // needed.
        QObject::connect(button, &QRadioButton::clicked, button, [this, value] {
            if (digitalEdition() && digitalEdition()->undoablePaperOrientation() != value)
                digitalEdition()->setUndoablePaperOrientation(value);
        });
    }
    return orientation;
}

QWidget* QXPDFEditionFormatInspector::makeStylesPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Apply the template's styles")), QStringLiteral("applyTemplateStyles"),
        &QXPDFEditionItem::undoableApplyTemplateStyles, &QXPDFEditionItem::setUndoableApplyTemplateStyles));
    // The form's widget owns the table; the member is a plain pointer for styleMapTable() and is
    // null until the view is loaded.
    m_styleMap = new QXPDFEditionStyleMapTable;
    form->addRow(m_styleMap);
    onReload([this] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        // A style map belongs to one item, so with none or several selected the table is given no
        // item.
        m_styleMap->showItem(digitalEdition(), items.size() == 1 ? items.first() : nullptr);
    });
    return pane;
}

QWidget* QXPDFEditionFormatInspector::makeTransformationsPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    // The last title ends in a colon and reads on into the separator box, which must therefore be
    // the next row after these.
    const struct {
        const char* title;
        const char* name;
        bool (QXPDFEditionItem::*getter)() const;
        void (QXPDFEditionItem::*setter)(bool);
    } switches[] = {
        { "Hyphenate", "hyphenateText", &QXPDFEditionItem::undoableHyphenateText, &QXPDFEditionItem::setUndoableHyphenateText },
        { "First paragraph flush left", "flushFirstParagraph", &QXPDFEditionItem::undoableFlushFirstParagraph, &QXPDFEditionItem::setUndoableFlushFirstParagraph },
        { "Typographic quotes", "useSmartQuotes", &QXPDFEditionItem::undoableUseSmartQuotes, &QXPDFEditionItem::setUndoableUseSmartQuotes },
        { "Em dashes for double hyphens", "useSmartDashes", &QXPDFEditionItem::undoableUseSmartDashes, &QXPDFEditionItem::setUndoableUseSmartDashes },
        { "Replace section separators with:", "replaceSectionSeparator", &QXPDFEditionItem::undoableReplaceSectionSeparator, &QXPDFEditionItem::setUndoableReplaceSectionSeparator },
    };
    for (const auto& entry : switches)
        form->addRow(itemCheckBox(qv::localizedString(QString::fromLatin1(entry.title)), QString::fromLatin1(entry.name), entry.getter, entry.setter));
    auto* separators = new QComboBox;
    separators->setObjectName(QStringLiteral("replacementSeparator"));
    // Editable, so a separator that is not in the list can be typed, and setCurrentText can show
    // one that an item already has.
    separators->setEditable(true);
    separators->addItems(QXPDFEdition::availableSectionSeparators());
    form->addRow(separators);
    onReload([this, separators] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        separators->setEnabled(!items.isEmpty());
        separators->setCurrentText(items.isEmpty() ? QString() : items.first()->undoableReplacementSeparator());
    });
    // textActivated is not raised by setCurrentText, so showing another item's separator does not
    // write it.
    QObject::connect(separators, &QComboBox::textActivated, separators, [this](const QString& text) {
        changeSelectedItems(&QXPDFEditionItem::undoableReplacementSeparator, &QXPDFEditionItem::setUndoableReplacementSeparator, text);
    });
    return pane;
}

QWidget* QXPDFEditionFormatInspector::makePaginationPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    // These choices come from a static function and are the same for any book; the item stores the
    // "page" entry and the user sees the "displayName".
    QComboBox* starting = itemChoiceBox(
        QStringLiteral("startingPage"), [] { return choicesOf(QXPDFEdition::availableStartingPages(), QStringLiteral("displayName"), QStringLiteral("page")); },
        &QXPDFEditionItem::undoableStartingPage, &QXPDFEditionItem::setUndoableStartingPage);
    form->addRow(qv::localizedString(QStringLiteral("Start on:")), starting);
    auto* numbering = new QComboBox;
    numbering->setObjectName(QStringLiteral("pageNumbering"));
    // The position is the stored value: 0 continues the numbering and 1 restarts it. Changing the
    // order of these entries would change what is written to the items.
    numbering->addItems({ qv::localizedString(QStringLiteral("Continue from the previous item")), qv::localizedString(QStringLiteral("Start at")) });
    form->addRow(qv::localizedString(QStringLiteral("Numbering:")), numbering);
    auto* number = new QSpinBox;
    number->setObjectName(QStringLiteral("startingPageNumber"));
    number->setRange(1, 99999);
    // Typing 120 gives one change when the user is done, rather than 1, then 12, then 120.
    number->setKeyboardTracking(false);
    form->addRow(QString(), number);
    onReload([this, numbering, number] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        numbering->setEnabled(!items.isEmpty());
        numbering->setCurrentIndex(items.isEmpty() ? -1 : int(items.first()->undoablePageNumberingMatrixIndex()));
        // Follows the first selected item: the number can be edited if that item restarts its
        // numbering. An item without a number shows 1, which is not written to it.
        number->setEnabled(!items.isEmpty() && items.first()->undoablePageNumberingMatrixIndex() == 1);
        number->setValue(items.isEmpty() ? 1 : int(items.first()->undoableStartingPageNumber().value_or(1)));
    });
    QObject::connect(numbering, &QComboBox::activated, numbering, [this](int index) {
        // The cast matches the type the getter returns, so that the comparison and the setter work
        // on one type.
        changeSelectedItems(&QXPDFEditionItem::undoablePageNumberingMatrixIndex, &QXPDFEditionItem::setUndoablePageNumberingMatrixIndex, quint64(index));
        // The number is typed only while numbering restarts.
        reload();
    });
    QObject::connect(number, &QSpinBox::valueChanged, number, [this](int value) {
        // The number is wrapped as an optional to compare with what the item holds. An item
        // without a number differs from any number, so it takes the new one too.
        changeSelectedItems(&QXPDFEditionItem::undoableStartingPageNumber, &QXPDFEditionItem::setUndoableStartingPageNumber, std::optional<quint64>(value));
    });
    return pane;
}

QWidget* QXPDFEditionFormatInspector::makeHeaderFooterPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    // Both spacings belong to the edition, so they stay editable with no item selected.
    form->addRow(qv::localizedString(QStringLiteral("Header spacing:")),
        editionPointsBox(QStringLiteral("headerSpacing"), &QXPDFEdition::undoableHeaderSpacing, &QXPDFEdition::setUndoableHeaderSpacing));
    form->addRow(qv::localizedString(QStringLiteral("Footer spacing:")),
        editionPointsBox(QStringLiteral("footerSpacing"), &QXPDFEdition::undoableFooterSpacing, &QXPDFEdition::setUndoableFooterSpacing));
    return pane;
}
