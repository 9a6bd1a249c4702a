/*
 * Fills a stylesheet change controller, shows its window as a sheet and, once confirmed, hands the
 * caller a function that applies the chosen mapping.
 */
#include "QuorvelApp/itemchooser/QXStyleMapSheet.h"

#include "QVAppKit/styles/sheetchange/QXChangeStylesheetController.h"

#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

namespace QXStyleMapSheet {

void run(QWidget* window, const QVStyleList& stylesInUse, const qv::RefPtr<QVStylesheet>& current, const qv::Ref<QVStylesheet>& replacement, std::function<void(const Restyle& restyle)> accepted)
{
    qv::Ref<QXChangeStylesheetController> change = qv::make<QXChangeStylesheetController>();
    change->setStylesInUse(stylesInUse);
    change->setCurrentStylesheet(current);
    change->setReplacementStylesheet(qv::RefPtr<QVStylesheet>(replacement.ptr()));
    // The callback's reference keeps the controller alive while the sheet is up; the restyle
    // function holds another, so the caller may keep it longer.
    qv::beginSheet(window, change->window(), [change, accepted = std::move(accepted)](int code) {
        if (code != qv::ModalResponseOK || !change->validateStyleMap())
            return;
        accepted([change](qv::TextStorage& storage, qv::ValueDictionary& typing, qv::TextView& view) { change->replaceStylesInTextStorage(storage, typing, view); });
    });
}

} // namespace QXStyleMapSheet
