#pragma once

// A popover: a small floating panel with an arrow that points at a rectangle of a view.
//
// `showRelativeToRect(rect, view, edge)` places the popover beside `rect` (in `view`'s coordinates) on
// the preferred edge (MinY above, MaxY below, MinX left, MaxX right), or on the opposite edge when the
// screen has no room there, and keeps it there while the view's window moves.
//
// Closing rules by behaviour:
// - Transient: a mouse press anywhere outside the popover (in any window of the program) closes it, as
//   does Escape inside it.
// - Semitransient: as transient, but presses in other windows than the anchor's leave it open.
// - ApplicationDefined: only `close`/`performClose` close it (Escape too).
// `performClose` asks the delegate (`popoverShouldClose`) first; `close` does not. A detachable popover
// becomes a separate tool window when the user drags it away by its background (or on `detach`); a
// detached popover ignores outside presses and closes like a window.
//
// The content is a view controller's view (or a plain view); the popover takes the view and gives it
// back to nobody: it lives as long as the popover.

#include "platform/foundation/Object.h"

#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

class QWidget;

namespace qv {

class ViewController;

enum class PopoverBehavior { ApplicationDefined = 0,
    Transient = 1,
    Semitransient = 2 };
enum class RectEdge { MinX = 0,
    MinY = 1,
    MaxX = 2,
    MaxY = 3 };

class Popover;

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    virtual bool popoverShouldClose(Popover&) { return true; }
    virtual bool popoverShouldDetach(Popover&) { return false; }
    virtual void popoverWillShow(Popover&) { }
    virtual void popoverDidShow(Popover&) { }
    virtual void popoverWillClose(Popover&) { }
    virtual void popoverDidClose(Popover&) { }
    virtual void popoverDidDetach(Popover&) { }
};

class Popover {
public:
    Popover();
    ~Popover();

    ViewController* contentViewController() const;
    void setContentViewController(const RefPtr<ViewController>& controller);
    void setContentView(QWidget* view);
    QWidget* contentView() const;
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    PopoverBehavior behavior() const { return m_behavior; }
    void setBehavior(PopoverBehavior behavior) { m_behavior = behavior; }
    PopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopoverDelegate* delegate) { m_delegate = delegate; } // unowned

    void showRelativeToRect(const QRect& rect, QWidget* view, RectEdge preferredEdge);
    bool isShown() const;
    bool isDetached() const { return m_detached; }
    // The edge of the anchor rectangle the popover sits on now.
    RectEdge shownEdge() const { return m_edge; }

    void performClose();
    void close();
    void detach();

    // The popover's own window (for tests and placement).
    QWidget* window() const;

private:
    class Frame;
    class OutsideClickFilter;
    friend class Frame;
    friend class OutsideClickFilter;
    void reposition();
    void outsidePress(QWidget* pressedWindow);
    Frame* frame();

    PopoverBehavior m_behavior { PopoverBehavior::Transient };
    PopoverDelegate* m_delegate { nullptr };
    RefPtr<ViewController> m_contentViewController;
    QPointer<QWidget> m_contentView;
    QSize m_contentSize;
    QPointer<Frame> m_frame;
    QPointer<QWidget> m_anchorView;
    QRect m_anchorRect;
    RectEdge m_preferredEdge { RectEdge::MaxY };
    RectEdge m_edge { RectEdge::MaxY };
    bool m_detached { false };
    std::unique_ptr<OutsideClickFilter> m_filter;
};

} // namespace qv
