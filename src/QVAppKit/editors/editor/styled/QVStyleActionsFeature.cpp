/*
 * Carries out the style commands of the editor's menus and decides whether their items are
 * enabled. A command arrives by name in perform, reads the style at the selection, and changes the
 * style sheet either directly or once a sheet is confirmed. Changes go through undo: adding and
 * removing a style register each other as their inverse, while replacing one, or deleting one
 * still in use, is left to an undo record. Sheet callbacks may run late, so they first check that
 * the editor still lives and then look up the view and style sheet again. Validation also fills
 * the two style submenus.
 */
#include "QVAppKit/editors/editor/styled/QVStyleActionsFeature.h"

#include "QVAppKit/editors/editor/styled/QVStyleMenuItems.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/editors/styles/dialogs/QVDeleteStyleController.h"
#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"
#include "QVAppKit/model/styles/undo/QVUndoDeleteStyle.h"
#include "QVAppKit/model/styles/undo/QVUndoReplaceStyle.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/UserInterfaceItem.h"
#include "platform/ui/textview/TextView.h"

namespace {

const QString NilTextViewReason = QStringLiteral("Nil textView in Manuscript controller");

const QString RevertToOriginalStyle = QStringLiteral("revertToOriginalStyle");
const QString ApplyHeadingLevel = QStringLiteral("applyHeadingLevel");
const QString SplitSection = QStringLiteral("splitSection");
const QString MergeSection = QStringLiteral("mergeSection");
const QString RedefineStyleFromSelection = QStringLiteral("redefineStyleFromSelection");
const QString EditCurrentStyle = QStringLiteral("editCurrentStyle");
const QString CreateNewStyleFromSelection = QStringLiteral("createNewStyleFromSelection");
const QString ApplyStyleMenu = QStringLiteral("applyStyleMenu");
const QString DeleteStyleMenu = QStringLiteral("deleteStyleMenu");
const QString DeleteStyle = QStringLiteral("deleteStyle");
// Not among actionNames() and not handled by perform: it serves to recognise the items of the
// Apply Style submenu during validation.
const QString ApplyStyle = QStringLiteral("applyStyle");
const QString EditPageMargins = QStringLiteral("editPageMargins");
const QString ToggleTypewriterScrolling = QStringLiteral("toggleTypewriterScrolling");

QVStyle* representedStyle(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->representedObject().object<QVStyle>() : nullptr;
}

// The character range of the user's change: the first selected range; none when the view is read-only.
qv::Range rangeForUserCharacterAttributeChange(const qv::TextView& view)
{
    if (!view.isEditable() || !view.textStorage())
        return { qv::NotFound, 0 };
    return view.selectedRange();
}

// The item's submenu, made on first use (a menu-bar item opens it once validated).
qv::Menu& submenuOfItem(qv::MenuItem& item)
{
    if (!item.submenu())
        item.setSubmenu(new qv::Menu(item.title(), item.parentMenu()));
    return *item.submenu();
}

// The menu emptied for new items. The old items go later, not at once: validation may be walking a list
// of the menu bar's items that still holds them.
qv::Menu& emptied(qv::Menu& menu)
{
    // The loop runs over the list actions() returned, a copy, so taking actions out of the menu
    // does not disturb it.
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        old->deleteLater();
    }
    return menu;
}

} // namespace

QVStyleActionsFeature::~QVStyleActionsFeature()
{
    // The deletion is left to the event loop, so a sheet is not destroyed in the middle of one of
    // its own handlers.
    if (m_sheet)
        m_sheet->deleteLater();
}

const QStringList& QVStyleActionsFeature::actionNames()
{
    static const QStringList names { RevertToOriginalStyle, ApplyHeadingLevel, SplitSection, MergeSection, RedefineStyleFromSelection,
        EditCurrentStyle, CreateNewStyleFromSelection, ApplyStyleMenu, DeleteStyleMenu, DeleteStyle, EditPageMargins, ToggleTypewriterScrolling };
    return names;
}

