// The styled editor's own behaviour as features of its page controller: the leading one (asked before
// every other) edits the context menu and lets the style list follow the selection; the closing one
// (after every feature, before the page's links) takes Backtab in spans, the style keys, the screenplay
// completion lists, the key-view loop of the page modes and typewriter scrolling.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"
// The page controller hands out its scroll view through a guarded pointer, which needs the whole class.
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QMenu>

namespace {

// The span being edited at the typing attributes, with its range in the text; null without one.
QVTextSpan* spanBeingEdited(const qv::TextView& view, qv::Range* range)
{
    auto* span = view.typingAttributes().value(QVTextSpanAttributeName).object<QVTextSpan>();
    const qv::TextStorage* storage = view.textStorage();
    if (!span || !span->isEditing() || !storage)
        return nullptr;
    // The span's run holds the insertion point or ends right at it.
    const qint64 length = storage->length();
    const qint64 location = std::clamp<qint64>(view.selectedRange().location, 0, length);
    for (qint64 index : { location, location - 1 }) {
        if (index < 0 || index >= length)
            continue;
        qv::Range run { qv::NotFound, 0 };
        if (storage->attribute(QVTextSpanAttributeName, index, &run, { 0, length }).object<QVTextSpan>() == span) {
            *range = run;
            return span;
        }
    }
    return nullptr;
}

} // namespace

class QVStyledPageController::LeadingFeature final : public QVSelectionFollowing, public QVMenuHandling {
public:
    explicit LeadingFeature(QVStyledPageController& editor)
        : m_editor(editor) { }

    // Views of another text (a header or footer) leave the style list alone.
    void selectionDidChange(qv::TextView& view) override
    {
        if (view.textStorage() == &m_editor.textStorage())
            m_editor.updateStuff(view);
    }
    void addContextMenuItems(qv::TextView&, QMenu& menu, qint64) override { m_editor.editContextMenu(menu); }

private:
    QVStyledPageController& m_editor;
};

class QVStyledPageController::ClosingFeature final : public QVKeyHandling, public QVWordCompletion {
public:
    explicit ClosingFeature(QVStyledPageController& editor)
        : m_editor(editor) { }

    bool doCommand(qv::TextView& view, const QString& selector) override
    {
        return selector == QLatin1String("insertBacktab:") && m_editor.insertBacktabInSpan(view);
    }
    bool performKeyEquivalent(QXRolloverTextView&, QKeyEvent* event) override { return m_editor.performStyleKeyEquivalent(event); }
    void didInsertTextOrDoCommand(QXRolloverTextView& view) override { m_editor.typewriterScroll(view); }
    QWidget* keyViewOutsidePages(QXRolloverTextView& view, bool forward) override { return m_editor.validKeyViewOutsidePages(view, forward); }

    // The screenplay lists complete what no feature before completes.
    bool startsCompletion(qv::TextView& view, qv::Range range, const QString& string) override
    {
        return m_editor.completion().shouldStartTimer(view, range, string);
    }
    std::optional<QStringList> completions(qv::TextView& view, const QStringList& words, qv::Range range) override
    {
        return m_editor.completion().completions(view, words, range);
    }
    std::optional<qv::Range> rangeForUserCompletion(QXRolloverTextView& view) override { return m_editor.completion().rangeForUserCompletion(view); }
    void didInsertCompletion(QXRolloverTextView&, const QString&, qv::Range, int, bool isFinal) override
    {
        if (isFinal)
            m_editor.completion().stopCompletionTimer();
    }

private:
    QVStyledPageController& m_editor;
};

void QVStyledPageController::addOwnFeatures()
{
    addFeature(std::make_unique<LeadingFeature>(*this));
    addFeature(std::make_unique<ClosingFeature>(*this), FeaturePlace::Closing);
}

bool QVStyledPageController::insertBacktabInSpan(qv::TextView& view)
{
    qv::Range range { qv::NotFound, 0 };
    QVTextSpan* span = spanBeingEdited(view, &range);
    auto* spanView = dynamic_cast<QVTextViewInterface*>(&view);
    return span && spanView && span->insertBacktabInRange(range, *spanView);
}

void QVStyledPageController::beep() { QApplication::beep(); }

bool QVStyledPageController::textViewShouldStartCompletionTimer(qv::TextView& view, qv::Range range, const QString& string)
{
    return featuresStartCompletion(view, range, string);
}
