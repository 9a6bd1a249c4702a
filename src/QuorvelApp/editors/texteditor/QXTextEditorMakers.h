#pragma once

// The program's maker of text editors for the editor factory (ProjectEditors): a text file, a heading of
// one, or an item kept in a file of the working copy, shown in an editor pane's text mode, gets a
// QXTextController over the file's shared text object. When the file cannot be read the pane shows the
// placeholder with the reason, naming the file.

#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "platform/foundation/Forward.h"

class QUrl;
class QuorvelDocument;

namespace QXTextEditorMakers {

// The text editor of the request's text object, set up for its document and pane; null without a text.
qv::RefPtr<QXViewController> makeTextEditor(const QXEditorRequest& request);
// What the placeholder says for a text file that gave no text: the file's name and why (the reason of the
// error its reading gave).
QString unreadableTextMessage(const QUrl& url, const qv::Error& error);
// A project whose file cannot be written is edited nowhere.
bool isProjectReadOnly(const QuorvelDocument& document);

} // namespace QXTextEditorMakers