void QVStyleActionsFeature::perform(const QString& action, QObject* sender)
{
    if (action == RevertToOriginalStyle)
        revertToOriginalStyle();
    else if (action == ApplyHeadingLevel) {
        // The heading level travels as the item's tag; a sender that is no user interface item
        // counts as level 0.
        auto* item = dynamic_cast<qv::UserInterfaceItem*>(sender);
        applyHeadingLevel(item ? item->tag() : 0);
    } else if (action == SplitSection)
        splitSection();
    else if (action == RedefineStyleFromSelection)
        redefineStyleFromSelection();
    else if (action == EditCurrentStyle)
        editCurrentStyle();
    else if (action == CreateNewStyleFromSelection)
        createNewStyleFromSelection();
    else if (action == DeleteStyle) {
        // The reference holds the style for the whole deletion, independent of the menu item it
        // came from, which may be replaced when the menu is refilled.
        if (QVStyle* style = representedStyle(sender))
            deleteStyle(qv::Ref<QVStyle>(*style));
    } else if (action == ToggleTypewriterScrolling)
        toggleTypewriterScrolling();
    // The submenu holders, the section merge and the page margins do nothing here.
}

// Reading the selection --------------------------------------------------------------------------------------

qv::Range QVStyleActionsFeature::rangeForUserStyleChange(const qv::TextView& view)
{
    const qv::Range range = rangeForUserCharacterAttributeChange(view);
    // At the end of the text there is no character to read a style from, so the paragraph's range
    // stands in. In a text of 20 characters whose last paragraph starts at 12, a caret at 20 gives
    // a range starting at 12. A read-only view keeps NotFound.
    if (range.location != qv::NotFound && range.location == view.textStorage()->length())
        return QVStyledPageController::rangeForUserParagraphAttributeChange(view);
    return range;
}

qv::ValueDictionary QVStyleActionsFeature::attributesAtLocation(const qv::TextView& view, qint64 location)
{
    const qv::TextStorage* storage = view.textStorage();
    // Position 20 in a text of 20 characters has no attributes of its own, nor has NotFound; both
    // fall back to what would be typed next.
    if (location == qv::NotFound || !storage || location >= storage->length())
        return view.typingAttributes();
    return storage->attributesAtIndex(location);
}

QVStyle* QVStyleActionsFeature::styleAtLocation(const qv::TextView& view, qint64 location)
{
    return attributesAtLocation(view, location).value(QVParagraphStyleAttributeName).object<QVStyle>();
}

QWidget* QVStyleActionsFeature::sheetWindow() const
{
    if (QXScalingScrollView* view = m_editor.scrollView())
        return view->window();
    qv::TextView* text = activeOrFirstTextView();
    return text ? text->window() : nullptr;
}

qv::TextView* QVStyleActionsFeature::activeOrFirstTextView() const
{
    qv::TextView* view = m_editor.activeTextView();
    return view ? view : m_editor.firstTextView();
}

// Adding and removing styles ---------------------------------------------------------------------------------

void QVStyleActionsFeature::addStyle(const qv::Ref<QVStyle>& style)
{
    QVStylesheet* sheet = m_editor.stylesheet();
    QV_ASSERT_PARAMETER(sheet);
    // Undoing runs removeStyle, which registers addStyle in turn, so undo and redo alternate
    // between the two. The action holds the style itself, keeping it alive while it is out of the
    // sheet, but the editor only weakly: `this` may be used just as long as the editor lives.
    m_editor.undoManager().registerUndo(&m_editor.viewController(), [this, owner = m_editor.weakEditor(), style] {
        if (owner)
            removeStyle(style);
    });
    sheet->addStyle(style);
}

