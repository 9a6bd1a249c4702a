/*
 * Builds the two inspector panels of a PDF edition and keeps their controls in step with the
 * model. When a view loads, each make…Pane method creates its controls, registers a refill for
 * them through onReload() and connects their signals to handlers; loadPanes() then stacks the
 * panes and runs the first reload(). Data flows from model to control only in the refills, and
 * from control to model only in the handlers, which compare first so that an unchanged value is
 * not set again. Signals that also fire on programmatic changes are ignored while isReloading() is
 * true. Lambdas capture the inspector and raw widget pointers, so both must be alive when they
 * run.
 */
#include "QuorvelApp/pdfeditor/QXPDFEditionInspectors.h"

#include "QuorvelApp/fileinspectors/QXFileInspectorSupport.h"
#include "QuorvelApp/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/pdfview/QXPaperSizePicker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Bleed, margins and spacing are typed in points, up to two inches.
constexpr double LargestInset = 144;

// Makes a spin box for a length in points. The range clamps and the single decimal rounds whatever
// is set, so a model value of 200 shows as 144.0 and 12.34 as 12.3. The model itself keeps its
// value, because the handlers ignore signals during a reload.
QDoubleSpinBox* pointsBox(const QString& name)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(0, LargestInset);
    box->setDecimals(1);
    box->setSuffix(qv::localizedString(QStringLiteral(" pt")));
    // Without keyboard tracking, valueChanged waits for Return, a step or the loss of focus.
    // Typing 12.5 then makes one change in the model instead of one for each of 1, 12 and 12.5.
    box->setKeyboardTracking(false);
    return box;
}

QFormLayout* formOn(QWidget* pane)
{
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(8, 6, 8, 8);
    return form;
}

} // namespace

// Undo and redo change the model behind the controls, so both notifications trigger a full refill.
// Before the view is loaded there is nothing to refill; loadPanes() ends with a reload of its own.
QXPDFEditionInspectorBase::QXPDFEditionInspectorBase()
{
    for (const QString& name : { qv::UndoManagerDidUndoChangeNotification, qv::UndoManagerDidRedoChangeNotification }) {
        qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification&) {
            if (isViewLoaded())
                reload();
        });
    }
}

// The observer blocks capture this, so they have to be unregistered before the object goes away.
QXPDFEditionInspectorBase::~QXPDFEditionInspectorBase()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

// Runs the refills in the order they were registered. The flag is a plain bool and not a counter:
// a refill must not call reload() itself, since the inner call would clear the flag while the
// outer loop is still setting controls.
void QXPDFEditionInspectorBase::reload()
{
    // setValue() and setChecked() emit valueChanged and toggled just as a user's edit does. The
    // handlers of those signals test this flag, so showing a value does not write it back.
    m_reloading = true;
    for (const std::function<void()>& refill : m_refills)
        refill();
    m_reloading = false;
}

// Called once from loadView(), after the panes have been made. Titles and identifiers are paired
// by position, so both lists need the same order. The scroll area takes over the inspector view,
// and m_inspectorView is a QPointer that turns null when that view is destroyed.
void QXPDFEditionInspectorBase::loadPanes(const QString& autosaveName, const QStringList& identifiers, QWidget* general, const QList<std::pair<QString, QWidget*>>& panes)
{
    // The seeding uses the same key as setAutosaveName() below and comes before it, so the
    // first-time state is in place when the autosave name is set.
    QXFileInspectorSupport::seedExpandedPanes(autosaveName, identifiers);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(className());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_inspectorView = new QXInspectorView;
    // The general view keeps the height of its contents; the panes follow right under it.
    general->setFixedHeight(general->sizeHint().height());
    m_inspectorView->addPlainView(general);
    // The shorter list ends the loop: with three panes and two identifiers, the third pane is not
    // added.
    for (qsizetype index = 0; index < panes.size() && index < identifiers.size(); ++index) {
        // A pane's body is as high as its view is when added.
        panes[index].second->adjustSize();
        m_inspectorView->addInspectorPane(panes[index].second, panes[index].first, identifiers[index]);
    }
    // The stored open panes apply to the panes there are.
    m_inspectorView->setAutosaveName(autosaveName);
    m_inspectorView->layoutInspectorPanes();
    scroll->setWidget(m_inspectorView);
    setView(scroll);
    // The controls were created without model values, so this first reload is what fills them. It
    // has to follow the registration of the refills.
    reload();
}

