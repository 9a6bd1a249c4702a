#pragma once

// The program's own editors: the text editor, the image viewer, the outline editor and the folder view,
// by kind. `main` (and the tests' set-up) installs them as the standard makers of every document's
// services, and `ApplicationServices` carries them. Main thread only.

#include "QuorvelApp/model/document/EditorMakers.h"

#include <memory>

class ProgramEditorMakers final : public EditorMakers {
public:
    const Maker* editorMaker(QXEditorKind kind) const override;

    // The one instance.
    static std::shared_ptr<const EditorMakers> shared();
    // Makes them the makers of services that were given none (`DocumentServices::setStandardEditorMakers`).
    static void install();
};
