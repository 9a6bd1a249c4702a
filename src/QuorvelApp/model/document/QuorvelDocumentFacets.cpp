// The document's operations that its facets answer, under the names the rest of the program calls.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

// Text files by URL.
void QuorvelDocument::syncOutlineOfTextAtURL(const QUrl& url) { m_textObjects->syncOutlineOfTextAtURL(url); }
