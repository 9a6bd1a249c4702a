// The storyboard's two layouts: the column grid and free style, where every card keeps the place it was
// given by hand. The board can do both; the context menu's "Free Style" switches between them, and the
// pane's workspace keeps the choice.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QVAppKit/editors/boards/QVBoardView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

QVStackView* QXStoryboardController::makeStackView()
{
    // Free style places the cards nobody placed and moves dragged ones; the grid lays out all of them.
    auto* board = new QVBoardView;
    board->setStackViewStyle(QVStackView::GridStyle);
    return board;
}

bool QXStoryboardController::isFreeStyle() const
{
    return stackView() && stackView()->stackViewStyle() == QVStackView::FreeFormStyle;
}

void QXStoryboardController::setFreeStyle(bool freeStyle)
{
    QVStackView* board = stackView();
    if (!board || isFreeStyle() == freeStyle)
        return;
    // Read before the board changes its style: the new layout may not keep it.
    const RDFResourceList selected = selectedResources();
    board->setStackViewStyle(freeStyle ? QVStackView::FreeFormStyle : QVStackView::GridStyle);
    reloadSelecting(*board, selected);
    // Saved with the project's workspace: closing asks.
    arrangementDidChange();
}

void QXStoryboardController::addLayoutModeItem()
{
    qv::Menu* context = menu();
    if (!context || !offersLayoutModes())
        return;
    context->addSeparatorItem();
    context->addItem(qv::localizedString(QStringLiteral("Free Style")), QStringLiteral("toggleFreeStyle"))->setTarget(this);
    addActionHandler(QStringLiteral("toggleFreeStyle"), [this](QObject*) { setFreeStyle(!isFreeStyle()); });
}
