#pragma once

// The icon an item is offered with in the insert-link sheet: the one the sidebar shows for it. A text file
// shows the project's icon of that text (through the pane's project: the theme's text-file icon, or the
// manuscript's when the text shows its outline); a character, plot point, setting, section sheet or scene
// sheet shows its kind's icon. None when there is no icon, which leaves the item out of the sheet.

#include <QIcon>

#include <optional>

class QXHistoryViewController;
class RDFResource;

// `pane` is the editor pane of the text being linked from; without one a text file takes the text files'
// icon.
std::optional<QIcon> linkImageForResource(const RDFResource& resource, QXHistoryViewController* pane);