void QVStyleActionsFeature::removeStyle(const qv::Ref<QVStyle>& style)
{
    QVStylesheet* sheet = m_editor.stylesheet();
    QV_ASSERT_PARAMETER(sheet);
    qv::UndoManager& undo = m_editor.undoManager();
    undo.registerUndo(&m_editor.viewController(), [this, owner = m_editor.weakEditor(), style] {
        if (owner)
            addStyle(style);
    });
    using Getter = const qv::RefPtr<QVStyle>& (QVStyle::*)() const;
    using Setter = void (QVStyle::*)(const qv::RefPtr<QVStyle>&);
    const std::pair<Getter, Setter> references[] = { { &QVStyle::nextStyle, &QVStyle::setNextStyle },
        { &QVStyle::tabStyle, &QVStyle::setTabStyle }, { &QVStyle::parentStyle, &QVStyle::setParentStyle } };
    // Other styles may name this one as next, tab or parent style, and it may name itself; these
    // references are cleared before it leaves the sheet. The loop runs over a copy of the list.
    for (const qv::Ref<QVStyle>& other : QVStyleList(sheet->styles())) {
        for (const auto& [get, set] : references) {
            if (((*other).*get)() != style.ptr())
                continue;
            // One action is registered for each cleared reference, after the one that adds the
            // style back. Undo runs them in reverse, so the references return first and the style
            // last. A style that had this one as both next and parent style gets two actions. They
            // register nothing for redo themselves: redo runs removeStyle again, which finds the
            // references anew.
            undo.registerUndo(other.ptr(), [other, style, set] { ((*other).*set)(style); });
            ((*other).*set)(nullptr);
        }
    }
    sheet->removeStyle(*style);
}

// Styles of paragraphs -----------------------------------------------------------------------------------

void QVStyleActionsFeature::revertToOriginalStyle()
{
    qv::TextView* view = m_editor.activeTextView();
    if (!view)
        return;
    // Reverting means applying the paragraph's own style once more; the style is read at the start
    // of the paragraph range and goes through the same undoable change as any other.
    const qv::Range range = QVStyledPageController::rangeForUserParagraphAttributeChange(*view);
    if (QVStyle* style = styleAtLocation(*view, range.location))
        m_editor.doApplyStyle(style);
}

void QVStyleActionsFeature::applyHeadingLevel(qint64 level)
{
    if (qv::TextView* view = m_editor.firstTextView())
        m_editor.applyLevel(level, QVStyledPageController::rangeForUserParagraphAttributeChange(*view));
}

void QVStyleActionsFeature::splitSection()
{
    qv::TextView* view = m_editor.firstTextView();
    if (!view)
        return;
    qint64 location = view->selectedRange().location;
    // A section has to start at a paragraph start, so a caret inside a paragraph first breaks it.
    // With a paragraph from 10 and the caret at 15, the newline goes in at 15 and the section
    // starts at 16; with the caret at 10 nothing is inserted and the split is at 10.
    if (location != QVStyledPageController::rangeForUserParagraphAttributeChange(*view).location) {
        view->doCommandBySelector(QStringLiteral("insertNewline:"));
        location += 1;
    }
    (void)m_editor.splitSectionAtIndex(location);
}

// Redefining and editing -------------------------------------------------------------------------------------

void QVStyleActionsFeature::redefineStyle(const qv::Ref<QVStyle>& style, const qv::ValueDictionary& attributes, qv::TextView& view)
{
    QVStylesheet* sheet = m_editor.stylesheet();
    QV_ASSERT_PARAMETER(sheet);
    // The selection's attributes are laid over the parent when there is one; a style without a
    // parent serves as its own base.
    const QVStyle& base = style->parentStyle() ? *style->parentStyle() : *style;
    qv::Ref<QVStyle> redefined = base.derivedParagraphStyleWithAttributes(attributes);
    // What text attributes cannot say is carried over from the old definition.
    if (style->definesTextTransform())
        redefined->setTextTransform(style->textTransform());
    // Only what the old style defines itself is copied; anything else stays as the derivation left
    // it.
    if (style->definesPageBreakBefore())
        redefined->setPageBreakBefore(style->pageBreakBefore());
    if (style->definesPageBreakAfter())
        redefined->setPageBreakAfter(style->pageBreakAfter());
    if (style->definesAvoidsWidowsAndOrphans())
        redefined->setAvoidsWidowsAndOrphans(style->avoidsWidowsAndOrphans());
    // Both names stay the same, so the new definition takes the old one's place under the same
    // identity.
    redefined->setDisplayName(style->storedDisplayName());
    redefined->setStyleName(style->styleName());
    auto record = qv::make<QVUndoReplaceStyle>(style, redefined, view, qv::Ref<QVStylesheet>(*sheet), m_editor.undoManager());
    record->redo();
}