// The file inspector.

QStringList QXPDFEditionFileInspector::paneIdentifiers()
{
    // The order must match the panes listed in loadView(): properties, page size, bleed.
    // loadPanes() pairs them by index, so swapping two entries here would attach the stored open
    // state to the wrong pane.
    return { QStringLiteral("com.quorvel.inspector.pdf.file.propertiesPane"), QStringLiteral("com.quorvel.inspector.pdf.file.pageSizePane"),
        QStringLiteral("com.quorvel.inspector.pdf.file.bleedPane") };
}

// Keeps a reference to the edition, or drops the old one when given null; the controls then show
// empty or zero values. setResource() does not reload, so set the resource first if its title is
// to appear along with the new edition.
void QXPDFEditionFileInspector::setDigitalEdition(QXPDFEdition* edition)
{
    m_edition = qv::RefPtr<QXPDFEdition>(edition);
    if (isViewLoaded())
        reload();
}

void QXPDFEditionFileInspector::loadView()
{
    auto* general = new QLabel;
    general->setObjectName(QStringLiteral("bookTitle"));
    general->setContentsMargins(8, 6, 8, 6);
    onReload([this, general] { general->setText(m_resource ? m_resource->title() : QString()); });
    loadPanes(QXPDFEditionInspectorExpandedPanesKey, paneIdentifiers(), general,
        { { qv::localizedString(QStringLiteral("PDF Properties")), makePropertiesPane() }, { qv::localizedString(QStringLiteral("Page Size")), makePageSizePane() },
            { qv::localizedString(QStringLiteral("Bleed")), makeBleedPane() } });
}

// Each table row ties a label and an object name to a getter and setter of the edition, and the
// loop makes one line edit per row. A further text property of the same type needs only another
// row.
QWidget* QXPDFEditionFileInspector::makePropertiesPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    using Getter = std::optional<QString> (QXPDFEdition::*)() const;
    using Setter = void (QXPDFEdition::*)(std::optional<QString>);
    const struct {
        const char* label;
        const char* name;
        Getter getter;
        Setter setter;
    } fields[] = {
        { "Title:", "title", &QXPDFEdition::undoableTitle, &QXPDFEdition::setUndoableTitle },
        { "Author:", "author", &QXPDFEdition::undoableAuthor, &QXPDFEdition::setUndoableAuthor },
        { "Keywords:", "keywords", &QXPDFEdition::undoableKeywords, &QXPDFEdition::setUndoableKeywords },
        { "Description:", "description", &QXPDFEdition::undoableDescription, &QXPDFEdition::setUndoableDescription },
    };
    for (const auto& field : fields) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(field.name));
        form->addRow(qv::localizedString(QString::fromLatin1(field.label)), edit);
        // A property that is not set is shown as an empty field, the same as one holding an empty
        // string.
        onReload([this, edit, getter = field.getter] { edit->setText(m_edition ? (m_edition.get()->*getter)().value_or(QString()) : QString()); });
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit, getter = field.getter, setter = field.setter] {
            // editingFinished also fires when focus merely leaves the field, so the text is
            // compared with the model first. An unset property counts as empty here: passing
            // through an empty field leaves it unset, while clearing a title such as "Draft"
            // stores an empty string.
            if (!m_edition || isReloading() || (m_edition.get()->*getter)().value_or(QString()) == edit->text())
                return;
            (m_edition.get()->*setter)(edit->text());
        });
    }
    return pane;
}

