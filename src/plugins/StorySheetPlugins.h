#pragma once

// Registers the four story-sheet plug-in classes with the class registry under their class names, which
// is where the project document looks for them, and lets the project's export render their items (every
// sheet exports as its text). It runs by itself when the program starts (the library is linked whole);
// calling it again restores registrations a test replaced.

namespace StorySheetPlugins {
void registerClasses();
}
