#pragma once

// The section (and scene) sheet. A page whose "id" names no item of the model makes a section sheet
// with exactly that URI, so a sheet always has something to edit.

#include "plugins/StorySheetController.h"

#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"

class SectionController final : public StorySheetController {
public:
    QString className() const override { return QStringLiteral("SectionController"); }

protected:
    QString untitledTitle() const override { return qv::localizedString(QStringLiteral("Untitled Section")); }
    qv::RefPtr<RDFResource> itemForIdentifier(const QString& identifier) override
    {
        if (qv::RefPtr<RDFResource> found = StorySheetController::itemForIdentifier(identifier))
            return found;
        if (!model() || identifier.isEmpty())
            return nullptr;
        return qv::RefPtr<RDFResource>(model()->createResource(identifier, QVSectionSheetClass).ptr());
    }
};
