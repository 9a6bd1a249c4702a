/*
 * Builds two context menus for a property list and carries out their commands on it, some directly
 * and some through a panel. Each menu item holds an action name and often a represented object;
 * the handlers registered in the constructor look that object up again and pass it to the list.
 * The submenus are emptied and refilled from the selected row and the model when they ask for an
 * update, while Open and Remove get their target from a separate call with a character index.
 * Panels return at once and do their work later, when they finish with OK, and one shared pointer
 * keeps them to a single panel at a time.
 */
#include "QVAppKit/editors/sheets/QVPropertyListMenus.h"

#include "QVAppKit/editors/sheets/QVPropertyListFields.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFPropertyDescription.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFVocabulary.h"
#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The context string is the key under which translations are found; without a translation Qt
// returns the English text itself.
QString text(const char* english)
{
    return QCoreApplication::translate("QVPropertyListMenus", english);
}

// Null when the sender is not a menu item or its represented object is not a resource, so each
// handler can use one test for both cases.
RDFResource* representedResource(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->representedObject().object<RDFResource>() : nullptr;
}

qv::Menu* submenu(qv::Menu& parent, const QString& title, qv::MenuDelegate& delegate)
{
    auto* menu = new qv::Menu(title, &parent);
    // The update functions set each item's state while filling the submenu; automatic enabling
    // would replace that with validateMenuItem's answer.
    menu->setAutoenablesItems(false);
    // The delegate is what leads to menuNeedsUpdate, without which the submenu would stay empty.
    menu->setDelegate(&delegate);
    parent.addSubmenu(menu);
    return menu;
}

} // namespace

// What a command run from a menu needs of the sheet's view: only its beep.
class QVPropertyListMenus::CommandTarget final : public QVSheetCommandTarget {
public:
    // There is no text view behind a menu command whose selection could move, so the request is
    // dropped.
    void setSelectedRange(qv::Range) override { }
    void beep() override { QApplication::beep(); }
};

// Builds the fixed items once and registers one handler for each action. The action strings tie
// three places together: the items made here and in the update functions, the handlers below, and
// the comparisons in validateMenuItem. Renaming one means renaming it in all three.
QVPropertyListMenus::QVPropertyListMenus(QVPropertyListObjectElement& list)
    : m_list(list)
    , m_fieldMenu(std::make_unique<qv::Menu>())
    , m_valueMenu(std::make_unique<qv::Menu>())
{
    const auto add = [this](qv::Menu& menu, const QString& title, const QString& action) {
        qv::MenuItem* item = menu.addItem(title, action);
        // Names this object as the receiver of the action; updateValueMenuForIndex also uses the
        // target to recognise its own items.
        item->setTarget(this);
        return item;
    };
    m_fieldMenu->setObjectName(QStringLiteral("propertyListFieldMenu"));
    m_showFieldMenu = submenu(*m_fieldMenu, text("Show Field"), *this);
    m_addFieldMenu = submenu(*m_fieldMenu, text("Add Field"), *this);
    add(*m_fieldMenu, text("Edit Field…"), QStringLiteral("editProperty"));
    add(*m_fieldMenu, text("Remove Field"), QStringLiteral("removeProperty"));
    m_fieldMenu->addSeparatorItem();
    add(*m_fieldMenu, text("Save Fields as Template…"), QStringLiteral("saveAsTemplate"));
    add(*m_fieldMenu, text("Reset Fields to Defaults…"), QStringLiteral("resetDefaults"));

    m_valueMenu->setObjectName(QStringLiteral("propertyListValueMenu"));
    add(*m_valueMenu, text("Open"), QStringLiteral("openResource"));
    add(*m_valueMenu, text("Remove"), QStringLiteral("removeResource"));
    m_valueMenu->addSeparatorItem();
    m_assignResourceMenu = submenu(*m_valueMenu, text("Assign"), *this);

    addActionHandler(QStringLiteral("showItem"), [this](QObject* sender) {
        if (RDFResource* property = representedResource(sender))
            m_list.showItem(*property);
    });
    addActionHandler(QStringLiteral("addItem"), [this](QObject* sender) {
        if (RDFResource* property = representedResource(sender))
            m_list.addItem(*property);
    });
    addActionHandler(QStringLiteral("removeProperty"), [this](QObject*) { m_list.removeProperty(); });
    addActionHandler(QStringLiteral("assignResource"), [this](QObject* sender) {
        if (RDFResource* value = representedResource(sender))
            m_list.assignResource(*value);
    });
    // Unlike the other assigning and removing actions, this one carries a class name as a string,
    // because the resource does not exist yet.
    addActionHandler(QStringLiteral("newResource"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        // Lives only until the handler returns, so newResource must be done with it by then.
        CommandTarget target;
        if (item)
            m_list.newResource(item->representedObject().toString(), target);
    });
    addActionHandler(QStringLiteral("openResource"), [](QObject* sender) {
        // The editor pane shows the item (the item's represented object names it).
        if (representedResource(sender))
            (void)qv::Application::shared().sendAction(QStringLiteral("navigate"), nullptr, sender);
    });
    addActionHandler(QStringLiteral("removeResource"), [this](QObject* sender) {
        if (RDFResource* value = representedResource(sender))
            m_list.removeResource(*value);
    });
    // Sent by the "Custom..." item that updateAddFieldMenu appends; the fixed menus have no item
    // for it.
    addActionHandler(QStringLiteral("addProperty"), [this](QObject*) { (void)openCustomFieldPanel(); });
    addActionHandler(QStringLiteral("editProperty"), [this](QObject*) { (void)openEditFieldPanel(); });
    addActionHandler(QStringLiteral("saveAsTemplate"), [this](QObject*) { (void)openSaveAsTemplatePanel(); });
    addActionHandler(QStringLiteral("resetDefaults"), [this](QObject*) { (void)openResetDefaultsPanel(); });
}

