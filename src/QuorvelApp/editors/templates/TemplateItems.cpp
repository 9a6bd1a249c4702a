/*
 * Supplies the add menus with their two template items, runs the template chooser as a sheet and
 * turns a template file into a note resource. The functions share no state and do not call one
 * another: the caller carries a chosen template from one to the next. A choice arrives through a
 * callback, and a new item is returned without being placed in any tree.
 */
#include "QuorvelApp/editors/templates/TemplateItems.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"

namespace TemplateItems {

QList<qv::MenuItem*> chooserMenuItems(bool prefixWithAdd, QObject* parent)
{
    // Both titles are literals picked before the lookup, so each needs its own entry in the
    // localized strings.
    const auto item = [&](const QString& newTitle, const QString& plainTitle, const QString& action) {
        return new qv::MenuItem(qv::localizedString(prefixWithAdd ? newTitle : plainTitle), action, QString(), parent);
    };
    return { item(QStringLiteral("New Text File..."), QStringLiteral("Text File..."), QStringLiteral("addTextFileFromTemplateChooser")),
        item(QStringLiteral("New Story Sheet..."), QStringLiteral("Story Sheet..."), QStringLiteral("addStorySheet")) };
}

void chooseTemplate(QWidget& window, int mode, std::function<void(const TemplateRecord&)> chosen)
{
    auto* chooser = new QXTemplateController(&window);
    chooser->setMode(mode);
    // The record is copied out before the chooser is released, because `templateResource` returns
    // a reference into the chooser. `deleteLater` puts the deletion off until control is back in
    // the event loop, as the sheet is still ending here.
    qv::beginSheet(&window, chooser, [chooser, chosen = std::move(chosen)](int code) {
        const std::optional<TemplateRecord> record = code == 1 ? chooser->templateResource() : std::nullopt;
        chooser->deleteLater();
        if (record && chosen)
            chosen(*record);
    });
}

qv::RefPtr<RDFResource> makeTextItem(QuorvelDocument& document, const QUrl& templateURL, const QString& title, const QUrl& iconURL, bool showOutline)
{
    const QUrl fileURL = document.folders().importURLToProject(templateURL);
    if (fileURL.isEmpty() || !document.model())
        return nullptr;
    qv::Ref<RDFResource> resource = document.model()->createResource(fileURL.toString(QUrl::FullyEncoded), QVNoteClass);
    // Only a null title keeps the resource's own; an empty but non-null string is set as given.
    if (!title.isNull())
        resource->setTitle(title);
    if (!iconURL.isEmpty())
        resource->setValueForKey(iconURL.toString(QUrl::FullyEncoded), QStringLiteral("interfaceIcon"));
    if (auto* note = dynamic_cast<RDFNote*>(resource.ptr()))
        note->setShowOutline(showOutline);
    // Runs last, once the note exists and its outline setting is in place.
    document.syncOutlineOfTextAtURL(fileURL);
    return qv::RefPtr<RDFResource>(resource.ptr());
}

bool isStorySheetType(const QString& type)
{
    static const QStringList sheetTypes { QVCharacterClass, QVPlotPointClass, QVSettingClass, QVSectionSheetClass, QVSceneSheetClass };
    return sheetTypes.contains(type);
}

} // namespace TemplateItems