void QVStyleActionsFeature::redefineStyleFromSelection()
{
    qv::TextView* view = m_editor.activeTextView();
    QV_ASSERT(view, NilTextViewReason);
    // Style and attributes are read from the same position in one go, so the style being redefined
    // is the one these attributes belong to.
    const qv::ValueDictionary attributes = attributesAtLocation(*view, rangeForUserStyleChange(*view).location);
    if (auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>())
        redefineStyle(qv::Ref<QVStyle>(*style), attributes, *view);
}

void QVStyleActionsFeature::editStyle(const qv::Ref<QVStyle>& style)
{
    QVStylesheet* sheet = m_editor.stylesheet();
    QV_ASSERT_PARAMETER(sheet);
    m_styleEditor = qv::make<QVStyleEditor>();
    m_styleEditor->setStylesheet(qv::RefPtr<QVStylesheet>(sheet));
    m_styleEditor->setStyle(style);
    m_sheet = m_styleEditor->window();
    // The callback holds the style editor weakly, because a later call of editStyle replaces
    // m_styleEditor; the callback then finds it gone and does nothing.
    qv::WeakPtr<QVStyleEditor> editor(m_styleEditor.get());
    m_styleEditor->beginSheetModalForWindow(sheetWindow(), [this, owner = m_editor.weakEditor(), editor](int code) {
        if (!owner || !editor || code != qv::ModalResponseOK)
            return;
        qv::Ref<QVStyle> edited(*editor->editingStyle());
        qv::Ref<QVStyle> original(*editor->style());
        // The internal name follows the display name only when the user changed it; otherwise the
        // style keeps the name it had.
        if (edited->displayName() != original->displayName())
            edited->setStyleName(QVStylesheet::styleNameForDisplayName(edited->displayName()));
        qv::TextView* view = activeOrFirstTextView();
        QVStylesheet* sheet = m_editor.stylesheet();
        if (!view || !sheet)
            return;
        auto record = qv::make<QVUndoReplaceStyle>(original, edited, *view, qv::Ref<QVStylesheet>(*sheet), m_editor.undoManager());
        record->redo();
    });
}

void QVStyleActionsFeature::editCurrentStyle()
{
    qv::TextView* view = m_editor.activeTextView();
    if (!view)
        return;
    // The typing attributes decide here, not the selected characters, so this also works in an
    // empty text.
    if (auto* style = view->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>())
        editStyle(qv::Ref<QVStyle>(*style));
    else
        m_editor.beep();
}

// Creating ---------------------------------------------------------------------------------------------------

QString QVStyleActionsFeature::proposedDisplayNameForBaseStyle(const QVStyle& base) const
{
    QVStylesheet* sheet = m_editor.stylesheet();
    // The default style lends no name to a new one: a base that says it is the default, or that
    // the sheet uses as such, gives the general name instead.
    if (!sheet || base.isDefaultStyle() || sheet->defaultParagraphStyle().ptr() == &base)
        return qv::localizedString(QStringLiteral("New Style"));
    return sheet->uniqueDisplayNameForName(base.displayName());
}