// Offers the edition's page sizes in a list whose index matches availablePageSizes(), plus a
// button for a size taken from a paper.
QWidget* QXPDFEditionFileInspector::makePageSizePane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    auto* sizes = new QComboBox;
    sizes->setObjectName(QStringLiteral("pageSize"));
    auto* choose = new QPushButton(qv::localizedString(QStringLiteral("Choose Paper…")));
    choose->setObjectName(QStringLiteral("choosePageSize"));
    form->addRow(qv::localizedString(QStringLiteral("Size:")), sizes);
    form->addRow(QString(), choose);
    onReload([this, sizes] {
        sizes->clear();
        if (!m_edition)
            return;
        const qv::Ref<QXPageSpecification> current = m_edition->undoablePageSize();
        const QList<qv::Ref<QXPageSpecification>> available = m_edition->availablePageSizes();
        for (const qv::Ref<QXPageSpecification>& size : available) {
            sizes->addItem(size->displayName());
            // The current size is recognised by object identity and not by its dimensions, so two
            // entries with equal measurements are still told apart.
            if (size.ptr() == current.ptr())
                sizes->setCurrentIndex(sizes->count() - 1);
        }
    });
    // activated is emitted only for a choice by the user, not when the refill clears and fills the
    // list, so no isReloading() test is needed. The sizes are fetched again and the index is
    // checked against them, because the list may have changed since the combo box was filled.
    QObject::connect(sizes, &QComboBox::activated, sizes, [this](int index) {
        if (!m_edition)
            return;
        const QList<qv::Ref<QXPageSpecification>> available = m_edition->availablePageSizes();
        if (index >= 0 && index < available.size() && available[index].ptr() != m_edition->undoablePageSize().ptr())
            m_edition->setUndoablePageSize(available[index]);
        // Runs even when nothing was set, so the combo box ends up showing what the model holds
        // and not just what was clicked.
        reload();
    });
    QObject::connect(choose, &QPushButton::clicked, choose, [this] { choosePageSize(); });
    return pane;
}

// Starts the sheet and leaves the rest to the completion block. It does nothing without an
// edition, or before the view is loaded, because the sheet needs the inspector's window.
void QXPDFEditionFileInspector::choosePageSize()
{
    if (!m_edition || !inspectorView())
        return;
    auto* picker = new QXPaperSizePicker(inspectorView()->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The block runs later, when the inspector, the picker or the edition may be gone, so it holds
    // weak pointers and tests each one. Code 1 is the accepted result; any other code leaves the
    // page size alone, as does a picker with no selection.
    picker->beginSheetForWindow(inspectorView()->window(), [self = qv::WeakPtr<QXPDFEditionFileInspector>(this), picker = QPointer<QXPaperSizePicker>(picker)](int code) {
        if (!self || !picker || code != 1 || !picker->selectedPageSpecification() || !self->m_edition)
            return;
        const QXPaperSpecification& paper = *picker->selectedPageSpecification();
        const QMarginsF& margins = paper.unprintableMargins;
        // The insets are given as top, left, bottom, right, whereas QMarginsF is built as left,
        // top, right, bottom, hence the margins passed by name. Margins of left 18, top 12, right
        // 20 and bottom 40 become insets { 12, 18, 40, 20 }.
        self->m_edition->setUndoablePageSize(qv::make<QXPageSpecification>(paper.pageSize, paper.displayName, QXEdgeInsets { margins.top(), margins.left(), margins.bottom(), margins.right() }));
        self->reload();
    });
}

// Makes one box per side from a table of member pointers, and the mirror check box below them. Top
// and bottom have fixed labels; the left and right labels are asked of the edition.
QWidget* QXPDFEditionFileInspector::makeBleedPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    using Getter = double (QXPDFEdition::*)() const;
    using Setter = void (QXPDFEdition::*)(double);
    const struct {
        const char* name;
        Getter getter;
        Setter setter;
    } sides[] = {
        { "topBleed", &QXPDFEdition::undoableTopBleed, &QXPDFEdition::setUndoableTopBleed },
        { "leftBleed", &QXPDFEdition::undoableLeftBleed, &QXPDFEdition::setUndoableLeftBleed },
        { "bottomBleed", &QXPDFEdition::undoableBottomBleed, &QXPDFEdition::setUndoableBottomBleed },
        { "rightBleed", &QXPDFEdition::undoableRightBleed, &QXPDFEdition::setUndoableRightBleed },
    };
    for (const auto& side : sides) {
        QDoubleSpinBox* box = pointsBox(QString::fromLatin1(side.name));
        auto* label = new QLabel;
        form->addRow(label, box);
        const QString name = QString::fromLatin1(side.name);
        // The labels are set in the refill and not at creation because the edition supplies the
        // left and right ones, and there may be no edition yet. Without an edition those two are
        // blank and every box shows 0.
        onReload([this, box, label, name, getter = side.getter] {
            if (name == u"leftBleed")
                label->setText(m_edition ? qv::localizedString(QStringLiteral("%1:")).arg(m_edition->leftBleedLabel()) : QString());
            else if (name == u"rightBleed")
                label->setText(m_edition ? qv::localizedString(QStringLiteral("%1:")).arg(m_edition->rightBleedLabel()) : QString());
            else
                label->setText(qv::localizedString(name == u"topBleed" ? QStringLiteral("Top:") : QStringLiteral("Bottom:")));
            box->setValue(m_edition ? (m_edition.get()->*getter)() : 0);
        });
        // The comparison with the model keeps a value that is already stored from being set again
        // and adding a needless undo step.
        QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this, getter = side.getter, setter = side.setter](double value) {
            if (m_edition && !isReloading() && (m_edition.get()->*getter)() != value)
                (m_edition.get()->*setter)(value);
        });
    }
    auto* mirror = new QCheckBox(qv::localizedString(QStringLiteral("Mirror bleed on facing pages")));
    mirror->setObjectName(QStringLiteral("mirrorBleed"));
    form->addRow(QString(), mirror);
    onReload([this, mirror] { mirror->setChecked(m_edition && m_edition->undoableShouldMirrorBleed()); });
    QObject::connect(mirror, &QCheckBox::toggled, mirror, [this](bool on) {
        if (m_edition && !isReloading() && m_edition->undoableShouldMirrorBleed() != on) {
            m_edition->setUndoableShouldMirrorBleed(on);
            // The left and right labels are read from the edition only in refills, so a reload is
            // needed for them to follow the new setting.
            reload();
        }
    });
    return pane;
}

