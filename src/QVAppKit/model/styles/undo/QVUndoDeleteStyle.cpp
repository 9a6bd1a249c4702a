/*
 * Runs the deletion of a style forward and back over one snapshot of the whole text. `redo`
 * registers its reverse first, then converts the paragraphs, clears the references, removes the
 * style and moves the typing style on. `undo` registers `redo` in turn, puts the style back and
 * restores the snapshot. The record keeps the deleted style alive in between.
 */
#include "QVAppKit/model/styles/undo/QVUndoDeleteStyle.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

namespace {

const QString DeleteStyleActionName = QStringLiteral("Delete Style");

qv::Range wholeTextOf(qv::TextView& view) { return { 0, view.textStorage()->length() }; }

} // namespace

QVUndoDeleteStyle::QVUndoDeleteStyle(const qv::Ref<QVStyle>& style, const qv::Ref<QVStyle>& replacementStyle, qv::TextView& textView,
    const qv::Ref<QVStylesheet>& stylesheet, qv::UndoManager& undoManager)
    : QVUndoAttributeChange(wholeTextOf(textView), textView, undoManager)
    , m_style(style)
    , m_replacementStyle(replacementStyle)
    , m_stylesheet(stylesheet)
{
}

QVUndoDeleteStyle::~QVUndoDeleteStyle() = default;

void QVUndoDeleteStyle::redo()
{
    // The captured reference keeps the record alive for as long as the undo manager holds the
    // action.
    qv::Ref<QVUndoDeleteStyle> self(*this);
    registerUndo([self] { self->undo(); });
    nameAction(DeleteStyleActionName);
    QVWPAdditions::convertTextWithStyle(textStorage(), *m_style, *m_replacementStyle);
    // Runs while the style is still in the sheet, so references it holds to itself are cleared
    // too.
    clearReferencesToStyle();
    m_stylesheet->removeStyle(m_style);
    keepTypingStyle(*m_style, *m_replacementStyle);
    textDidChange();
}

// Each cleared reference registers its own way back; in the same undo group they run before `undo`.
void QVUndoDeleteStyle::clearReferencesToStyle()
{
    using Getter = const qv::RefPtr<QVStyle>& (QVStyle::*)() const;
    using Setter = void (QVStyle::*)(const qv::RefPtr<QVStyle>&);
    // Getter and setter pairs, so the three kinds of reference share one loop; a new kind needs
    // only another row.
    static constexpr std::pair<Getter, Setter> References[] = {
        { &QVStyle::nextStyle, &QVStyle::setNextStyle },
        { &QVStyle::tabStyle, &QVStyle::setTabStyle },
        { &QVStyle::parentStyle, &QVStyle::setParentStyle },
    };
    qv::UndoManager* undo = undoManager();
    const QVStyleList styles = m_stylesheet->styles();
    for (const qv::Ref<QVStyle>& each : styles) {
        for (const auto& [get, set] : References) {
            if (((*each).*get)() != m_style.ptr())
                continue;
            // Registered per style and kind, since only references that really pointed at the
            // deleted style may come back. No counterpart for redo is needed, because `redo`
            // clears them afresh.
            if (undo)
                undo->registerUndo(each.ptr(), [each, set, deleted = m_style] { ((*each).*set)(qv::RefPtr<QVStyle>(deleted)); });
            ((*each).*set)(nullptr);
        }
    }
}

void QVUndoDeleteStyle::undo()
{
    qv::Ref<QVUndoDeleteStyle> self(*this);
    registerUndo([self] { self->redo(); });
    nameAction(DeleteStyleActionName);
    m_stylesheet->addStyle(m_style);
    restoreAttributeRuns();
    restoreTypingAttributes();
    textDidChange();
}
