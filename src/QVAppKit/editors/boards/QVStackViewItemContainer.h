#pragma once

// The view a board pictures for one stack: a prototype shared by many stacks. The board never shows it
// directly; each cell renders a private copy of it with the stack's object.
//
// This is the common base of the item views (card, note, photo, image, icon); it holds what the board
// needs of them. Subclasses override makeCopy so a copy keeps their own state.

#include "QVAppKit/editors/boards/QVStackPicturer.h"
#include "platform/foundation/Object.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QVStackViewItemContainer : public QWidget {
public:
    explicit QVStackViewItemContainer(QWidget* parent = nullptr);

    // The stack's size when the data source names none.
    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(QSizeF size) { m_originalSize = size; }
    bool canResize() const { return m_canResize; }
    void setCanResize(bool canResize) { m_canResize = canResize; }

    // A group (an object whose "isLeaf" is false) is drawn as a pile of cards: the item view leaves 4
    // points at the right and bottom, where two cards peek out behind it. Copies always draw piles.
    bool showGroupAsStack() const { return m_showGroupAsStack; }
    void setShowGroupAsStack(bool show);
    bool isGroup() const { return m_isGroup; }
    // The view of the item inside the container, laid out to fill it (or the pile's top card).
    QWidget* itemView() const { return m_itemView; }

    qv::Object* objectValue() const { return m_objectValue.get(); }
    virtual void setObjectValue(qv::Object* object) { m_objectValue = qv::RefPtr<qv::Object>(object); }

    // In-place editing on a board: where the caret goes first, and writing what was typed to the object.
    virtual void beginEditing() { }
    virtual void commitEditing() { }
    // A single-line editor ends the edit on Return; a multi-line one takes Return as text.
    virtual bool editsSingleLine() const { return false; }

    // A private copy for drawing one stack; the prototype itself stays untouched.
    virtual std::unique_ptr<QVStackViewItemContainer> makeCopy() const;
    // What draws this kind's pictures without any copy of this view, taking the view's state as it is
    // now; null when this kind has no such drawing (its stacks are then pictured through copies).
    virtual std::unique_ptr<QVStackPicturer> makePicturer() const;
    // A picture of `object` at `size` drawn so, or a null image.
    QImage pictureOf(qv::Object& object, const QSize& size) const;
    // Whether one copy may picture one stack after another: setObjectValue then sets everything that
    // differs between objects (QVStackViewCopyPool).
    virtual bool copiesCanBeReused() const { return false; }

protected:
    void copyStateInto(QVStackViewItemContainer& copy) const;
    void setItemView(QWidget* view);
    void setGroup(bool group);
    void layoutItemView();
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF m_originalSize;
    bool m_canResize { false };
    bool m_showGroupAsStack { false };
    bool m_isGroup { false };
    QWidget* m_itemView { nullptr };
    qv::RefPtr<qv::Object> m_objectValue;
};
