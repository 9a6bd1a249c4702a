// The Styles pane of the format inspector: the named styles of the inspected text's style sheet, with the
// styles of the selection selected and marked where the text carries local changes. Applying a style is
// the page controller's (one undoable "Style Change"), and so is every command of the pane's menu: a new
// style from the selection, the selection's style redefined from it or its paragraphs reverted to it, a
// style edited or deleted, styles imported from another file.

#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVAppKit/editors/editor/styled/QVStyleActionsFeature.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

// The commands of the pane's menu (the names the page controller's style actions answer to).
struct StylePaneCommand {
    // Each string is the key of a handler in addStyleActions and the action of an item in
    // styleMenu, and validateMenuItem compares against most of them, so all uses must go through
    // these constants. importStyles is also passed on to the page controller by name.
    static inline const QString createNewStyleFromSelection = QStringLiteral("createNewStyleFromSelection");
    static inline const QString redefineStyleFromSelection = QStringLiteral("redefineStyleFromSelection");
    static inline const QString revertToOriginalStyle = QStringLiteral("revertToOriginalStyle");
    static inline const QString editStyle = QStringLiteral("editStyle");
    static inline const QString deleteStyle = QStringLiteral("deleteStyle");
    static inline const QString importStyles = QStringLiteral("importStyles");
};

} // namespace

// Row numbers in this pane are indexes into this list, not into arrangedObjects: objects that are
// no QVStyle and styles with an empty display name are skipped. Arranged objects A, unnamed, B
// give A row 0 and B row 1. The list is built anew at each call and is empty without a page
// controller.
QList<qv::Ref<QVStyle>> QXTextFormatInspector::listedStyles() const
{
    QList<qv::Ref<QVStyle>> styles;
    QVStyledPageController* controller = pageController();
    if (!controller)
        return styles;
    for (qv::Object* object : controller->styleController().arrangedObjects()) {
        if (auto* style = dynamic_cast<QVStyle*>(object); style && !style->displayName().isEmpty())
            styles.append(qv::Ref<QVStyle>(*style));
    }
    return styles;
}

// Rebuilds m_selectedStyles from the text view and then refreshes the controls; with no text view,
// storage or selection the list stays empty. The counter is lowered again before updateControls,
// so that call runs outside this internal update.
void QXTextFormatInspector::updateSelectedStyles()
{
    ++m_internalUpdate;
    m_selectedStyles.clear();
    if (m_textView && m_textView->textStorage() && m_textView->selectedRange().location != qv::NotFound) {
        const qv::TextStorage& storage = *m_textView->textStorage();
        const qv::Range selection = m_textView->selectedRange();
        // At the end of the text no character carries a style, so the typing attributes supply it.
        // In a text of 10 characters this is a caret at 10; in an empty text, 0 >= 0 leads here
        // too.
        if (selection.location >= storage.length()) {
            if (auto* style = m_textView->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>())
                m_selectedStyles.append(qv::Ref<QVStyle>(*style));
        } else {
            m_selectedStyles = QVWPAdditions::stylesInRange(storage, selection.clippedToLength(storage.length()));
        }
    }
    --m_internalUpdate;
    updateControls();
}

// Looks for this very style object, by pointer, in one of two places: the stored text when
// something is selected, the typing attributes when there is only a caret or the selection starts
// past the text.
bool QXTextFormatInspector::styleIsModified(const QVStyle& style) const
{
    if (!m_textView || !m_textView->textStorage())
        return false;
    const qv::TextStorage& storage = *m_textView->textStorage();
    const qv::Range selection = m_textView->selectedRange();
    if (selection.length > 0 && selection.location < storage.length()) {
        // The last run of the selection that carries the style decides.
        bool modified = false;
        const qv::Range range = selection.clippedToLength(storage.length());
        // Each matching run is judged at its first character and overwrites the earlier result,
        // while runs of other styles leave it alone. A changed run of the style, a run of another
        // and an unchanged run of the style therefore give false.
        storage.enumerateAttribute(QVParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
            if (value.objectPointer() == &style)
                modified = QVWPAdditions::attributesDifferFromStyleDefinitionAtLocation(storage, run.location);
        });
        return modified;
    }
    const qv::ValueDictionary typing = m_textView->typingAttributes();
    if (typing.value(QVParagraphStyleAttributeName).objectPointer() != &style)
        return false;
    // The derived style holds what the typing attributes add to the style, so an empty one means
    // no local change. validateMenuItem uses the same test for redefining and reverting.
    return !style.derivedParagraphStyleWithAttributes(typing)->isEmpty();
}

