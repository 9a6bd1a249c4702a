#pragma once

// A facet of the project document: what it keeps and what it does at each step of opening, saving and
// closing a project.
//
// The document owns its components and calls them at the steps below, every component in the order it
// was registered, one step for all of them before the next (QuorvelDocumentSteps.cpp writes the order).
// A later layer adds what it needs of a project (plug-ins, icon tables, workspaces, upgrades, backups) by
// registering a component with `QuorvelDocument::addComponent`, never by subclassing the document.

#include "platform/foundation/Error.h"

#include <QtGlobal>

// What a component learns of the project being read.
struct QuorvelProjectReading {
    // The project's version as `QuorvelDocument::parseVersionString` encodes it (16 for version 1.0).
    qint64 version { 0 };

    // Projects from before version 2.0 are brought up to it.
    bool predatesVersion2() const { return version < 32; }
    // Projects up to version 2.0 may keep text files whose resources lack the text type.
    bool mayLackTextTypes() const { return version <= 32; }
};

class QuorvelDocumentComponent {
public:
    virtual ~QuorvelDocumentComponent() = default;

    // Opening, after the working copy's models are read (a project file) or made (a file imported into a
    // new project: only `projectDidReadModels` and `projectDidOpen`).
    // 1. The standing resources every later step relies on.
    virtual void prepareProject(const QuorvelProjectReading&) { }
    // 2. Older projects brought up to date.
    virtual void upgradeProject(const QuorvelProjectReading&) { }
    // 3. Repairs of what the project may have left behind.
    virtual void repairProject(const QuorvelProjectReading&) { }
    // 4. The models are complete.
    virtual void projectDidReadModels() { }
    // 5. The project is open: state kept in the working copy's own files is read.
    virtual void projectDidOpen() { }

    // Saving: the working copy is brought up to date; each component writes its files before the models
    // are written. A component that fails answers false with the error, and the save stops there.
    [[nodiscard]] virtual bool willUpdateWorkingCopy(qv::Error*) { return true; }
    // The project file was written.
    virtual void projectDidSave() { }

    // Closing, before the working copy is removed.
    virtual void projectWillClose() { }
};
