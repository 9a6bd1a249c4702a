#pragma once

// Giving a text another style sheet: a built-in one (tags 0 default, 1 novel, 2 screenplay) or the style
// sheet of another text file of the project, picked in the project item chooser (tag 3). The writer then
// maps every style the text uses to a style of the new sheet in the change-stylesheet sheet; on OK the
// text is restyled through its text view (each row one change of the view) and the new sheet becomes the
// text's, both in one undo step; Cancel or a map that does not cover every style changes nothing.
//
// The project window answers the command ("changeStylesheet", the item's tag) for the text editor the
// current pane shows. Headers and footers keep their styles. Main thread only.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Object.h"

#include <functional>

class QuorvelDocument;
class QWidget;
class QXTextController;

namespace QXStylesheetChange {

inline constexpr qint64 FromTextFileTag = 3;

void changeStylesheet(QXTextController& editor, qint64 tag);
// The chooser of the project's text files on the window; `chosen` gets a copy of the chosen text's style
// sheet, at the next turn of the event loop. Nothing happens on Cancel or for a text without one.
void chooseStylesheetFromTextFile(QWidget* window, QuorvelDocument& document, std::function<void(qv::Ref<QVStylesheet>)> chosen);
// The change-stylesheet sheet for the text, then the change.
void changeToStylesheet(QXTextController& editor, const qv::Ref<QVStylesheet>& sheet);
// Makes the sheet the text's (document attributes and editor), registering the way back.
void undoableChangeStylesheet(QXTextController& editor, const qv::Ref<QVStylesheet>& sheet);

} // namespace QXStylesheetChange