void QXTextFormatInspector::applyStyle(QVStyle& style)
{
    QVStyledPageController* controller = pageController();
    if (!controller || !m_textView)
        return;
    controller->applyStyle(style, *m_textView);
    setNeedsUpdate();
}

// The menu of style commands -----------------------------------------------------------------------------

void QXTextFormatInspector::addStyleActions()
{
    // The handlers look up the page controller and the style when a command runs, not when it is
    // registered, since both can differ by then.
    addActionHandler(StylePaneCommand::createNewStyleFromSelection, [this](QObject*) {
        if (QVStyledPageController* controller = pageController())
            controller->feature<QVStyleActionsFeature>()->createNewStyleFromSelection();
    });
    addActionHandler(StylePaneCommand::redefineStyleFromSelection, [this](QObject*) {
        QVStyledPageController* controller = pageController();
        QVStyle* style = styleForAction();
        // The new definition comes from the first selected character alone, or from the typing
        // attributes when there is none, through attributesAtSelectionStart.
        if (controller && style && m_textView)
            controller->feature<QVStyleActionsFeature>()->redefineStyle(qv::Ref<QVStyle>(*style), attributesAtSelectionStart(), *m_textView);
        setNeedsUpdate();
    });
    addActionHandler(StylePaneCommand::revertToOriginalStyle, [this](QObject*) {
        // No style is passed here, unlike in the other commands on a style; validateMenuItem
        // offers the item only when the row's style is among those of the selection.
        if (QVStyledPageController* controller = pageController())
            controller->feature<QVStyleActionsFeature>()->revertToOriginalStyle();
        setNeedsUpdate();
    });
    addActionHandler(StylePaneCommand::editStyle, [this](QObject*) {
        QVStyledPageController* controller = pageController();
        if (QVStyle* style = styleForAction(); controller && style)
            controller->feature<QVStyleActionsFeature>()->editStyle(qv::Ref<QVStyle>(*style));
    });
    addActionHandler(StylePaneCommand::deleteStyle, [this](QObject* sender) {
        QVStyledPageController* controller = pageController();
        QVStyle* style = styleForAction();
        if (!controller || !style)
            return;
        // The item gets the style before deleteStyle is called, so whatever reads the represented
        // object during the deletion finds the right one. A sender that is no menu item is left as
        // it is.
        if (auto* item = dynamic_cast<qv::MenuItem*>(sender))
            item->setRepresentedObject(qv::Value(qv::Ref<QVStyle>(*style)));
        controller->feature<QVStyleActionsFeature>()->deleteStyle(qv::Ref<QVStyle>(*style));
    });
    // Whoever edits the text (the text editor) imports.
    addActionHandler(StylePaneCommand::importStyles, [this](QObject* sender) {
        if (QVStyledPageController* controller = pageController())
            static_cast<void>(controller->tryToPerform(StylePaneCommand::importStyles, sender)); // an editor without it has no item to offer
    });
}

// Built at the first call and kept, so the items and the aboutToHide connection are made only
// once.
qv::Menu& QXTextFormatInspector::styleMenu()
{
    if (m_styleMenu)
        return *m_styleMenu;
    m_styleMenu = new qv::Menu(qv::localizedString(QStringLiteral("Styles")), view());
    m_styleMenu->setObjectName(QStringLiteral("styleActionsMenu"));
    // A null title stands for a separator. The titles hold a non-ASCII ellipsis, hence fromUtf8
    // below.
    const std::pair<const char*, QString> items[] = {
        { "New Style from Selection…", StylePaneCommand::createNewStyleFromSelection },
        { "Redefine Style from Selection", StylePaneCommand::redefineStyleFromSelection },
        { "Revert to Style", StylePaneCommand::revertToOriginalStyle },
        { nullptr, {} },
        { "Edit Style…", StylePaneCommand::editStyle },
        { "Delete Style", StylePaneCommand::deleteStyle },
        { nullptr, {} },
        { "Import Styles…", StylePaneCommand::importStyles },
    };
    for (const auto& [title, action] : items) {
        if (!title) {
            m_styleMenu->addSeparatorItem();
            continue;
        }
        qv::MenuItem* item = m_styleMenu->addItem(qv::localizedString(QString::fromUtf8(title)), action);
        item->setTarget(this);
    }
    // The commands run as the menu closes; the row it was opened for counts until then.
    QObject::connect(m_styleMenu, &QMenu::aboutToHide, m_styleMenu, [weakSelf = qv::WeakPtr<QXTextFormatInspector>(this)] {
        // The menu hides before the chosen item's action is sent. Clearing the row at once would
        // turn the command to the first selected style instead of the clicked one, so the zero
        // timer waits for the event loop; the weak pointer covers an inspector destroyed
        // meanwhile.
        QTimer::singleShot(0, [weakSelf] {
            if (QXTextFormatInspector* self = weakSelf.get())
                self->m_clickedStyleRow = -1;
        });
    });
    return *m_styleMenu;
}

