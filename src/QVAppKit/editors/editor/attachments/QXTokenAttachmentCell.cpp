/*
 * Measures and paints a short text as a token by laying it out in one layout manager that all
 * tokens share. Measuring and drawing each wrap their text in a SharedLayout, which hooks a
 * temporary storage to that manager, lays it out and unhooks it at the end of the scope. Size and
 * baseline are computed afresh on each call, so a new token text needs no invalidation here. The
 * two drawing entry points differ in whether they look for a view, its palette and its selection,
 * and meet in draw(). The manager is shared without a lock, so SharedLayout scopes must not
 * overlap or run on several threads.
 */
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// Attaches a copy of a token text to the shared layout manager for the lifetime of the object.
class SharedLayout {
public:
    explicit SharedLayout(const qv::AttributedString& text)
        : m_manager(QXTokenAttachmentCell::sharedLayoutManager())
        , m_storage(qv::make<qv::TextStorage>(text))
    {
        m_storage->addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(m_manager));
        // Layout is forced now because callers read rectangles and glyph positions straight after
        // construction.
        m_manager.ensureLayoutForTextContainer(container());
    }
    // Unhooks the text so that the next token starts with a manager that holds no other storage.
    ~SharedLayout() { m_storage->removeLayoutManager(m_manager); }
    qv::LayoutManager& manager() const { return m_manager; }
    qv::TextContainer& container() const { return *m_manager.textContainers().first(); }
    qv::TextStorage& storage() const { return *m_storage; }

private:
    qv::LayoutManager& m_manager;
    qv::Ref<qv::TextStorage> m_storage;
};

} // namespace

QXTokenAttachmentCell::QXTokenAttachmentCell(const QString& text)
    : QXPlaceholderCell(text)
    , m_tokenText(qv::AttributedString::create(text))
{
}

qv::LayoutManager& QXTokenAttachmentCell::sharedLayoutManager()
{
    // Made once and kept for the life of the process (it outlives every cell and view).
    static qv::LayoutManager* shared = [] {
        qv::Ref<qv::LayoutManager> manager = qv::LayoutManager::create();
        // The container is so large that token texts are not wrapped in practice, and the used
        // rectangle gives their natural size.
        qv::Ref<qv::TextContainer> container = qv::TextContainer::create(QSizeF(1.0e7, 1.0e7));
        manager->addTextContainer(container);
        // This extra reference is never released. Without it the manager would die with the local
        // Ref when the lambda returns, leaving `shared` dangling.
        manager->ref();
        return manager.ptr();
    }();
    return *shared;
}

QXTokenAttachmentCell::Metrics QXTokenAttachmentCell::measure() const
{
    // An empty text has no glyph 0 to ask about below, so it gets zero size and baseline.
    if (m_tokenText->length() == 0)
        return {};
    SharedLayout layout(*m_tokenText);
    const QRectF used = layout.manager().usedRectForTextContainer(layout.container());
    const QRectF line = layout.manager().lineFragmentRectForGlyphAtIndex(0);
    // The glyph's position counts from its line fragment, so the line's top is added and the used
    // rectangle's top taken off. With both tops at 2 and the glyph at 11, the baseline is 2 + 11 -
    // 2 = 11.
    const double baseline = line.y() + layout.manager().locationForGlyphAtIndex(0).y() - used.y();
    return { used.size(), baseline };
}

QSizeF QXTokenAttachmentCell::cellSize() const { return measure().size; }

QPointF QXTokenAttachmentCell::cellBaselineOffset() const
{
    // The frame's bottom lies this far below the line's baseline, so the token's own baseline meets it.
    const Metrics metrics = measure();
    // A token 16 high with its baseline 12 from the top gives 4.
    return { 0, metrics.size.height() - metrics.baseline };
}

void QXTokenAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64) const
{
    // With no layout manager to lead to a view, the token is drawn as unselected text without a
    // fill.
    draw(painter, frame, false, QApplication::palette(), false);
}

void QXTokenAttachmentCell::drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex,
    qv::AbstractLayoutManager& layoutManager) const
{
    qv::TextView* view = nullptr;
    // Only the first container's view is asked. Another kind of manager, or one without a text
    // view, leaves `view` null, which means the application palette and no fill.
    if (auto* manager = dynamic_cast<qv::LayoutManager*>(&layoutManager); manager && !manager->textContainers().isEmpty())
        view = dynamic_cast<qv::TextView*>(manager->textContainers().first()->textView());
    bool selected = false;
    if (view) {
        // Ranges are half open: one at 5 with length 3 covers characters 5 to 7, and a bare caret
        // of length 0 covers none.
        for (qv::Range range : view->selectedRanges())
            selected = selected || (characterIndex >= range.location && characterIndex < range.end());
    }
    draw(painter, frame, selected, view ? view->palette() : QApplication::palette(), view != nullptr);
}

void QXTokenAttachmentCell::draw(QPainter& painter, const QRectF& frame, bool selected, const QPalette& palette, bool hasView) const
{
    if (frame.isEmpty())
        return;
    // Whole device pixels, then half a point in, so the outline of the fill stays crisp.
    QRectF token = hasView ? QRectF(frame.toAlignedRect()) : QRectF();
    // A frame from x 10.2 to 50.7 is widened to 10 to 51 and ends up as 10.5 to 50.5. The null
    // rectangle used without a view becomes -1 by -1, which the size test below rejects.
    token = token.adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    QColor fill = highlight;
    QColor textColor = palette.color(QPalette::Active, QPalette::HighlightedText);
    if (!selected) {
        // The unemphasised selection colour: the highlight washed into the base colour.
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        // Mixed per channel, 70 percent base and 30 percent highlight: base 1.0 with highlight 0.2
        // gives 0.76.
        fill = QColor::fromRgbF(base.redF() * 0.7 + highlight.redF() * 0.3, base.greenF() * 0.7 + highlight.greenF() * 0.3,
            base.blueF() * 0.7 + highlight.blueF() * 0.3);
        textColor = palette.color(QPalette::Active, QPalette::Text);
    }
    painter.save();
    if (token.width() > 0 && token.height() > 0) {
        // Low tokens get fully round ends, higher ones corners of 4: height 6 gives radius 3,
        // height 20 gives 4.
        const double radius = std::min(token.height() / 2.0, 4.0);
        QPainterPath path;
        path.addRoundedRect(token, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(path, fill);
    }
    if (m_tokenText->length() > 0) {
        // The colour goes on a copy, so the token's own text stays as its maker set it. In the
        // copy it covers the whole length and replaces any colour given there.
        qv::Ref<qv::MutableAttributedString> text = m_tokenText->mutableCopy();
        text->addAttribute(qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(textColor)), { 0, text->length() });
        SharedLayout layout(*text);
        const qv::Range glyphs = layout.manager().glyphRangeForTextContainer(layout.container());
        // The text goes where the frame was given, before the alignment and inset of the fill.
        const QRectF used = layout.manager().usedRectForTextContainer(layout.container());
        // Taking off the used rectangle's origin puts its top left corner exactly on that of the
        // frame, matching the size measure() reported.
        layout.manager().drawGlyphsForGlyphRange(glyphs, frame.topLeft() - used.topLeft(), painter);
    }
    painter.restore();
}
