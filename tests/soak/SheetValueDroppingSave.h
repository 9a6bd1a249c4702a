#pragma once

// A planted fault for the soak's own test: every save leaves one sheet value (the summary of the first
// character that has one) out of the project file, while the open project keeps it. Added to a project by
// the soak alone, and only when QV_SOAK_PLANT_SHEET_VALUE_DROP asks for it; a soak that does not then
// fail after reopening would let such a loss through.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <optional>

namespace soak {

class SheetValueDroppingSave final : public QuorvelDocumentComponent {
public:
    explicit SheetValueDroppingSave(QuorvelDocument& project)
        : m_project(project) { }

    // Runs last of the components, just before the story model is written.
    bool willUpdateWorkingCopy(qv::Error*) override
    {
        for (const qv::Ref<RDFResource>& character : m_project.model()->resourcesOfType(QVCharacterClass)) {
            if (qv::RefPtr<RDFItem> summary = character->valueForProperty(QVSummaryProperty)) {
                character->removeValue(*summary, QVSummaryProperty);
                m_dropped = Dropped { character, qv::Ref<RDFItem>(*summary) };
                return true;
            }
        }
        return true;
    }
    // The file is written: the project shows the value again, as if nothing had gone.
    void projectDidSave() override { putBack(); }
    void projectWillClose() override { putBack(); }

private:
    struct Dropped {
        qv::Ref<RDFResource> character;
        qv::Ref<RDFItem> value;
    };
    void putBack()
    {
        if (!m_dropped)
            return;
        m_dropped->character->addValue(*m_dropped->value, QVSummaryProperty);
        m_dropped.reset();
    }

    QuorvelDocument& m_project;
    std::optional<Dropped> m_dropped;
};

} // namespace soak