// A clicked row wins if it is still within the list; otherwise the first listed style that is also
// selected counts, and -1 means none. With 5 rows and styles 1 and 3 selected, a click on row 2
// gives 2, while a clicked row of -1 or 7 gives 1.
int QXTextFormatInspector::rowForStyleAction() const
{
    const QList<qv::Ref<QVStyle>> listed = listedStyles();
    if (m_clickedStyleRow >= 0 && m_clickedStyleRow < listed.size())
        return m_clickedStyleRow;
    for (qsizetype row = 0; row < listed.size(); ++row) {
        if (std::any_of(m_selectedStyles.begin(), m_selectedStyles.end(), [&](const qv::Ref<QVStyle>& style) { return style.ptr() == listed[row].ptr(); }))
            return int(row);
    }
    return -1;
}

// The pointer is not owned by the caller: the list holding the reference is gone on return, so the
// handlers wrap it in a Ref before passing it on.
QVStyle* QXTextFormatInspector::styleForAction() const
{
    const int row = rowForStyleAction();
    return row < 0 ? nullptr : listedStyles().at(row).ptr();
}

void QXTextFormatInspector::popUpStyleMenu(int row, QWidget* view, const QPoint& position)
{
    // Must be set before the menu opens, as validation and the handlers find their style through
    // it. A negative row leaves the choice to the selection.
    m_clickedStyleRow = row;
    styleMenu().popUpContextMenu(view, position);
}

bool QXTextFormatInspector::inspectedTextHasFocus() const
{
    if (!m_textView)
        return false;
    // A window remembers its focus widget while another window is active, so the text still counts
    // as focused when the inspector has its own window and was just clicked.
    QWidget* focused = m_textView->window() ? m_textView->window()->focusWidget() : QApplication::focusWidget();
    auto* view = dynamic_cast<qv::TextView*>(focused);
    if (!view)
        return false;
    // A text view of several pages: its first view stands for the text.
    if (qv::LayoutManager* layout = view->layoutManager(); layout && !layout->textContainers().isEmpty()) {
        // With the focus on page three, the first container's view is page one's, which matches
        // when that is the inspected view; the second comparison covers an inspected view that is
        // itself the focused one.
        if (QObject* first = layout->textContainers().first()->textView())
            return first == static_cast<QObject*>(m_textView.data()) || view == m_textView.data();
    }
    return view == m_textView.data();
}

qv::ValueDictionary QXTextFormatInspector::attributesAtSelectionStart() const
{
    if (!m_textView || !m_textView->textStorage())
        return {};
    const qv::TextStorage& storage = *m_textView->textStorage();
    const qint64 location = m_textView->selectedRange().location;
    // In a text of 10 characters, location 9 reads the stored attributes, while 10 or no selection
    // at all falls back to the typing attributes.
    if (location == qv::NotFound || location >= storage.length())
        return m_textView->typingAttributes();
    return storage.attributesAtIndex(location);
}

bool QXTextFormatInspector::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    // Enabled even without a style; the handler then does nothing.
    if (action == StylePaneCommand::editStyle)
        return true;
    QVStyle* style = styleForAction();
    if (action == StylePaneCommand::deleteStyle) {
        if (!style || style->isDefaultStyle() || !m_stylesheet)
            return false;
        const std::optional<QVStyleList> descendants = m_stylesheet->descendantsOfStyle(*style);
        // A style that others descend from can't be deleted. No result from descendantsOfStyle
        // counts as no descendants.
        return !descendants || descendants->isEmpty();
    }
    if (action == StylePaneCommand::createNewStyleFromSelection || action == StylePaneCommand::redefineStyleFromSelection || action == StylePaneCommand::revertToOriginalStyle) {
        // These three work from the selected text, so opening the menu on a row whose style is not
        // in the selection disables them, as does focus elsewhere.
        const bool selected = style && std::any_of(m_selectedStyles.begin(), m_selectedStyles.end(), [style](const qv::Ref<QVStyle>& s) { return s.ptr() == style; });
        if (!selected || !inspectedTextHasFocus())
            return false;
        if (action == StylePaneCommand::createNewStyleFromSelection)
            return true;
        // Redefining and reverting need a difference between the text and its style; without one
        // they would change nothing.
        return !style->derivedParagraphStyleWithAttributes(attributesAtSelectionStart())->isEmpty();
    }
    return true;
}