void QVStyleActionsFeature::createNewStyleFromSelection()
{
    qv::TextView* view = m_editor.activeTextView();
    QVStylesheet* sheet = m_editor.stylesheet();
    if (!view || !sheet)
        return;
    // Text without a style falls back to the sheet's default paragraph style, so the dialog is
    // given a base in either case.
    QVStyle* base = styleAtLocation(*view, rangeForUserStyleChange(*view).location);
    if (!base)
        base = sheet->defaultParagraphStyle().ptr();
    auto* dialog = new QVCreateStyleController;
    dialog->setStyle(qv::RefPtr<QVStyle>(base));
    dialog->setStylesheet(qv::RefPtr<QVStylesheet>(sheet));
    dialog->setStyleDisplayName(proposedDisplayNameForBaseStyle(*base));
    m_sheet = dialog;
    dialog->beginSheetForWindow(sheetWindow(), [this, owner = m_editor.weakEditor(), dialog](int code) {
        // Comes before the early returns so that the dialog is released whatever the result. The
        // deletion waits for the event loop, which is why the dialog can still be read below.
        dialog->deleteLater();
        if (!owner || code != qv::ModalResponseOK)
            return;
        qv::TextView* target = m_editor.activeTextView();
        QV_ASSERT(target, NilTextViewReason);
        QVStylesheet* stylesheet = m_editor.stylesheet();
        if (!stylesheet || !dialog->style())
            return;
        qv::Ref<QVStyle> style = dialog->style()->derivedParagraphStyleWithAttributes(target->typingAttributes());
        style->setDisplayName(dialog->styleDisplayName());
        style->setStyleName(QVStylesheet::styleNameForDisplayName(dialog->styleDisplayName()));
        // The style joins the sheet before it is applied, so undo takes it off the text before it
        // leaves the sheet.
        addStyle(style);
        if (dialog->applyOnCreation() && QVStyledPageController::rangeForUserParagraphAttributeChange(*target).location != qv::NotFound)
            m_editor.doApplyStyle(style.ptr());
    });
}

// Deleting ---------------------------------------------------------------------------------------------------

void QVStyleActionsFeature::updateDeleteStyleMenu(qv::Menu& menu)
{
    // Here the old items go at once; validation uses emptied() instead, as the list it is walking
    // may still hold them.
    menu.removeAllItems();
    fillDeleteStyleMenu(menu, QVStyleMenuItems::deletableStyles(m_editor.styleController()));
}

void QVStyleActionsFeature::fillDeleteStyleMenu(qv::Menu& menu, const QList<QVStyle*>& styles)
{
    for (QVStyle* style : styles) {
        auto* item = new qv::MenuItem(style->displayName(), DeleteStyle);
        item->setTarget(&m_editor.viewController());
        // The item carries its style along; perform gets it back through representedStyle, and
        // validation reads it to see whether the style may be deleted.
        item->setRepresentedObject(qv::Value(qv::Ref<QVStyle>(*style)));
        menu.addItem(item);
    }
}

void QVStyleActionsFeature::deleteStyle(const qv::Ref<QVStyle>& style)
{
    QVStylesheet* sheet = m_editor.stylesheet();
    QV_ASSERT_PARAMETER(sheet);
    // A style no text uses needs no replacement, so it goes without a sheet, undoable through
    // removeStyle.
    if (!QVWPAdditions::usesStyle(m_editor.textStorage(), *style))
        return removeStyle(style);
    qv::RefPtr<QVStyle> proposed = style->parentStyle() ? style->parentStyle() : qv::RefPtr<QVStyle>(sheet->defaultParagraphStyle());
    QList<qv::Ref<QVStyle>> candidates;
    // A default style without a parent would be proposed as its own replacement, so it is left out
    // here. The loop below skips the proposed style, which is already in the list.
    if (proposed && proposed != style.ptr())
        candidates.append(qv::Ref<QVStyle>(*proposed));
    for (qv::Object* object : m_editor.styleController().arrangedObjects()) {
        auto* candidate = dynamic_cast<QVStyle*>(object);
        if (candidate && candidate != style.ptr() && candidate != proposed.get())
            candidates.append(qv::Ref<QVStyle>(*candidate));
    }
    auto* dialog = new QVDeleteStyleController;
    dialog->setDeleteStyle(style);
    // The proposed replacement comes first, so the sheet starts with it selected.
    dialog->setReplacementStyles(candidates);
    m_sheet = dialog;
    dialog->beginSheetForWindow(sheetWindow(), [this, owner = m_editor.weakEditor(), dialog, style](int code) {
        dialog->deleteLater();
        // The editor is tested first, since nothing of this feature may be touched once it is
        // gone. With no candidates there may be no replacement either, and then nothing is
        // deleted.
        if (!owner || code != qv::ModalResponseOK || !dialog->replacementStyle())
            return;
        qv::TextView* view = activeOrFirstTextView();
        QVStylesheet* stylesheet = m_editor.stylesheet();
        if (!view || !stylesheet)
            return;
        auto record = qv::make<QVUndoDeleteStyle>(style, qv::Ref<QVStyle>(*dialog->replacementStyle()), *view,
            qv::Ref<QVStylesheet>(*stylesheet), m_editor.undoManager());
        record->redo();
    });
}

