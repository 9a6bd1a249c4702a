#pragma once

// The text editor's items of a text view's context menu: the section commands of the outline entry under
// the mouse (at the "Spelling" item, or at the top), and "Set Image Size..." at the top over an image.
// Each item is targeted at the text editor and validated by it.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

class QVOutline;
class QXTextEditorContext;

namespace qv {
class MenuItem;
}

class QXTextContextMenuFeature final : public QVMenuHandling {
public:
    explicit QXTextContextMenuFeature(QXTextEditorContext& editor);

    void addContextMenuItems(qv::TextView& view, QMenu& menu, qint64 index) override;

private:
    qv::MenuItem* item(QMenu& menu, const QString& title, const QString& action, const qv::Value& represented);
    void addSectionItems(QMenu& menu, QVOutline& entry);

    QXTextEditorContext& m_text;
};
