/*
 * Reads and replaces the section value of the sheet's item, for the section menu that the
 * constructor adds. The menu's choice arrives through assignSection, which makes one model edit.
 */
#include "plugins/PlotPointController.h"

#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"

#include <QMouseEvent>

PlotPointController::PlotPointController()
{
    addSectionMenus();
}

PlotPointController::~PlotPointController() = default;

QString PlotPointController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Untitled Plot Point"));
}

RDFResource* PlotPointController::section() const
{
    const qv::RefPtr<RDFItem> value = item() ? item()->valueForProperty(QVSectionProperty) : nullptr;
    // A missing value, or one that is not a resource, gives null. The pointer is not owning: the
    // local reference ends on return.
    return dynamic_cast<RDFResource*>(value.get());
}

void PlotPointController::assignSection(RDFResource* section)
{
    if (!item())
        return;
    const qv::RefPtr<RDFItem> old = item()->valueForProperty(QVSectionProperty);
    // Choosing the section already assigned, or none where there is none, makes no edit.
    if (old.get() == section)
        return;
    performModelEdit(qv::localizedString(QStringLiteral("Assign to Section")), [&](QVSheetModelEdit& edit) {
        edit.watch(item());
        item()->replaceValue(old.get(), QVSectionProperty, section);
    });
}