// A panel may be a child of the sheet's window and so outlive this object, yet its callbacks
// capture `this`. It therefore has to go first. A panel that closed earlier has deleted itself,
// and the QPointer is then null.
QVPropertyListMenus::~QVPropertyListMenus()
{
    if (m_panel)
        delete m_panel.data();
}

// Menus --------------------------------------------------------------------------------------------------

QDialog* QVPropertyListMenus::panel() const
{
    return m_panel.data();
}

bool QVPropertyListMenus::validateMenuItem(qv::MenuItem& item)
{
    using Command = QVPropertyListObjectElement::Command;
    const QString action = item.action();
    // Null for items that carry no resource, such as the field menu's commands; only the branches
    // for a linked value or a property use it.
    RDFResource* represented = item.representedObject().object<RDFResource>();
    if (action == QLatin1String("removeProperty"))
        return m_list.validateCommand(Command::RemoveProperty);
    if (action == QLatin1String("resetDefaults"))
        return m_list.validateCommand(Command::ResetDefaults);
    if (action == QLatin1String("openResource"))
        return m_list.validateCommand(Command::OpenResource, represented);
    if (action == QLatin1String("removeResource"))
        return m_list.validateCommand(Command::RemoveResource, represented);
    if (action == QLatin1String("editProperty"))
        return m_list.validateCommand(Command::EditProperty);
    // A property the list already contains is refused, so that a field does not appear twice.
    if (action == QLatin1String("showItem") || action == QLatin1String("addItem"))
        return represented && m_list.properties() && !m_list.properties()->containsItem(*represented);
    // Saving as a template, assigning, creating a resource and adding a custom field have no rule
    // of their own here and share this answer.
    return m_list.validateCommand(Command::Other);
}

void QVPropertyListMenus::menuNeedsUpdate(qv::Menu& menu)
{
    // The functions for Assign and Show Field dereference the selected row without a test, so this
    // check must come before them. With no row selected, the submenus keep the items of their last
    // update.
    if (!m_list.selectedRow())
        return;
    if (&menu == m_assignResourceMenu)
        updateAssignResourceMenu();
    else if (&menu == m_showFieldMenu)
        updateShowFieldMenu();
    else if (&menu == m_addFieldMenu)
        updateAddFieldMenu();
}