// The format inspector.

QStringList QXPDFEditionFormatInspector::paneIdentifiers()
{
    // Same order as the panes in loadView(): styles, transformations, pagination, margins, header
    // and footer. The general pane is a plain view above them and has no identifier.
    return { QStringLiteral("com.quorvel.inspector.pdf-edition.format.stylesPane"), QStringLiteral("com.quorvel.inspector.pdf-edition.format.transformationsPane"),
        QStringLiteral("com.quorvel.inspector.pdf-edition.format.paginationPane"), QStringLiteral("com.quorvel.inspector.pdf-edition.format.marginsPane"),
        QStringLiteral("com.quorvel.inspector.pdf-edition.format.headerFooterPane") };
}

// Walks the roles in preferred book order and keeps the labels of those that have one. If the
// order is a, b, c and only a and c have labels, the result is the label of a, then that of c. The
// list is built on the first call and reused after that.
QStringList QXPDFEditionFormatInspector::availableLocalizedRoles()
{
    static const QStringList labels = [] {
        const QHash<QString, QString> byRole = QXPDFEditionRoles::localizedRolesByRoles();
        QStringList found;
        for (const QString& role : QXPDFEditionRoles::preferredBookOrder()) {
            if (byRole.contains(role))
                found.append(byRole.value(role));
        }
        return found;
    }();
    return labels;
}

// Keeps a reference to the edition, while the controller is held as a bare pointer: whoever sets
// the controller must clear it with setController(nullptr) before the editor goes away.
void QXPDFEditionFormatInspector::setDigitalEdition(QXPDFEdition* edition)
{
    m_edition = qv::RefPtr<QXPDFEdition>(edition);
    if (isViewLoaded())
        reload();
}

// Maps the editor's selected rows to items of the edition by index, and gives an empty list when
// either one is missing. The pointers are borrowed from the edition, so the handlers ask anew each
// time instead of storing them. Nothing here watches the selection; after it changes, reload()
// must be called for the controls to show the new items.
QList<QXPDFEditionItem*> QXPDFEditionFormatInspector::selectedItems() const
{
    QList<QXPDFEditionItem*> selected;
    if (!m_controller || !m_edition)
        return selected;
    const QList<qv::Ref<QXPDFEditionItem>>& items = m_edition->items();
    for (const qsizetype row : m_controller->selectedRows()) {
        // Rows outside the edition's items are dropped. With three items and selected rows 1 and
        // 4, only the second item is returned.
        if (row >= 0 && row < items.size())
            selected.append(items[row].ptr());
    }
    return selected;
}

// C++ does not fix whether the general pane or the list of panes is made first, so the order of
// their refills is open too. Each refill therefore sets only the controls of its own pane and
// relies on no other refill.
void QXPDFEditionFormatInspector::loadView()
{
    loadPanes(QXPDFEditionFormatInspectorExpandedPanesKey, paneIdentifiers(), makeGeneralPane(),
        { { qv::localizedString(QStringLiteral("Styles")), makeStylesPane() }, { qv::localizedString(QStringLiteral("Layout & Substitutions")), makeTransformationsPane() },
            { qv::localizedString(QStringLiteral("Pagination")), makePaginationPane() }, { qv::localizedString(QStringLiteral("Margins")), makeMarginsPane() },
            { qv::localizedString(QStringLiteral("Headers & Footers")), makeHeaderFooterPane() } });
}

