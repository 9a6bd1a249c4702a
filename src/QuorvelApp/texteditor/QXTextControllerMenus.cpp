// The menu commands of a project text (comments, bookmarks, images, the section commands), their
// validation, and what the text editor adds to its text view's context menu.

#include "QuorvelApp/texteditor/QXTextController.h"

#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVAppKit/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editor/styled/QVEditorFeature.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/textview/TextView.h"

#include <QMenu>

namespace {

// Ties the text controller's menu commands to its methods by action name, decides which are
// enabled, and puts section and image items into the context menu. A context menu item carries its
// subject, an outline entry or a resource, as its represented object; on triggering, the handler
// takes that object back from the sender and passes it to the controller method. Validation reads
// the same object, so it has to be in place before an item is validated. The action names are
// plain strings and must agree between registration, validation and the menu items.
qv::Value representedObjectOf(QObject* sender)
{
    // A null sender, or one that is not a MenuItem, gives an empty value instead of a failed cast.
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->representedObject() : qv::Value();
}

QString plainTitle(const QAction& action)
{
    // Action texts carry '&' as the mnemonic marker, so "&Spelling" has to become "Spelling"
    // before titles can be compared.
    QString title = action.text();
    title.remove(QLatin1Char('&'));
    return title;
}

// The text editor's items of a text view's context menu: the section commands of the outline entry under
// the mouse (at the "Spelling" item, or at the top), and "Set Image Size..." at the top over an image.
class QXTextContextMenuFeature final : public QVEditorFeature {
public:
    QXTextContextMenuFeature(QXTextController& controller)
        : QVEditorFeature(controller)
        , m_text(controller) { }

    void addContextMenuItems(qv::TextView& view, QMenu& menu, qint64 index) override
    {
        // The items act on m_text, so a view showing another storage gets none. An index equal to
        // the length lies past the last character and has no attributes to read.
        qv::TextStorage* text = view.textStorage();
        if (!text || text != &m_text.textStorage() || index < 0 || index >= text->length())
            return;
        if (auto* entry = text->attribute(QVOutlineElementAttributeName, index).object<QVOutline>())
            addSectionItems(menu, *entry);
        auto* attachment = text->attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
        if (attachment && dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get())) {
            // The range covers the single character that the attachment occupies in the text.
            view.setSelectedRange({ index, 1 });
            // Read after the section items went in, so the image item lands above them even when
            // they were put at the top. Both inserts use the same anchor, which leaves the item
            // first and the separator below it. In an empty menu the anchor is null and
            // insertAction appends.
            QAction* first = menu.actions().value(0);
            menu.insertAction(first, item(menu, qv::localizedString(QStringLiteral("Set Image Size...")), QStringLiteral("setImageSize"), {}));
            menu.insertAction(first, qv::MenuItem::separatorItem(&menu));
        }
    }

private:
    qv::MenuItem* item(QMenu& menu, const QString& title, const QString& action, const qv::Value& represented)
    {
        auto* entry = new qv::MenuItem(title, action, {}, &menu);
        entry->setTarget(&m_text);
        // Must come before the validateMenuItem call, which looks at the represented object for
        // the section and reveal commands.
        entry->setRepresentedObject(represented);
        // The enabled state is worked out once, while the menu is being built.
        entry->setEnabled(m_text.validateMenuItem(*entry));
        return entry;
    }