// Call this before the value menu is shown: it stores the item linked at the index in Open and
// Remove, where validateMenuItem and the handlers later find it.
void QVPropertyListMenus::updateValueMenuForIndex(qint64 index)
{
    qv::RefPtr<RDFResource> linked;
    QVXMLStorage* storage = m_list.textStorage();
    RDFModel* model = m_list.model();
    // Valid indexes run from 0 to length - 1. For a text of 5 characters, index 5, just behind the
    // last one, counts as no link.
    if (storage && model && index >= 0 && index < storage->length()) {
        const qv::Value link = storage->attributesAtIndex(index).value(qv::LinkAttributeName);
        // The link attribute may hold a URL or a plain string; both are brought to the string form
        // by which the model finds resources.
        const QString uri = link.kind() == qv::Value::Kind::Url ? link.toUrl().toString() : link.toString();
        if (!uri.isEmpty())
            linked = model->findResource(uri);
    }
    for (qv::MenuItem* item : m_valueMenu->items()) {
        if (item->target() == this && (item->action() == QLatin1String("openResource") || item->action() == QLatin1String("removeResource")))
            item->setRepresentedObject(linked ? qv::Value(linked) : qv::Value());
    }
}

// Lists the resources of the type that the row's property takes as its range, ticks those already
// assigned, and ends with an item that makes a new one. Needs a selected row, which
// menuNeedsUpdate ensures.
void QVPropertyListMenus::updateAssignResourceMenu()
{
    // Emptied before the checks below, so a row without a description shows an empty submenu
    // rather than another row's choices.
    m_assignResourceMenu->removeAllItems();
    QVPropertyElement* row = m_list.selectedRow();
    qv::RefPtr<RDFPropertyDescription> description = row->propertyDescription();
    RDFModel* model = m_list.model();
    if (!description || !model)
        return;
    const QString range = description->rdfsRange();
    RDFResourceList resources = model->resourcesOfType(range);
    // Titles compare by character code, so "Zoe" comes before "adam"; resources with equal titles
    // keep the order the model gave them.
    std::stable_sort(resources.begin(), resources.end(), [](const auto& a, const auto& b) { return a->title() < b->title(); });
    const QList<qv::Ref<RDFItem>> current = m_list.resource() ? m_list.resource()->valuesForProperty(row->propertyURI()) : QList<qv::Ref<RDFItem>>();
    for (const qv::Ref<RDFResource>& resource : resources) {
        qv::MenuItem* item = m_assignResourceMenu->addItem(resource->title(), QStringLiteral("assignResource"));
        item->setTarget(this);
        item->setRepresentedObject(qv::Value(resource));
        // Compares object identity, not title or content, so two resources of the same title are
        // told apart. A property with several values gets several ticks.
        const bool assigned = std::any_of(current.begin(), current.end(), [&](const qv::Ref<RDFItem>& value) { return value.ptr() == resource.ptr(); });
        item->setState(assigned ? qv::ControlState::On : qv::ControlState::Off);
    }
    if (!resources.isEmpty())
        m_assignResourceMenu->addSeparatorItem();
    qv::RefPtr<RDFClassDescription> rangeClass = model->vocabulary().classForName(range);
    // A class that is not described, or has an empty label, is shown by the last part of its name
    // instead.
    const QString label = rangeClass && !rangeClass->label().isEmpty() ? rangeClass->label() : QVRDF::localName(range);
    // The placeholder is filled after translation, so a translation can put the type's name where
    // its grammar needs it.
    qv::MenuItem* made = m_assignResourceMenu->addItem(text("New %1").arg(label), QStringLiteral("newResource"));
    made->setTarget(this);
    // The full class name, not the label shown, is what the newResource handler reads back.
    made->setRepresentedObject(qv::Value(range));
}

// Offers the allowed properties in the list's own order and ticks the one the selected row shows.
// The row is used without a test, relying on menuNeedsUpdate.
void QVPropertyListMenus::updateShowFieldMenu()
{
    m_showFieldMenu->removeAllItems();
    RDFResource* shown = m_list.selectedRow()->property();
    RDFModel* model = m_list.model();
    for (const qv::Ref<RDFResource>& property : m_list.allowedProperties()) {
        qv::RefPtr<RDFPropertyDescription> description = model->vocabulary().propertyForName(property->stringValue());
        // A property the vocabulary does not describe still gets an item, titled with its full
        // name.
        qv::MenuItem* item = m_showFieldMenu->addItem(description ? description->label() : property->stringValue(), QStringLiteral("showItem"));
        item->setTarget(this);
        item->setRepresentedObject(qv::Value(property));
        item->setState(property.ptr() == shown ? qv::ControlState::On : qv::ControlState::Off);
        // Fields already in the list stay visible but disabled. With no property collection there
        // is nothing to clash with, so the item is enabled.
        item->setEnabled(!m_list.properties() || !m_list.properties()->containsItem(*property));
    }
}

