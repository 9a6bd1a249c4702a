#pragma once

// Clicks in a project text that take its editor pane elsewhere: a link goes to its address (a project
// item or a web page, as the pane decides), a double click on a picture to its image item.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

class QXTextEditorContext;

class QXOpenInPaneFeature final : public QVClickHandling {
public:
    explicit QXOpenInPaneFeature(QXTextEditorContext& editor);

    // A double click on a picture of the editor's own text that names a project image item; others are
    // left to the view (select, drag).
    bool clickedOnCell(qv::TextView& view, qint64 characterIndex, int clicks) override;
    // Every link given as an address (text or URL).
    bool clickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex) override;

private:
    QXTextEditorContext& m_text;
};