// Binds a check box to one boolean of the items through a getter and setter pair. It shows the
// value of the first selected item, but a click sets all of them. With values true, false, false
// the box is checked; unchecking it changes only the first item, as the others already match.
QWidget* QXPDFEditionFormatInspector::itemCheckBox(const QString& title, const QString& name, bool (QXPDFEditionItem::*getter)() const, void (QXPDFEditionItem::*setter)(bool))
{
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    onReload([this, box, getter] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        box->setEnabled(!items.isEmpty());
        box->setChecked(!items.isEmpty() && (items.first()->*getter)());
    });
    QObject::connect(box, &QCheckBox::toggled, box, [this, getter, setter](bool on) {
        // This test matters when the selection changes: the refill may flip the box to suit the
        // new first item, and without it that signal would write the first item's value to the
        // rest of the selection.
        if (isReloading())
            return;
        for (QXPDFEditionItem* item : selectedItems()) {
            if ((item->*getter)() != on)
                (item->*setter)(on);
        }
    });
    return box;
}

// Mixes two scopes: role, contents entry and template belong to the selected items, while page
// size and orientation belong to the whole edition and work without a selection.
QWidget* QXPDFEditionFormatInspector::makeGeneralPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    auto* role = new QComboBox;
    role->setObjectName(QStringLiteral("role"));
    role->addItems(availableLocalizedRoles());
    form->addRow(qv::localizedString(QStringLiteral("Role:")), role);
    onReload([this, role] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        role->setEnabled(!items.isEmpty());
        // findText() gives -1 for a label that is not in the list, which leaves the combo box
        // blank, as an empty selection does.
        role->setCurrentIndex(items.isEmpty() ? -1 : role->findText(items.first()->undoableLocalizedRole()));
    });
    QObject::connect(role, &QComboBox::activated, role, [this, role](int) {
        for (QXPDFEditionItem* item : selectedItems()) {
            if (item->undoableLocalizedRole() != role->currentText())
                item->setUndoableLocalizedRole(role->currentText());
        }
        // The editor's list is refreshed once after the loop, not once for each item.
        if (m_controller)
            m_controller->reloadItems();
    });
    form->addRow(QString(), itemCheckBox(qv::localizedString(QStringLiteral("Include in table of contents")), QStringLiteral("includeInTOC"), &QXPDFEditionItem::undoableIncludeInTOC, &QXPDFEditionItem::setUndoableIncludeInTOC));

    auto* templates = new QComboBox;
    templates->setObjectName(QStringLiteral("template"));
    form->addRow(qv::localizedString(QStringLiteral("Template:")), templates);
    // The templates come from the edition, so the list is rebuilt on each reload. Each entry shows
    // the title and carries the path as its data; the path identifies the template, so two
    // templates may share a title.
    onReload([this, templates] {
        templates->clear();
        const QList<QXPDFEditionItem*> items = selectedItems();
        templates->setEnabled(!items.isEmpty() && m_edition);
        if (!m_edition)
            return;
        for (const qv::Value& entry : m_edition->availableTemplates()) {
            const qv::ValueDictionary file = entry.toDictionary();
            templates->addItem(file.value(QStringLiteral("title")).toString(), file.value(QStringLiteral("path")).toString());
        }
        // An item with no template is looked up as an empty path. When no entry has that path, the
        // index is -1 and nothing appears chosen.
        templates->setCurrentIndex(items.isEmpty() ? -1 : templates->findData(items.first()->undoableTemplatePath().value_or(QString())));
    });
    QObject::connect(templates, &QComboBox::activated, templates, [this, templates](int) {
        const QString path = templates->currentData().toString();
        for (QXPDFEditionItem* item : selectedItems()) {
            // The getter returns an optional, and an unset one differs from every string, so an
            // item without a template always takes the chosen path.
            if (item->undoableTemplatePath() != path)
                item->setUndoableTemplatePath(path);
        }
    });

    auto* sizes = new QComboBox;
    sizes->setObjectName(QStringLiteral("pageSizeButton"));
    form->addRow(qv::localizedString(QStringLiteral("Page size:")), sizes);
    onReload([this, sizes] {
        sizes->clear();
        if (!m_edition)
            return;
        const qv::Ref<QXPageSpecification> current = m_edition->undoablePageSize();
        for (const qv::Ref<QXPageSpecification>& size : m_edition->availablePageSizes()) {
            sizes->addItem(size->displayName());
            if (size.ptr() == current.ptr())
                sizes->setCurrentIndex(sizes->count() - 1);
        }
    });
    // Sets the same edition property as the page size list of the file inspector. Neither panel
    // tells the other, so an open file inspector shows the new size at its next reload.
    QObject::connect(sizes, &QComboBox::activated, sizes, [this](int index) {
        if (!m_edition)
            return;
        const QList<qv::Ref<QXPageSpecification>> available = m_edition->availablePageSizes();
        if (index >= 0 && index < available.size() && available[index].ptr() != m_edition->undoablePageSize().ptr())
            m_edition->setUndoablePageSize(available[index]);
    });

    auto* orientation = new QWidget;
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->setContentsMargins(0, 0, 0, 0);
    auto* portrait = new QRadioButton(qv::localizedString(QStringLiteral("Portrait")));
    portrait->setObjectName(QStringLiteral("portraitButton"));
    auto* landscape = new QRadioButton(qv::localizedString(QStringLiteral("Landscape")));
    landscape->setObjectName(QStringLiteral("landscapeButton"));
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);
    form->addRow(qv::localizedString(QStringLiteral("Orientation:")), orientation);
    // Only the value 1 counts as landscape; any other value, or no edition, shows portrait. Qt
    // does not let the checked button of an exclusive pair be unchecked directly, so the call that
    // passes true makes the switch and releases the other button.
    onReload([this, portrait, landscape] {
        const bool across = m_edition && m_edition->undoablePaperOrientation() == 1;
        portrait->setChecked(!across);
        landscape->setChecked(across);
    });
    for (const auto& [button, value] : { std::pair { portrait, qint64(0) }, std::pair { landscape, qint64(1) } }) {
        // clicked is not emitted by setChecked(), so the refill cannot end up here. It does fire
        // when the button already chosen is clicked again, which the comparison filters out.
        QObject::connect(button, &QRadioButton::clicked, button, [this, value] {
            if (m_edition && m_edition->undoablePaperOrientation() != value)
                m_edition->setUndoablePaperOrientation(value);
        });
    }
    return pane;
}

