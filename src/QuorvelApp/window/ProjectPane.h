#pragma once

// An editor pane of a project window: the pane that keeps its own state in the window's workspace (the
// item it shows by its path inside the project, its mode, and what its editor keeps to come back), so the
// editing area's saved split tree holds each pane's place and contents.

#include "QVAppKit/workspace/QXHistoryViewController.h"
#include "QVAppKit/workspace/QXWorkspaceCoding.h"

class QuorvelDocument;

class ProjectPane final : public QXHistoryViewController, public QXWorkspaceCoding {
public:
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    // The state of a pane showing an item, and a pane brought to a state; items kept in files of the
    // project are written by their path inside it, since the project's folder differs from one opening
    // to the next, and a path that leads outside it shows nothing.
    static qv::ValueDictionary paneWorkspace(QXHistoryViewController& pane, const QuorvelDocument& project);
    static void applyPaneWorkspace(QXHistoryViewController& pane, const qv::ValueDictionary& workspace, const QuorvelDocument& project);

    QString className() const override { return QStringLiteral("ProjectPane"); }

private:
    const QuorvelDocument* project() const;
};
