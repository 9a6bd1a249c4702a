// "Reveal in Project View" in the board's context menu: the card's item is selected in the sidebar, as
// the outline editor and the folder view do for theirs.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

const QString RevealAction = QStringLiteral("revealInProjectPane");

} // namespace

void QXStoryboardController::addRevealItem()
{
    qv::Menu* context = menu();
    if (!context)
        return;
    // After Rename and Delete, the other commands about the card under the pointer.
    auto* reveal = new qv::MenuItem(qv::localizedString(QStringLiteral("Reveal in Project View")), RevealAction, QString(), context);
    reveal->setTarget(this);
    const qsizetype remove = context->indexOfItemWithAction(QStringLiteral("remove"));
    context->insertItem(reveal, remove < 0 ? context->actions().size() : remove + 1);
    addActionHandler(RevealAction, [this](QObject*) { revealInProjectPane(); });
}

void QXStoryboardController::revealInProjectPane()
{
    RDFResource* selected = lastSelectedResource();
    if (QXHistoryViewController* pane = delegate(); pane && selected)
        pane->revealObjectInProjectPane(qv::Value(qv::RefPtr<RDFResource>(selected)));
}