QWidget* QXPDFEditionFormatInspector::makeStylesPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Apply the template's styles")), QStringLiteral("applyTemplateStyles"),
        &QXPDFEditionItem::undoableApplyTemplateStyles, &QXPDFEditionItem::setUndoableApplyTemplateStyles));
    return pane;
}

// The check boxes and the separator list all act on the selected items. The choice of separator is
// stored apart from the check box that turns replacement on, so each can be set without the other.
QWidget* QXPDFEditionFormatInspector::makeTransformationsPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("First paragraph flush left")), QStringLiteral("flushFirstParagraph"),
        &QXPDFEditionItem::undoableFlushFirstParagraph, &QXPDFEditionItem::setUndoableFlushFirstParagraph));
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Typographic quotes")), QStringLiteral("useSmartQuotes"), &QXPDFEditionItem::undoableUseSmartQuotes,
        &QXPDFEditionItem::setUndoableUseSmartQuotes));
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Em dashes for double hyphens")), QStringLiteral("useSmartDashes"), &QXPDFEditionItem::undoableUseSmartDashes,
        &QXPDFEditionItem::setUndoableUseSmartDashes));
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Hyphenate")), QStringLiteral("hyphenateText"), &QXPDFEditionItem::undoableHyphenateText,
        &QXPDFEditionItem::setUndoableHyphenateText));
    form->addRow(itemCheckBox(qv::localizedString(QStringLiteral("Replace section separators with:")), QStringLiteral("replaceSectionSeparator"),
        &QXPDFEditionItem::undoableReplaceSectionSeparator, &QXPDFEditionItem::setUndoableReplaceSectionSeparator));
    auto* separators = new QComboBox;
    separators->setObjectName(QStringLiteral("replacementSeparator"));
    separators->setEditable(true);
    separators->addItems(QXPDFEdition::availableSectionSeparators());
    form->addRow(separators);
    onReload([this, separators] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        separators->setEnabled(!items.isEmpty());
        // The combo box is editable, so a separator that is not among the listed ones still
        // appears as text.
        separators->setCurrentText(items.isEmpty() ? QString() : items.first()->undoableReplacementSeparator());
    });
    // Fires when an entry is picked and also when Return is pressed after typing, so a separator
    // of the user's own takes the same path as a listed one.
    QObject::connect(separators, &QComboBox::textActivated, separators, [this](const QString& text) {
        for (QXPDFEditionItem* item : selectedItems()) {
            if (item->undoableReplacementSeparator() != text)
                item->setUndoableReplacementSeparator(text);
        }
    });
    return pane;
}

