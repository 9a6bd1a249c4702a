#pragma once

// The storyboards' view states, by item URI, kept in the settings folder's "display-properties.plist":
// read on first use, written whenever the working copy is brought up to date (a failure is logged and
// does not fail the save). Identifiers inside the working copy are stored relative to it, so they come
// back in the next working copy; a project read again (a revert) reads them again from its new copy.

#include "QuorvelApp/model/document/QXViewState.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include <optional>

class QuorvelDocument;
class RDFResource;

class ProjectViewStates final : public QuorvelDocumentComponent {
public:
    explicit ProjectViewStates(QuorvelDocument& document)
        : m_document(document) { }

    QString viewStatesPath() const;
    QXViewStates& viewStates();
    void setViewStates(const QXViewStates& states) { m_viewStates = states; }
    // The resource's state, made and kept when it has none.
    qv::Ref<QXViewState> viewStateForResource(const RDFResource& resource);
    void updateViewStatesInTemporaryDirectory();

    // The project was read (again, after a revert: into a new working copy): the states are read anew
    // from its file when next asked for, so none names the working copy that went.
    void projectDidOpen() override { m_viewStates.reset(); }
    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error*) override
    {
        updateViewStatesInTemporaryDirectory();
        return true;
    }

private:
    QuorvelDocument& m_document;
    std::optional<QXViewStates> m_viewStates;
};
