#pragma once

// What a feature of a project text's editor is given of its editor besides the styled editor's context
// (QVEditorContext.h): the project and the text file's object, the pane that shows the editor, the views,
// pictures and errors, completion, and whether comments and bookmarks show. QXTextController gives it; a
// feature takes it in its constructor and keeps it. Main thread only.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"

#include "platform/foundation/Forward.h"

#include <QImage>
#include <QUrl>

class QuorvelDocument;
class QVCompletionFeature;
class QXHistoryViewController;
class QXStyledTextObject;
class RDFModel;
class RDFResource;

class QXTextEditorContext : public virtual QVEditorContext {
public:
    // The project and the text ------------------------------------------------------------------------
    virtual QuorvelDocument* document() const = 0;
    virtual RDFModel* model() const = 0;
    // The text file's address: its markers' and entries' items are named after it.
    virtual const QUrl& baseURL() const = 0;
    virtual QXStyledTextObject* styledTextObject() const = 0;
    virtual bool isScreenplay() const = 0;
    // What the editor could not read goes to the project's presenter.
    virtual void presentError(const qv::Error& error) const = 0;

    // The pane and the views --------------------------------------------------------------------------
    // The editor pane showing the editor (null when none does).
    virtual QXHistoryViewController* delegate() const = 0;
    // The inspector shown beside the editor, if any.
    virtual qv::ViewController* currentInspector() const = 0;
    // The view shows the editor's own text (not a header or footer).
    virtual bool isMainTextView(const qv::TextView& view) const = 0;
    // The view of the editor that has the focus (a header being edited among them), else the first.
    virtual qv::TextView* focusedTextView() const = 0;

    // Pictures, completion, markers -------------------------------------------------------------------
    // The image scaled down to the size an inserted picture is shown at.
    virtual QImage fittedImage(QImage image) const = 0;
    virtual QVCompletionFeature& completion() const = 0;
    // The project item of an outline entry's section sheet, if it has one.
    virtual qv::RefPtr<RDFResource> sectionSheetForOutlineItem(const QVOutline& entry) const = 0;
    virtual void setShouldHideComments(bool hide) = 0;
    virtual void setShouldHideBookmarks(bool hide) = 0;
};