// Sets where the selected items start and how their pages are numbered. The number box depends on
// the numbering choice, so one refill sets all three controls together.
QWidget* QXPDFEditionFormatInspector::makePaginationPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    auto* starting = new QComboBox;
    starting->setObjectName(QStringLiteral("startingPage"));
    // Each choice is a dictionary: displayName is shown and page is kept as data, which the refill
    // and the handler use to match and store the value.
    for (const qv::Value& choice : QXPDFEdition::availableStartingPages())
        starting->addItem(choice.toDictionary().value(QStringLiteral("displayName")).toString(), choice.toDictionary().value(QStringLiteral("page")).toString());
    form->addRow(qv::localizedString(QStringLiteral("Start on:")), starting);
    auto* numbering = new QComboBox;
    numbering->setObjectName(QStringLiteral("pageNumbering"));
    // The position in this list is the stored matrix index: 0 continues the numbering, 1 starts at
    // the given number. Adding or reordering entries would change the meaning of values already
    // stored.
    numbering->addItems({ qv::localizedString(QStringLiteral("Continue from the previous item")), qv::localizedString(QStringLiteral("Start at")) });
    form->addRow(qv::localizedString(QStringLiteral("Numbering:")), numbering);
    auto* number = new QSpinBox;
    number->setObjectName(QStringLiteral("startingPageNumber"));
    number->setRange(1, 99999);
    number->setKeyboardTracking(false);
    form->addRow(QString(), number);
    onReload([this, starting, numbering, number] {
        const QList<QXPDFEditionItem*> items = selectedItems();
        for (QWidget* control : { static_cast<QWidget*>(starting), static_cast<QWidget*>(numbering) })
            control->setEnabled(!items.isEmpty());
        starting->setCurrentIndex(items.isEmpty() ? -1 : starting->findData(items.first()->undoableStartingPage()));
        numbering->setCurrentIndex(items.isEmpty() ? -1 : int(items.first()->undoablePageNumberingMatrixIndex()));
        // The number is editable only when the first selected item has index 1. An item without a
        // number shows 1, the lowest value the box accepts.
        number->setEnabled(!items.isEmpty() && items.first()->undoablePageNumberingMatrixIndex() == 1);
        number->setValue(items.isEmpty() ? 1 : int(items.first()->undoableStartingPageNumber().value_or(1)));
    });
    QObject::connect(starting, &QComboBox::activated, starting, [this, starting](int) {
        for (QXPDFEditionItem* item : selectedItems()) {
            if (item->undoableStartingPage() != starting->currentData().toString())
                item->setUndoableStartingPage(starting->currentData().toString());
        }
    });
    QObject::connect(numbering, &QComboBox::activated, numbering, [this](int index) {
        for (QXPDFEditionItem* item : selectedItems()) {
            if (item->undoablePageNumberingMatrixIndex() != quint64(index))
                item->setUndoablePageNumberingMatrixIndex(quint64(index));
        }
        // Enables or disables the number box, which only the refill does.
        reload();
    });
    QObject::connect(number, &QSpinBox::valueChanged, number, [this](int value) {
        // Filling the box for a new selection can emit valueChanged. Without this test, selecting
        // items numbered 5 and 9 would show 5 and then write 5 to both.
        if (isReloading())
            return;
        for (QXPDFEditionItem* item : selectedItems()) {
            // An item without a starting number differs from every value, so it is set as well
            // when the user changes the box.
            if (item->undoableStartingPageNumber() != quint64(value))
                item->setUndoableStartingPageNumber(quint64(value));
        }
    });
    return pane;
}

