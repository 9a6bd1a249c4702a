#pragma once

// The declared parts of a project window: the sidebar, the editing area, the inspector column, the status
// bar. Each part is registered once, with its identifier (the name of its node in the window's saved
// workspace), its title, the action and key that show and hide it, where it sits, the maker of its view
// controller for a window, and how it writes and reads its saved state. The window builds itself from the
// registered parts in their placement's order; adding a part is one class and one registration.
//
// Main thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"

#include <QList>
#include <QString>

#include <functional>

class MainWindowController;

enum class MainWindowPartPlacement {
    Sidebar, // the left column
    EditingArea, // the middle column
    Inspector, // the right column
    StatusBar, // along the window's foot
};

struct MainWindowPart {
    QString identifier;
    QString title;
    // The action that shows and hides the part ("toggleProjectView"), and its key with Ctrl and Alt held;
    // empty for a part that is always there.
    QString toggleAction;
    QString key;
    MainWindowPartPlacement placement { MainWindowPartPlacement::EditingArea };
    // A column that starts hidden (its width is kept while hidden).
    bool startsCollapsed { false };
    // The narrowest the column gets, in pixels.
    int minimumWidth { 0 };
    // The width a column starts with when nothing was saved.
    int preferredWidth { 0 };
    // Makes the part's controller for a window (the window's document is set).
    std::function<qv::Ref<qv::ViewController>(MainWindowController& window)> make;
    // The part's saved state, written into and read from its own node of the workspace; parts without
    // state leave them empty.
    std::function<void(qv::ViewController& part, qv::ValueDictionary& node)> encodeState;
    std::function<void(qv::ViewController& part, const qv::ValueDictionary& node)> decodeState;
};

class MainWindowParts {
public:
    // The parts every project window is built from, in registration order; the standard ones first.
    static const QList<MainWindowPart>& registered();
    // Adds a part; a part registered again under an identifier already known replaces the earlier one.
    static void registerPart(MainWindowPart part);
    // The registered part of an identifier, or null.
    static const MainWindowPart* partWithIdentifier(const QString& identifier);
};
