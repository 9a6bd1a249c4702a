// The menu commands of a project text (comments, bookmarks, images, the section commands) and their
// validation; the context menu's items are QXTextContextMenuFeature's.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/editors/imageviewer/QXImageSizeController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

// A sender that is not a menu item gives a null value. The section commands then find no outline
// entry in it and return, and revealInProjectPane tests for null itself.
qv::Value representedObjectOf(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->representedObject() : qv::Value();
}

} // namespace

void QXTextController::addMarkerAndImageActions()
{
    addActionHandler(QStringLiteral("addNote"), [this](QObject*) { m_comments->addNote(); });
    // Tests canAddBookmark itself as well as in validateMenuItem, so a call that was not validated
    // first adds nothing where no bookmark can go.
    addActionHandler(QStringLiteral("addBookmark"), [this](QObject*) {
        if (m_comments->canAddBookmark())
            m_comments->addBookmark();
    });
    addActionHandler(QStringLiteral("toggleComments"), [this](QObject*) { m_comments->toggleComments(); });
    addActionHandler(QStringLiteral("toggleBookmarks"), [this](QObject*) { m_comments->toggleBookmarks(); });
    addActionHandler(QStringLiteral("setImageSize"), [this](QObject*) { setImageSize(); });
    addActionHandler(QStringLiteral("selectSection"), [this](QObject* sender) { selectSection(representedObjectOf(sender)); });
    addActionHandler(QStringLiteral("openSectionSheet"), [this](QObject* sender) { openSectionSheet(representedObjectOf(sender)); });
    addActionHandler(QStringLiteral("revealInProjectPane"), [this](QObject* sender) { revealInProjectPane(representedObjectOf(sender)); });
}

// Decides in three stages: the commands named here, then the style commands, then the base class.
// For the two toggles it also sets the title, so validation has a side effect on the item.
bool QXTextController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    // Without a text object both flags are false: the titles then read "Show" and the items are
    // disabled.
    const bool commentsShown = m_styledTextObject && !m_styledTextObject->commentsHidden();
    const bool bookmarksShown = m_styledTextObject && !m_styledTextObject->bookmarksHidden();
    if (action == QLatin1String("toggleComments")) {
        item.setTitle(qv::localizedString(commentsShown ? QStringLiteral("Hide Comments") : QStringLiteral("Show Comments")));
        return bool(m_styledTextObject);
    }
    if (action == QLatin1String("toggleBookmarks")) {
        item.setTitle(qv::localizedString(bookmarksShown ? QStringLiteral("Hide Bookmarks") : QStringLiteral("Show Bookmarks")));
        return bool(m_styledTextObject);
    }
    // A note needs the focused view to show this editor's own text; editsOwnText also answers
    // false for a null view.
    if (action == QLatin1String("addNote"))
        return m_styledTextObject && editsOwnText(focusedTextView());
    if (action == QLatin1String("addBookmark"))
        return m_styledTextObject && m_comments->canAddBookmark();
    if (action == QLatin1String("setImageSize")) {
        // The context menu offers it on a picture it selects; from the Format menu it needs a picture at
        // the insertion point, or the sheet would have nothing to size.
        const qv::TextView* view = firstTextView();
        return view && QXImageSizeController::hasImageAtLocation(view->rangeForUserTextChange().location, textStorage());
    }
    // These need no selection or state. Any action whose name starts with "log" is enabled as
    // well.
    if (action == QLatin1String("changeStylesheet") || action == QLatin1String("exportTextBundle") || action == QLatin1String("exportPDF")
        || action == QLatin1String("addManuscriptItem") || action.startsWith(QLatin1String("log")))
        return true;
    if (action == QLatin1String("splitFileAtSelection"))
        return m_styledTextObject && !isReadOnly() && canSplitFileAtSelection();
    // Only entries of level 0, the body sections, can be selected or have their sheet opened from
    // here; on a heading, or without an entry, the items are disabled.
    if (action == QLatin1String("selectSection") || action == QLatin1String("openSectionSheet")) {
        auto* entry = item.representedObject().object<QVOutline>();
        return entry && entry->level() == 0;
    }
    if (action == QLatin1String("revealInProjectPane"))
        return !item.representedObject().isNull();
    // An empty optional means the action is not a style command, so the base class decides. A
    // contained false is a real answer and must not fall through.
    if (const std::optional<bool> styleItem = validateStyleItem(item))
        return *styleItem;
    return QVStyledPageController::validateMenuItem(item);
}
