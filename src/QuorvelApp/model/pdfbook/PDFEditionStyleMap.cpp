/*
 * Builds a book item's style map by lending one shared controller the item's styles, its two
 * stylesheets and its outline template. The edition creates that controller on first request and
 * keeps it for later items. Because it is shared, each run loads its inputs first, copies the
 * resulting rows out, and then clears the controller again.
 */
#include "QuorvelApp/model/pdfbook/PDFEditionStyleMap.h"

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"

QXChangeStylesheetController& QXPDFEdition::changeStylesheetController()
{
    if (!m_changeStylesheetController)
        m_changeStylesheetController = qv::make<QXChangeStylesheetController>();
    return *m_changeStylesheetController;
}

namespace PDFEditionStyleMap {

qv::ValueArray reconciledStyleMap(QXChangeStylesheetController& controller, const QVStyleList& stylesInUse, QVStylesheet& current, QVStylesheet& replacement,
    const qv::ValueArray& replacementOutlineTemplate, const std::optional<qv::ValueArray>& stored)
{
    controller.setStylesInUse(stylesInUse);
    controller.setCurrentStylesheet(qv::RefPtr<QVStylesheet>(&current));
    controller.setReplacementStylesheet(qv::RefPtr<QVStylesheet>(&replacement));
    controller.setReplacementOutlineTemplate(replacementOutlineTemplate);
    // Takes no arguments and works on what the controller holds, so the setters above must come
    // first. It also precedes the map, whose rows may name the added styles.
    controller.addMissingStyles();
    if (stored && !stored->isEmpty()) {
        QList<qv::ValueDictionary> rows;
        for (const qv::Value& row : *stored)
            rows.append(row.toDictionary());
        // Stored rows are only a starting point; updateStyleMap() must follow to reconcile them
        // with the styles set above.
        controller.setStyleMap(std::move(rows));
        controller.updateStyleMap();
    } else {
        controller.setStyleMap(controller.defaultStyleMap());
    }
    qv::ValueArray map;
    for (const qv::ValueDictionary& row : controller.styleMap())
        map.append(row);
    // The controller serves every item of the edition.
    controller.setStylesInUse({});
    controller.setCurrentStylesheet(nullptr);
    controller.setReplacementStylesheet(nullptr);
    controller.setReplacementOutlineTemplate({});
    controller.setStyleMap({});
    return map;
}

} // namespace PDFEditionStyleMap