// Built like the Show Field submenu but without ticks, since adding does not replace what the row
// shows.
void QVPropertyListMenus::updateAddFieldMenu()
{
    m_addFieldMenu->removeAllItems();
    RDFModel* model = m_list.model();
    const QList<qv::Ref<RDFResource>> allowed = m_list.allowedProperties();
    for (const qv::Ref<RDFResource>& property : allowed) {
        qv::RefPtr<RDFPropertyDescription> description = model->vocabulary().propertyForName(property->stringValue());
        qv::MenuItem* item = m_addFieldMenu->addItem(description ? description->label() : property->stringValue(), QStringLiteral("addItem"));
        item->setTarget(this);
        item->setRepresentedObject(qv::Value(property));
        item->setEnabled(!m_list.properties() || !m_list.properties()->containsItem(*property));
    }
    // With no allowed properties the submenu holds just "Custom...", without a separator above it.
    if (!allowed.isEmpty())
        m_addFieldMenu->addSeparatorItem();
    qv::MenuItem* custom = m_addFieldMenu->addItem(text("Custom..."), QStringLiteral("addProperty"));
    custom->setTarget(this);
    custom->setObjectName(QStringLiteral("customField"));
}

// Panels -------------------------------------------------------------------------------------------------

QWidget* QVPropertyListMenus::window() const
{
    // A window given by setWindow wins. The QPointer turns null when that window is destroyed, and
    // the choice then falls back to the menus.
    if (m_window)
        return m_window;
    // The window of the view the menu last popped up over.
    return m_fieldMenu->contextWindow() ? m_fieldMenu->contextWindow() : m_valueMenu->contextWindow();
}

void QVPropertyListMenus::addHelpButton(QDialogButtonBox& buttons, int tag)
{
    const std::optional<QString> anchor = QVPropertyListFields::helpAnchorForTag(tag);
    if (!anchor)
        return;
    buttons.addButton(QDialogButtonBox::Help);
    // The panel stays open: help is read beside it.
    QObject::connect(&buttons, &QDialogButtonBox::helpRequested, &buttons, [this, page = *anchor] {
        QVXMLStorageDocument* document = m_list.storageDocument();
        if (QVSheetModelSource* source = document ? document->controller() : nullptr)
            source->showHelp(page);
    });
}

