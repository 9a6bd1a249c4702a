#pragma once

// "select" of a story sheet: one pop-up attachment in the text whose menu, titled "Zone", lists the
// "option" children ("---" gives a separator); the options themselves are never flowed. A click on the
// pop-up opens the menu; the option chosen carries the "selected" attribute in the sheet (so a reflow
// shows it again), and the choice is one undo step.

#include "QVAppKit/editors/sheets/QVAttachmentContentElement.h"

class QVPopUpAttachmentCell;

namespace qv {
class UndoManager;
}

class QVSelectElement : public QVAttachmentContentElement {
public:
    explicit QVSelectElement(xmlNodePtr node);
    ~QVSelectElement() override;
    QString className() const override { return QStringLiteral("QVSelectElement"); }

    qv::RefPtr<qv::AttributedString> innerAttributedString() override;
    bool clickedAtIndex(qint64 index, int clickCount, QVSheetCommandTarget& target) override;

    // The index of the selected option among the menu's items (separators counted), 0 when none is marked.
    qsizetype selectedIndex() const;
    // Marks the option at the menu index as the selected one and shows it; `undo` (when given) gets the
    // step back to the option selected before.
    void selectOptionAtIndex(qsizetype index, qv::UndoManager* undo);

private:
    std::vector<qv::Ref<QVXMLElement>> options() const;
    void showSelection();

    qv::RefPtr<QVPopUpAttachmentCell> m_cell;
};
