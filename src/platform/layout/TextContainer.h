#pragma once

// A region that laid-out text fills: one page body, or one long column in a scrolling view. A layout
// manager flows its text through a chain of containers, in order; each line of text is placed in one
// container, in the container's own coordinates (origin at its top left, y grows downwards).
//
// For every line the layout manager proposes a rectangle (the full width of the container, the line's
// height, at the next free y) and asks `lineFragmentRectForProposedRect` where the line may go. The base
// answer is the proposal clipped to the container's width, or the empty rectangle when its bottom edge
// lies below the container's height: an empty answer ends the container, and the line moves on to the
// next one. Subclasses narrow or refuse proposals to shape the text (page cuts, exclusions). Every line
// placed is then reported through `setLineFragmentRect`.
//
// The line-fragment padding is kept free on both ends of each fragment (the text starts `padding` to the
// right of the fragment's x). A container belongs to at most one layout manager, which points at it
// without owning it beyond its chain.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

namespace qv {

class LayoutManager;

// The direction in which lines advance and in which fragments are swept; only the horizontal text
// directions are laid out, the values say what a proposal means.
enum class LineSweepDirection { Left,
    Right,
    Down,
    Up };
enum class LineMovementDirection { DoesNotMove,
    MovesLeft,
    MovesRight,
    MovesDown,
    MovesUp };

class TextContainer : public Object {
public:
    static constexpr double DefaultLineFragmentPadding = 5.0;

    explicit TextContainer(QSizeF size = QSizeF(1.0e7, 1.0e7));
    static Ref<TextContainer> create(QSizeF size = QSizeF(1.0e7, 1.0e7)) { return make<TextContainer>(size); }

    QSizeF containerSize() const { return m_size; }
    // Changing the size tells the layout manager that the container's geometry changed.
    void setContainerSize(QSizeF size);
    double lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(double padding);

    // The layout manager whose chain holds the container (not owned), null outside any chain.
    LayoutManager* layoutManager() const { return m_layoutManager; }
    // The view that shows the container (not owned; the text view layer sets it), null once it is gone.
    QObject* textView() const { return m_textView.data(); }
    void setTextView(QObject* textView) { m_textView = textView; }

    // Whether the base answer is all there is to the container's shape. A container that answers false is
    // asked for every line; one that answers true may be skipped by shortcuts of the layout manager.
    virtual bool isSimpleRectangularTextContainer() const { return true; }
    // Whether lines laid out before an edit may be taken back at the top of another container of this
    // kind: true for page bodies whose answers depend on their size and on the text they hold alone, so
    // that a page that begins with the same line as before (possibly with another index) fills as
    // before. The layout manager then re-lays out only the pages an edit moves. Asked at each take-back:
    // a page whose shape depends on more for the moment answers false then.
    virtual bool allowsTakingBackPages() const { return false; }

    // Where a line proposed at `proposedRect` may go; the empty rectangle refuses it. `remainingRect`
    // (when asked) receives what is left of the proposal beside the answer (none here: the empty
    // rectangle). Only the right sweep and downward movement are used.
    virtual QRectF lineFragmentRectForProposedRect(const QRectF& proposedRect, LineSweepDirection sweepDirection,
        LineMovementDirection movementDirection, QRectF* remainingRect) const;
    // Told of every line placed in this container: its fragment rectangle and its glyphs. Nothing here.
    virtual void setLineFragmentRect(const QRectF& rect, Range glyphRange) { }

    QString className() const override { return QStringLiteral("TextContainer"); }

private:
    friend class LayoutManager;

    QSizeF m_size;
    double m_lineFragmentPadding { DefaultLineFragmentPadding };
    LayoutManager* m_layoutManager { nullptr };
    QPointer<QObject> m_textView;
};

} // namespace qv