// Shared by adding and editing a field. It returns while the panel is still open; `onOK` gets
// label, comment and type later, and only after OK. Without `chooseType` there is no type box and
// the third argument is an empty string. The returned pointer is good only until the panel closes,
// because the panel deletes itself.
QDialog* QVPropertyListMenus::openFieldPanel(const QString& title, int helpTag, bool chooseType, std::function<void(const QString&, const QString&, const QString&)> onOK)
{
    // Opening a panel discards the one still open without running its callback, so two panels
    // never act on the list together.
    delete m_panel.data();
    auto* panel = new QDialog(window());
    panel->setObjectName(QStringLiteral("propertyFieldPanel"));
    panel->setWindowTitle(title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(panel);
    auto* form = new QFormLayout;
    auto* label = new QLineEdit(panel);
    // The object names here are how openEditFieldPanel finds the fields to fill, so they must
    // change together.
    label->setObjectName(QStringLiteral("fieldLabel"));
    form->addRow(text("Label:"), label);
    QComboBox* type = nullptr;
    if (chooseType) {
        type = new QComboBox(panel);
        type->setObjectName(QStringLiteral("fieldType"));
        if (RDFModel* model = m_list.model()) {
            for (const QString& name : QVPropertyListFields::customFieldTypes(model->vocabulary())) {
                qv::RefPtr<RDFClassDescription> typeClass = model->vocabulary().classForName(name);
                // The label is what the user sees; the full class name travels as item data and is
                // what `onOK` receives.
                type->addItem(typeClass && !typeClass->label().isEmpty() ? typeClass->label() : QVRDF::localName(name), name);
            }
            // Text is always offered, even by a vocabulary that does not describe it.
            if (type->findData(XSStringType) < 0)
                type->insertItem(0, text("Text"), XSStringType);
            // Looked up afresh because the text type may stand anywhere in the sorted list, or at
            // 0 if it was just inserted.
            type->setCurrentIndex(type->findData(XSStringType));
        }
        form->addRow(text("Type:"), type);
    }
    auto* comment = new QPlainTextEdit(panel);
    comment->setObjectName(QStringLiteral("fieldComment"));
    form->addRow(text("Comment:"), comment);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, panel);
    addHelpButton(*buttons, helpTag);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // The label starts empty and textChanged has not fired yet, so the button has to be disabled
    // by hand.
    ok->setEnabled(false);
    // A label of only marks or spaces makes no field name, so OK waits for a letter or digit.
    QObject::connect(label, &QLineEdit::textChanged, ok, [ok](const QString& now) { ok->setEnabled(QVPropertyListFields::isFieldLabel(now)); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, panel, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    layout->addWidget(buttons);
    QObject::connect(panel, &QDialog::finished, panel, [label, comment, type, onOK](int code) {
        // The label is tested again because accept() can also be called without the button. The
        // input widgets can still be read here, since deletion on close is deferred to the event
        // loop.
        if (code == QDialog::Accepted && QVPropertyListFields::isFieldLabel(label->text()))
            onOK(label->text(), comment->toPlainText(), type ? type->currentData().toString() : QString());
    });
    m_panel = panel;
    panel->open();
    return panel;
}

QDialog* QVPropertyListMenus::openCustomFieldPanel()
{
    return openFieldPanel(text("Add a Custom Field"), CustomFieldPanelTag, true, [this](const QString& label, const QString& comment, const QString& type) { (void)m_list.addCustomField(label, comment, type); });
}

// Returns null and opens nothing when no row is selected or the row's property has no description.
// The text comes from the row selected now, while the edit goes to the list when OK is pressed.
QDialog* QVPropertyListMenus::openEditFieldPanel()
{
    QVPropertyElement* row = m_list.selectedRow();
    qv::RefPtr<RDFPropertyDescription> description = row ? row->propertyDescription() : nullptr;
    if (!description)
        return nullptr;
    QDialog* panel = openFieldPanel(text("Edit Field"), EditFieldPanelTag, false, [this](const QString& label, const QString& comment, const QString&) { m_list.editCustomField(label, comment); });
    // Set after the panel is built so that textChanged reaches the connected check: a label such
    // as "Age" enables OK at once, an empty one leaves it disabled.
    panel->findChild<QLineEdit*>(QStringLiteral("fieldLabel"))->setText(description->label());
    panel->findChild<QPlainTextEdit*>(QStringLiteral("fieldComment"))->setPlainText(description->comment());
    return panel;
}

// Follows the same life cycle as openFieldPanel, including the replacement of an open panel, but
// has no input to check, so OK is available from the start.
QDialog* QVPropertyListMenus::openConfirmation(const QString& title, int helpTag, const QString& message, std::function<void()> onOK)
{
    delete m_panel.data();
    auto* panel = new QDialog(window());
    panel->setObjectName(QStringLiteral("propertyConfirmationPanel"));
    panel->setWindowTitle(title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(message, panel);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, panel);
    addHelpButton(*buttons, helpTag);
    QObject::connect(buttons, &QDialogButtonBox::accepted, panel, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel and closing the window finish with another code, so `onOK` does not run and the list
    // stays as it was.
    QObject::connect(panel, &QDialog::finished, panel, [onOK](int code) {
        if (code == QDialog::Accepted)
            onOK();
    });
    m_panel = panel;
    panel->open();
    return panel;
}

QDialog* QVPropertyListMenus::openSaveAsTemplatePanel()
{
    // Nothing is saved on opening; the template is taken from the list as it stands when OK is
    // pressed.
    return openConfirmation(text("Save Fields as Template"), SaveAsTemplatePanelTag, text("New items of this kind will show the fields this item shows now."), [this] { m_list.saveAsTemplate(); });
}

QDialog* QVPropertyListMenus::openResetDefaultsPanel()
{
    // Asks first because the reset reaches beyond this item, to new items of its kind as well.
    return openConfirmation(text("Reset Fields to Defaults"), ResetDefaultsPanelTag, text("This item and new items of this kind will show the standard fields again."), [this] { m_list.resetDefaults(); });
}
