#pragma once

// New project items from templates, as the add menus of the sidebar and of the folder view make them:
// the template chooser run as a sheet, and a text item copied from a text template into the project.

#include "QuorvelApp/templates/TemplateLibrary.h"

#include "QVRDF/RDFResource.h"

#include <QUrl>

#include <functional>

class QuorvelDocument;
class QWidget;

namespace TemplateItems {

// The chooser of text-file (mode 1), story-sheet (2) or book (3) templates as a sheet on the window; the
// chosen template goes to `chosen` (nothing happens on Cancel).
void chooseTemplate(QWidget& window, int mode, std::function<void(const TemplateRecord&)> chosen);

// A text item (not yet in the tree) whose file is a copy of the text template, titled and iconed as
// given and with its outline synced; null when the file could not be copied.
qv::RefPtr<RDFResource> makeTextItem(QuorvelDocument& document, const QUrl& templateURL, const QString& title, const QUrl& iconURL, bool showOutline);

// The story-sheet kinds the story-sheet chooser offers.
bool isStorySheetType(const QString& type);

} // namespace TemplateItems
