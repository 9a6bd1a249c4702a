#pragma once

// The storyboard of a text's headings: the top-level headings of a text file (or the sub-headings of a
// heading) as cards. Every edit on the board is an edit of the text: moving cards moves the headings'
// text with their sub-headings, deleting a card deletes its text, and new cards are new heading
// paragraphs. Each edit is one undo step and reloads the board once.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include <functional>

class QXStyledTextObject;

class QXTextStoryboardController : public QXStoryboardController {
public:
    QXTextStoryboardController();
    ~QXTextStoryboardController() override;

    QString className() const override { return QStringLiteral("QXTextStoryboardController"); }

    QXStyledTextObject* styledTextObject() const { return m_text.get(); }
    void setStyledTextObject(QXStyledTextObject* text);

    // A new heading of the level after the selected card's text with its sub-headings, or at the start of
    // the text with nothing selected; opened for editing.
    void addItemForLevel(qint64 level);
    void addOutlineItem() override { addItemForLevel(0); }
    void addOutlineGroup() override { addItemForLevel(1); }
    // Alt-click on Add: a heading of the selected card's level (a chapter with nothing selected).
    void addOutlineItemOfSameType() override;
    void fillAddMenu(qv::Menu& menu, bool prefixWithAdd) override;

    bool moveStacksAtIndexes(const qv::IndexSet& indexes, quint64 destination) override;
    void makeParentInsertChild(qv::Object& parent, qv::Object& child, quint64 index) override;
    void makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index) override;
    bool stackViewDoDelete(QVStackView& stackView) override;
    unsigned validateDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;

private:
    // One undo step and one batch of the text storage around an edit of the text.
    void editText(const std::function<void(QXStyledTextObject&)>& edit);

    qv::RefPtr<QXStyledTextObject> m_text;
};
