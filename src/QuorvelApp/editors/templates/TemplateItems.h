#pragma once

// New project items from templates, as the add menus of the sidebar, the folder view and the storyboard
// make them: the menu items that open the template chooser, the chooser run as a sheet, and a text item
// copied from a text template into the project.

#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVRDF/RDFResource.h"

#include <QList>
#include <QUrl>

#include <functional>

class QObject;
class QuorvelDocument;
class QWidget;
namespace qv {
class MenuItem;
}

namespace TemplateItems {

// The add menus' "New Text File..." and "New Story Sheet..." ("Text File..." and "Story Sheet..." without
// the prefix), sending "addTextFileFromTemplateChooser" and "addStorySheet": the chooser in mode 1 and 2.
QList<qv::MenuItem*> chooserMenuItems(bool prefixWithAdd, QObject* parent);

// The chooser of text-file (mode 1), story-sheet (2) or book (3) templates as a sheet on the window; the
// chosen template goes to `chosen` (nothing happens on Cancel).
void chooseTemplate(QWidget& window, int mode, std::function<void(const TemplateRecord&)> chosen);

// A text item (not yet in the tree) whose file is a copy of the text template, titled and iconed as
// given and with its outline synced; null when the file could not be copied.
qv::RefPtr<RDFResource> makeTextItem(QuorvelDocument& document, const QUrl& templateURL, const QString& title, const QUrl& iconURL, bool showOutline);

// The story-sheet kinds the story-sheet chooser offers.
bool isStorySheetType(const QString& type);

} // namespace TemplateItems
