// The storyboard as the inspector panel's provider: the shown item's file inspector, the storyboard's
// format inspector, and the display kind the format inspector changes.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/MenuItem.h"

void QXStoryboardController::addPrintAndFormatActions()
{
    addActionHandler(QStringLiteral("printDocument"), [this](QObject*) { printDocument(); });
    // The board's column commands, followed by the format inspector's layout pop-up.
    const auto columnsThen = [this](quint64 columns) {
        // The board changes first, because the inspector's menu reads its count back from the
        // board.
        specifyNumberOfColumns(columns);
        // The inspector is made on first request, so these commands may run before there is one.
        if (m_formatInspector)
            m_formatInspector->updateLayoutMenu();
    };
    addActionHandler(QStringLiteral("specifyFitLayoutToWidth"), [columnsThen](QObject*) { columnsThen(0); });
    addActionHandler(QStringLiteral("specifyNumberOfColumnsInLayout"), [columnsThen](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        // A sender that is not a menu item counts as 0, fit to width. Negative tags also become 0,
        // since the unsigned cast would turn -1 into a huge count.
        columnsThen(static_cast<quint64>(std::max<qint64>(0, item ? item->tag() : 0)));
    });
}

// A represented object that is not a resource leaves the shown item null, which skips the text
// branch and goes on to the general inspector.
qv::ViewController* QXStoryboardController::fileInspectorForController(QXInspectorController& panel)
{
    QuorvelDocument* project = document();
    auto* shown = dynamic_cast<RDFResource*>(representedObject().objectPointer());
    qv::UndoManager* undo = project ? &project->undoManager() : nullptr;
    // A heading's storyboard is about its text: the text file's inspector, not a sheet's.
    if (project && shown && ProjectItemTypes::of(*project).resourceIsStyledTextFragment(shown)) {
        const QUrl textURL = ProjectTextObjects::baseURLForURL(shown->URL());
        qv::RefPtr<RDFResource> textFile = project->model() ? project->model()->findResource(textURL.toString()) : nullptr;
        // If the model has no resource for the text file, the heading falls through to the general
        // inspector below.
        if (textFile) {
            const qv::RefPtr<QXStyledTextObject> text = project->textObjects().styledTextObjectForURL(textURL);
            return QXFileInspectors::textFileInspector(panel, project, textFile.get(), text.get(), undo);
        }
    }
    return QXFileInspectors::inspectorForResource(panel, project, shown, undo, m_fileInspector);
}

// Makes the inspector once and keeps it, so later requests return the same one with its state.
qv::ViewController* QXStoryboardController::formatInspectorForController(QXInspectorController&)
{
    if (!m_formatInspector) {
        m_formatInspector = qv::make<QXStoryboardFormatInspector>();
        m_formatInspector->setStoryboardController(this);
    }
    return m_formatInspector.get();
}

void QXStoryboardController::willShowInspector(qv::ViewController& inspector)
{
    // The board may have changed while another page showed.
    if (&inspector == m_formatInspector.get())
        m_formatInspector->setStoryboardController(this);
}

// Stores the new kind and frame for each selected card, then reloads the board with the same cards
// selected. The tag indexes the registry's identifiers and is also cast to its kind, so both must
// share one order.
void QXStoryboardController::changeRepresentationOfSelectionToTag(qint64 tag)
{
    const auto& identifiers = QVStackViewItemRegistry::representationIdentifiers();
    QVStackView* board = stackView();
    // The range test comes before the indexing below and also turns away the inspector's
    // placeholder tag, -1.
    if (tag < 0 || tag >= static_cast<qint64>(identifiers.size()) || !board || !viewState())
        return;
    const QString& representation = identifiers[static_cast<std::size_t>(tag)];
    const QVStackViewItemRegistry& registry = QVStackViewItemRegistry::sharedInstance();
    QVStackViewItemContainer* prototype = registry.prototype(static_cast<QVStackViewItemRegistry::Kind>(tag));
    // A kind without a prototype borrows the card's size only; the representation stored is still
    // the one asked for.
    if (!prototype)
        prototype = registry.cardView();
    for (const auto& resource : selectedResources()) {
        QXStoryboardItemStates::setItemValue(*viewState(), resource->stringValue(), QXStoryboardItemStates::RepresentationKey, representation);
        // The card keeps its place and takes the new kind's size.
        const QRectF frame(storedFrameForStack(*resource).topLeft(), QSizeF(prototype->size()));
        // A card stored at (40, 60) whose new prototype measures 200 by 120 gets the frame (40,
        // 60, 200, 120).
        storeFrameForStack(frame, *resource);
    }
    // Taken before the reload, which needs the list to select the same cards again.
    const RDFResourceList selected = selectedResources();
    // With nothing selected no frame was stored, so no change of arrangement is reported.
    if (!selected.isEmpty())
        arrangementDidChange();
    reloadSelecting(*board, selected);
}