// Typewriter scrolling ---------------------------------------------------------------------------------------

void QVStyleActionsFeature::toggleTypewriterScrolling()
{
    auto& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    const bool on = defaults.valueForKeyPath(QVTypewriterScrollingEnabledKeyPath).toBool();
    defaults.setValueForKeyPath(qv::Value(!on), QVTypewriterScrollingEnabledKeyPath);
}

// Menu validation --------------------------------------------------------------------------------------------

std::optional<bool> QVStyleActionsFeature::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    qv::TextView* view = m_editor.activeTextView();
    if (action == RedefineStyleFromSelection || action == RevertToOriginalStyle) {
        // Both commands compare the text with its style's definition, which takes a styled
        // storage; when the two agree at the selection there is nothing to redefine or revert and
        // the item is disabled.
        if (!view || !dynamic_cast<QVStyledTextStorage*>(view->textStorage()))
            return false;
        return QVWPAdditions::attributesDifferFromStyleDefinitionAtLocation(*view->textStorage(), rangeForUserStyleChange(*view).location);
    }
    if (action == CreateNewStyleFromSelection) {
        QXScalingScrollView* pages = m_editor.scrollView();
        // With a page view present, the active text view has to lie inside it; a text view
        // elsewhere does not enable the command. The text must also be open to change.
        return view && (!pages || pages->isAncestorOf(view)) && view->rangeForUserTextChange().location != qv::NotFound;
    }
    if (action == ApplyStyleMenu) {
        qv::Menu& menu = submenuOfItem(item);
        // The submenu is refilled only when its items no longer match the styles, so repeated
        // validation does not keep replacing them. The null target has to agree with the one given
        // to updateStyleMenu, or the menu would count as changed each time.
        if (!QVStyleMenuItems::menuListsStyles(menu, QVStyleMenuItems::appliedStyles(m_editor.styleController()), ApplyStyle, nullptr))
            m_editor.updateStyleMenu(emptied(menu), nullptr);
        return true;
    }
    if (action == DeleteStyleMenu) {
        qv::Menu& menu = submenuOfItem(item);
        const QList<QVStyle*> styles = QVStyleMenuItems::deletableStyles(m_editor.styleController());
        // Compares against the target that fillDeleteStyleMenu sets, the view controller; the same
        // list of styles then serves for the refill.
        if (!QVStyleMenuItems::menuListsStyles(menu, styles, DeleteStyle, &m_editor.viewController()))
            fillDeleteStyleMenu(emptied(menu), styles);
        return true;
    }
    if (action == DeleteStyle) {
        // A style that others inherit from cannot be deleted.
        QVStyle* style = item.representedObject().object<QVStyle>();
        QVStylesheet* sheet = m_editor.stylesheet();
        // Asked once for each item of the submenu; m_inheritedStyles answers from a single walk
        // over the sheet within one validation pass.
        return style && sheet && !m_inheritedStyles.isInherited(*sheet, *style);
    }
    if (action == EditCurrentStyle || action == EditPageMargins)
        return true;
    if (action == ToggleTypewriterScrolling) {
        const bool on = qv::UserDefaultsController::sharedUserDefaultsController().valueForKeyPath(QVTypewriterScrollingEnabledKeyPath).toBool();
        // The title names what choosing the item will do, so it reads "Disable" while scrolling is
        // on.
        item.setTitle(qv::localizedString(on ? QStringLiteral("Disable Typewriter Scrolling") : QStringLiteral("Enable Typewriter Scrolling")));
        return true;
    }
    // No verdict, which is different from false: actions not judged above, such as splitSection
    // and applyHeadingLevel, are left to the caller.
    return std::nullopt;
}