    void addSectionItems(QMenu& menu, QVOutline& entry)
    {
        // The styled text object supplies the word for a section; without one the general
        // "Section" is used.
        const QString label = m_text.styledTextObject() ? m_text.styledTextObject()->sectionLabel() : qv::localizedString(QStringLiteral("Section"));
        QAction* at = nullptr;
        const QString spelling = qv::localizedString(QStringLiteral("Spelling"));
        // The place is found by visible title, so it depends on the menu's own item reading the
        // same as the localized "Spelling" once mnemonics are removed.
        for (QAction* action : menu.actions()) {
            if (plainTitle(*action) == spelling) {
                at = action;
                break;
            }
        }
        // Without a spelling item the commands go to the top; in an empty menu the anchor stays
        // null and they are appended.
        if (!at)
            at = menu.actions().value(0);
        const qv::Value outline { qv::Ref<QVOutline>(entry) };
        // Each insert goes directly before the same anchor, so the items appear in the order of
        // these calls. The label is filled in after localization, which lets a translation place
        // it anywhere: with the label "Chapter", "Select %@" becomes "Select Chapter".
        menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Select %@")).replace(QStringLiteral("%@"), label), QStringLiteral("selectSection"), outline));
        // This item is left out when the entry has no sheet, whereas the other two are added in
        // every case and may be disabled.
        if (m_text.sectionSheetForOutlineItem(entry))
            menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Open %@ Sheet")).replace(QStringLiteral("%@"), label), QStringLiteral("openSectionSheet"), outline));
        // An entry without a resource hands over an empty value, which validateMenuItem answers
        // with false, so the reveal item shows disabled.
        qv::RefPtr<RDFResource> resource = m_text.styledTextObject() ? m_text.styledTextObject()->resourceForIdentifier(entry.identifier()) : nullptr;
        menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Reveal In Project View")), QStringLiteral("revealInProjectPane"), resource ? qv::Value(resource) : qv::Value()));
        menu.insertAction(at, qv::MenuItem::separatorItem(&menu));
    }

    QXTextController& m_text;
};

} // namespace

void QXTextController::addMarkerAndImageActions()
{
    addActionHandler(QStringLiteral("addNote"), [this](QObject*) { addNote(); });
    // The condition is tested here as well as in validation, so triggering the action has no
    // effect when a bookmark cannot be added.
    addActionHandler(QStringLiteral("addBookmark"), [this](QObject*) {
        if (canAddBookmark())
            addBookmark();
    });
    addActionHandler(QStringLiteral("toggleComments"), [this](QObject*) { toggleComments(); });
    addActionHandler(QStringLiteral("toggleBookmarks"), [this](QObject*) { toggleBookmarks(); });
    addActionHandler(QStringLiteral("setImageSize"), [this](QObject*) { setImageSize(); });
    // The section commands and the reveal command need the sender, because their subject travels
    // on the menu item.
    addActionHandler(QStringLiteral("selectSection"), [this](QObject* sender) { selectSection(representedObjectOf(sender)); });
    addActionHandler(QStringLiteral("openSectionSheet"), [this](QObject* sender) { openSectionSheet(representedObjectOf(sender)); });
    addActionHandler(QStringLiteral("revealInProjectPane"), [this](QObject* sender) { revealInProjectPane(representedObjectOf(sender)); });
    addFeature(std::make_unique<QXTextContextMenuFeature>(*this));
}

// The result is the item's enabled state; the two toggle commands also get their title set here.
// Names known to this class are answered first, then the style items, and what is left goes to the
// base class.
bool QXTextController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    // Without a styled text object both flags are false, so the toggles read "Show ..." and are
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
    if (action == QLatin1String("addNote"))
        return m_styledTextObject && editsOwnText(focusedTextView());
    if (action == QLatin1String("addBookmark"))
        return m_styledTextObject && canAddBookmark();
    // The "log" test matches by prefix, so every action whose name starts with it is enabled.
    if (action == QLatin1String("setImageSize") || action == QLatin1String("changeStylesheet") || action == QLatin1String("exportTextBundle") || action == QLatin1String("exportPDF")
        || action == QLatin1String("addManuscriptItem") || action.startsWith(QLatin1String("log")))
        return true;
    if (action == QLatin1String("splitFileAtSelection"))
        return m_styledTextObject && !isReadOnly() && canSplitFileAtSelection();
    // Only entries at level 0 qualify; an entry at level 1 still gets its "Select" item in the
    // context menu, but disabled.
    if (action == QLatin1String("selectSection") || action == QLatin1String("openSectionSheet")) {
        auto* entry = item.representedObject().object<QVOutline>();
        return entry && entry->level() == 0;
    }
    if (action == QLatin1String("revealInProjectPane"))
        return !item.representedObject().isNull();
    // An empty optional means the item is not a style item and the base class decides. A contained
    // false is a real answer and ends the search.
    if (const std::optional<bool> styleItem = validateStyleItem(item))
        return *styleItem;
    return QVStyledPageController::validateMenuItem(item);
}
