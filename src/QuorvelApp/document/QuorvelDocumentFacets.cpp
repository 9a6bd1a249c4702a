// The document's operations that its facets answer, under the names the rest of the program calls.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QuorvelApp/document/ProjectFolders.h"
#include "QuorvelApp/document/ProjectSessions.h"
#include "QuorvelApp/document/ProjectViewStates.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

// Text files by URL.
void QuorvelDocument::syncOutlineOfTextAtURL(const QUrl& url) { m_textObjects->syncOutlineOfTextAtURL(url); }
