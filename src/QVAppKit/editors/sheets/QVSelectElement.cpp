/*
 * Builds a pop-up from the element's option children and keeps the choice in the sheet itself, as
 * an attribute on the chosen option. One index runs through everything: each option gives exactly
 * one menu item, so a menu index is also an index into options(). innerAttributedString() makes
 * the cell; a later click opens that cell's menu, and the choice goes to selectOptionAtIndex(),
 * which rewrites the attributes, lets showSelection() bring the cell into line and registers the
 * undo step.
 */
#include "QVAppKit/editors/sheets/QVSelectElement.h"

#include "QVAppKit/editors/sheets/QVPopUpAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"

#include <QCoreApplication>

static const QString SelectedAttribute = QStringLiteral("selected");

QVSelectElement::QVSelectElement(xmlNodePtr node)
    : QVAttachmentContentElement(node)
{
}

QVSelectElement::~QVSelectElement() = default;

std::vector<qv::Ref<QVXMLElement>> QVSelectElement::options() const
{
    std::vector<qv::Ref<QVXMLElement>> found;
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (auto* option = dynamic_cast<QVXMLElement*>(child.ptr()); option && option->nodeName() == QStringLiteral("option"))
            found.emplace_back(*option);
    }
    return found;
}

qsizetype QVSelectElement::selectedIndex() const
{
    const std::vector<qv::Ref<QVXMLElement>> all = options();
    for (size_t index = 0; index < all.size(); ++index) {
        if (all[index]->hasAttribute(SelectedAttribute))
            return qsizetype(index);
    }
    // Also the answer when there are no options, so callers check the index against the list
    // before using it.
    return 0;
}

qv::RefPtr<qv::AttributedString> QVSelectElement::innerAttributedString()
{
    auto cell = qv::make<QVPopUpAttachmentCell>();
    cell->setMenuTitle(QStringLiteral("Zone"));
    for (const qv::Ref<QVXMLElement>& option : options()) {
        const QString title = option->innerText();
        // A separator takes up an index as well: with "A", "---", "B", the item B is 2 both in the
        // menu and in options().
        if (title == QStringLiteral("---"))
            cell->addSeparatorItem();
        else
            cell->addItem(title);
    }
    cell->selectItemAtIndex(selectedIndex());
    m_cell = qv::RefPtr<QVPopUpAttachmentCell>(cell.ptr());
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(cell);
    return qv::RefPtr<qv::AttributedString>(attachmentString(attachment));
}

bool QVSelectElement::clickedAtIndex(qint64 index, int, QVSheetCommandTarget& target)
{
    // The pop-up is the single character at the start of the range; a click anywhere else is left
    // unhandled.
    if (!m_cell || range().location == qv::NotFound || index != range().location)
        return false;
    // The menu may outlive the element (a sheet closed while it shows): the choice then goes nowhere.
    qv::WeakPtr<QVSelectElement> self(*this);
    qv::UndoManager* undo = target.undoManager();
    m_cell->popUpMenu(target, [self, undo](qsizetype chosen) {
        if (QVSelectElement* select = self.get())
            select->selectOptionAtIndex(chosen, undo);
    });
    return true;
}

void QVSelectElement::selectOptionAtIndex(qsizetype index, qv::UndoManager* undo)
{
    const std::vector<qv::Ref<QVXMLElement>> all = options();
    if (index < 0 || size_t(index) >= all.size() || all[size_t(index)]->innerText() == QStringLiteral("---"))
        return;
    const qsizetype before = selectedIndex();
    // selectedIndex() gives 0 for an unmarked list too, so the attribute is checked as well:
    // choosing the first option then still marks it.
    if (before == index && all[size_t(index)]->hasAttribute(SelectedAttribute))
        return;
    // Every mark goes first, because selectedIndex() stops at the first one it meets and a
    // leftover earlier mark would win.
    for (const qv::Ref<QVXMLElement>& option : all)
        option->removeAttribute(SelectedAttribute);
    all[size_t(index)]->setAttribute(SelectedAttribute, SelectedAttribute);
    showSelection();
    // Registered for the sheet's text, so that a closed sheet takes the step with it.
    if (undo && undo->isUndoRegistrationEnabled()) {
        qv::Ref<QVSelectElement> self(*this);
        // Undo runs this same method, which registers the opposite step in turn: after a change
        // from 1 to 2 the step selects 1, and undoing it registers 2 for redo.
        undo->registerUndo(static_cast<const qv::TextStorage*>(textStorage()), [self, before, undo] { self->selectOptionAtIndex(before, undo); });
        undo->setActionName(QCoreApplication::translate("QVSelectElement", "Choose Option"));
    }
}

void QVSelectElement::showSelection()
{
    // Without a cell the attribute alone carries the choice, and innerAttributedString() reads it
    // when it makes one.
    if (!m_cell)
        return;
    m_cell->selectItemAtIndex(selectedIndex());
    QVXMLStorage* storage = textStorage();
    if (!storage || range().location == qv::NotFound)
        return;
    for (const qv::Ref<qv::AbstractLayoutManager>& manager : storage->layoutManagers()) {
        if (auto* layout = dynamic_cast<qv::LayoutManager*>(manager.ptr()))
            layout->invalidateDisplayForCharacterRange({ range().location, 1 });
    }
}