// Follows the pattern of the bleed pane, but these margins sit with the book's geometry in the
// format inspector. They apply to the whole edition, whatever is selected.
QWidget* QXPDFEditionFormatInspector::makeMarginsPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    using Getter = double (QXPDFEdition::*)() const;
    using Setter = void (QXPDFEdition::*)(double);
    const struct {
        const char* name;
        Getter getter;
        Setter setter;
    } sides[] = {
        { "topMargin", &QXPDFEdition::undoableTopMargin, &QXPDFEdition::setUndoableTopMargin },
        { "leftMargin", &QXPDFEdition::undoableLeftMargin, &QXPDFEdition::setUndoableLeftMargin },
        { "bottomMargin", &QXPDFEdition::undoableBottomMargin, &QXPDFEdition::setUndoableBottomMargin },
        { "rightMargin", &QXPDFEdition::undoableRightMargin, &QXPDFEdition::setUndoableRightMargin },
    };
    for (const auto& side : sides) {
        const QString name = QString::fromLatin1(side.name);
        QDoubleSpinBox* box = pointsBox(name);
        auto* label = new QLabel;
        form->addRow(label, box);
        // The name decides where the label comes from, so the strings compared here must match
        // those in the table above; a misspelt left or right name would fall through to "Bottom:".
        onReload([this, box, label, name, getter = side.getter] {
            if (name == u"leftMargin")
                label->setText(m_edition ? qv::localizedString(QStringLiteral("%1:")).arg(m_edition->leftMarginLabel()) : QString());
            else if (name == u"rightMargin")
                label->setText(m_edition ? qv::localizedString(QStringLiteral("%1:")).arg(m_edition->rightMarginLabel()) : QString());
            else
                label->setText(qv::localizedString(name == u"topMargin" ? QStringLiteral("Top:") : QStringLiteral("Bottom:")));
            box->setValue(m_edition ? (m_edition.get()->*getter)() : 0);
        });
        QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this, getter = side.getter, setter = side.setter](double value) {
            // A margin stored as 12.34 shows as 12.3, and the signal from showing it stops at
            // isReloading(). The finer value stays in the model until the user changes the box.
            if (m_edition && !isReloading() && (m_edition.get()->*getter)() != value)
                (m_edition.get()->*setter)(value);
        });
    }
    auto* mirror = new QCheckBox(qv::localizedString(QStringLiteral("Mirror margins on facing pages")));
    mirror->setObjectName(QStringLiteral("mirrorPages"));
    form->addRow(QString(), mirror);
    onReload([this, mirror] { mirror->setChecked(m_edition && m_edition->undoableShouldMirrorPages()); });
    QObject::connect(mirror, &QCheckBox::toggled, mirror, [this](bool on) {
        if (m_edition && !isReloading() && m_edition->undoableShouldMirrorPages() != on) {
            m_edition->setUndoableShouldMirrorPages(on);
            // The left and right margin labels may depend on mirroring and are read only in
            // refills, so they need this reload.
            reload();
        }
    });
    return pane;
}

// Two edition-wide spacings, made from a table like the margins. Their labels are fixed, so they
// are set once at creation and the refill carries only the value.
QWidget* QXPDFEditionFormatInspector::makeHeaderFooterPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    using Getter = double (QXPDFEdition::*)() const;
    using Setter = void (QXPDFEdition::*)(double);
    const struct {
        const char* label;
        const char* name;
        Getter getter;
        Setter setter;
    } spacings[] = {
        { "Header spacing:", "headerSpacing", &QXPDFEdition::undoableHeaderSpacing, &QXPDFEdition::setUndoableHeaderSpacing },
        { "Footer spacing:", "footerSpacing", &QXPDFEdition::undoableFooterSpacing, &QXPDFEdition::setUndoableFooterSpacing },
    };
    for (const auto& spacing : spacings) {
        QDoubleSpinBox* box = pointsBox(QString::fromLatin1(spacing.name));
        form->addRow(qv::localizedString(QString::fromLatin1(spacing.label)), box);
        // Without an edition the box shows 0 but stays enabled; the handler below then ignores
        // what is typed, as there is nothing to store it in.
        onReload([this, box, getter = spacing.getter] { box->setValue(m_edition ? (m_edition.get()->*getter)() : 0); });
        QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this, getter = spacing.getter, setter = spacing.setter](double value) {
            if (m_edition && !isReloading() && (m_edition.get()->*getter)() != value)
                (m_edition.get()->*setter)(value);
        });
    }
    return pane;
}
