// File ▸ Print… while a storyboard shows: the print panel with the storyboard's tab of options, then the
// cards printed on as many pages as they need.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingView.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"

#include "platform/ui/document/DocumentPrintInfo.h"
#include "platform/ui/panels/PrintPanel.h"

#include <QPrinter>

RDFResourceList QXStoryboardController::selectedResources() const
{
    RDFResourceList selected;
    if (QVStackView* board = stackView())
        for (qv::Object* object : board->selectedObjects())
            if (auto* resource = dynamic_cast<RDFResource*>(object))
                selected.append(qv::Ref<RDFResource>(*resource));
    return selected;
}

bool QXStoryboardController::printToPrinter(QPrinter& printer, const QXStoryboardPrintOptionValues& options)
{
    // The board's items in its order, each printed as the board shows it.
    RDFResourceList shown;
    QVStackView* board = stackView();
    if (board)
        for (const auto& item : board->stackViewItems())
            if (auto* resource = dynamic_cast<RDFResource*>(&item->representedObject()))
                shown.append(qv::Ref<RDFResource>(*resource));
    QXStoryboardPrintView printView(shown, selectedResources(), [this, board](RDFResource& resource) {
        return board ? prototypeViewForStack(*board, resource) : nullptr;
    });
    return printView.print(printer, options, displayTitle());
}

void QXStoryboardController::printDocument()
{
    QuorvelDocument* document = this->document();
    if (!document || !stackView())
        return;
    auto panel = std::make_shared<qv::PrintPanel>(*document->printInfo());
    auto options = std::make_shared<QXStoryboardPrintController>();
    options->setViewHasSelectedObjects(!selectedResources().isEmpty());
    panel->addAccessoryController(options->view());
    panel->beginSheetModalForWindow(stackView()->window(), [self = qv::WeakPtr<QXStoryboardController>(this), panel, options](int code) {
        if (QXStoryboardController* storyboard = self.get(); storyboard && code == qv::ModalResponseOK) {
            // Nothing to tell when the printer does not start: the print system reports that itself.
            static_cast<void>(storyboard->printToPrinter(panel->printer(), options->values()));
        }
    });
}
