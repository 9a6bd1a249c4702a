/*
 * Extends the text view's context menu according to the character it was opened on: commands for
 * the section around it, and an image size command if it is a resizable picture. Each entry is
 * built by one helper, which aims it at the editor's view controller and lets that controller
 * decide whether it is enabled.
 */
#include "QuorvelApp/editors/texteditor/QXTextContextMenuFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"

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

// Drops the mnemonic marks, so that "&Spelling" matches "Spelling".
QString plainTitle(const QAction& action)
{
    QString title = action.text();
    title.remove(QLatin1Char('&'));
    return title;
}

} // namespace

QXTextContextMenuFeature::QXTextContextMenuFeature(QXTextEditorContext& editor)
    : m_text(editor)
{
}

void QXTextContextMenuFeature::addContextMenuItems(qv::TextView& view, QMenu& menu, qint64 index)
{
    qv::TextStorage* text = view.textStorage();
    if (!text || text != &m_text.textStorage() || index < 0 || index >= text->length())
        return;
    if (auto* entry = text->attribute(QVOutlineElementAttributeName, index).object<QVOutline>())
        addSectionItems(menu, *entry);
    auto* attachment = text->attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    if (attachment && dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get())) {
        // Selected before the entry is built, because building it validates it at once, and the
        // entry itself carries no reference to the picture.
        view.setSelectedRange({ index, 1 });
        // Null for an empty menu, in which case insertAction appends. Both insertions use the same
        // anchor, so they appear in the order written.
        QAction* first = menu.actions().value(0);
        menu.insertAction(first, item(menu, qv::localizedString(QStringLiteral("Set Image Size...")), QStringLiteral("setImageSize"), {}));
        menu.insertAction(first, qv::MenuItem::separatorItem(&menu));
    }
}

qv::MenuItem* QXTextContextMenuFeature::item(QMenu& menu, const QString& title, const QString& action, const qv::Value& represented)
{
    // The menu is the parent and deletes the entry; insertAction alone would not take ownership.
    auto* entry = new qv::MenuItem(title, action, {}, &menu);
    qv::ViewController& editor = m_text.viewController();
    entry->setTarget(&editor);
    entry->setRepresentedObject(represented);
    // Comes last, since validation is handed the entry and may read its target and represented
    // object.
    entry->setEnabled(editor.validateMenuItem(*entry));
    return entry;
}

void QXTextContextMenuFeature::addSectionItems(QMenu& menu, QVOutline& entry)
{
    const QString label = m_text.styledTextObject() ? m_text.styledTextObject()->sectionLabel() : qv::localizedString(QStringLiteral("Section"));
    QAction* at = nullptr;
    const QString spelling = qv::localizedString(QStringLiteral("Spelling"));
    // The section commands go just above the spelling entry: "Cut, Spelling" becomes "Cut, Select
    // Section, Reveal In Project View, separator, Spelling", with the sheet command second if the
    // section has a sheet.
    for (QAction* action : menu.actions()) {
        if (plainTitle(*action) == spelling) {
            at = action;
            break;
        }
    }
    if (!at)
        at = menu.actions().value(0);
    const qv::Value outline { qv::Ref<QVOutline>(entry) };
    menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Select %@")).replace(QStringLiteral("%@"), label), QStringLiteral("selectSection"), outline));
    if (m_text.sectionSheetForOutlineItem(entry))
        menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Open %@ Sheet")).replace(QStringLiteral("%@"), label), QStringLiteral("openSectionSheet"), outline));
    qv::RefPtr<RDFResource> resource = m_text.styledTextObject() ? m_text.styledTextObject()->resourceForIdentifier(entry.identifier()) : nullptr;
    // Added even when the entry has no resource; the represented object is then an empty value.
    menu.insertAction(at, item(menu, qv::localizedString(QStringLiteral("Reveal In Project View")), QStringLiteral("revealInProjectPane"), resource ? qv::Value(resource) : qv::Value()));
    menu.insertAction(at, qv::MenuItem::separatorItem(&menu));
}
