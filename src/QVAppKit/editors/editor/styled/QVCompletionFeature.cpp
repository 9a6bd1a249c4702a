// Completion while typing a screenplay: which paragraphs complete, which list applies at the insertion
// point, the short pause before the completion list opens, and the lists learning finished paragraphs.

#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"

#include "QVAppKit/editors/editor/completions/QVCompletionSheet.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/controllers/QVCompletionController.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"

#include <QScopeGuard>
#include <QTimer>

namespace {

// U+2028, the line separator, is not in the set, so a line broken with it stays within one
// paragraph.
bool isParagraphBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

QVStyle* paragraphStyleOf(const qv::ValueDictionary& attributes)
{
    return attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
}

} // namespace

// Defined here because the header only forward declares QTimer, and deleting one needs the full
// type.
void QVCompletionFeature::TimerDeleter::operator()(QTimer* timer) const { delete timer; }

QVCompletionFeature::QVCompletionFeature(QVEditorContext& editor)
    : m_editor(editor)
    , m_lists(qv::make<QVCompletionController>())
{
}

QVCompletionFeature::~QVCompletionFeature() = default;

void QVCompletionFeature::setCompletionController(qv::Ref<QVCompletionController> lists) { m_lists = std::move(lists); }

// Styles that complete ------------------------------------------------------------------------------------

bool QVCompletionFeature::isSceneHeadingStyle(const QVStyle& style)
{
    return style.styleName() == QLatin1String("Scene_20_Heading") || style.paginationStyle() == QVStyle::PaginateSceneHeading;
}

bool QVCompletionFeature::isCharacterStyle(const QVStyle& style)
{
    return style.styleName() == QLatin1String("Character") || style.paginationStyle() == QVStyle::PaginateCharacter;
}

void QVCompletionFeature::paragraphDidEnd(QVStyle& style, qv::Range range)
{
    const QString text = m_editor.textStorage().string();
    range = range.clippedToLength(text.size());
    if (range.location == qv::NotFound)
        return;
    const QString paragraph = text.mid(range.location, range.length);
    // Scene headings are tested first, here and in completionCandidatesForStyle, so a style that
    // passes both tests counts as a scene heading.
    if (isSceneHeadingStyle(style))
        m_lists->updateCompletionsFromSceneHeading(paragraph);
    else if (isCharacterStyle(style))
        m_lists->updateCompletionsFromCharacter(paragraph);
}

// Candidates ----------------------------------------------------------------------------------------------

std::optional<QStringList> QVCompletionFeature::completionCandidatesForStyle(const QVStyle& style, qv::Range range) const
{
    const QVCompletionController& lists = *m_lists;
    if (isSceneHeadingStyle(style)) {
        const QString text = m_editor.textStorage().string();
        const qint64 end = std::clamp<qint64>(range.location, 0, text.size());
        qint64 start = end;
        while (start > 0 && !isParagraphBreak(text.at(start - 1)))
            --start;
        const QStringView prefix = QStringView(text).mid(start, end - start);
        // The dash is tested before the full stop because a heading that has reached its time
        // usually contains both: "INT. HOUSE - " gets the times, "INT. HO" the locations, and "IN"
        // the intros and locations.
        if (prefix.lastIndexOf(u"- ") >= 0)
            return lists.shouldCompleteTimes() ? std::optional(lists.times()) : std::nullopt;
        if (prefix.lastIndexOf(u". ") >= 0)
            return lists.shouldCompleteLocations() ? std::optional(lists.locations()) : std::nullopt;
        // With both lists switched off this stays empty rather than nullopt. The callers end up
        // the same way, since nothing in an empty list matches.
        QStringList candidates;
        if (lists.shouldCompleteSceneIntros())
            candidates += lists.sceneIntros();
        if (lists.shouldCompleteLocations())
            candidates += lists.locations();
        return candidates;
    }
    if (isCharacterStyle(style)) {
        QStringList candidates;
        if (lists.shouldCompleteCharacters())
            candidates += lists.characters();
        if (lists.shouldCompleteExtensions())
            candidates += lists.extensions();
        return candidates;
    }
    return QStringList();
}

// With "INT. HOUSE" and index 8, the walk back stops after the space at 4 and gives location 5,
// length 3: "HOU". Directly after whitespace the length is 0.
qv::Range QVCompletionFeature::rangeOfWordBeingTypedAtIndex(qint64 index) const
{
    const QString text = m_editor.textStorage().string();
    const qint64 end = std::clamp<qint64>(index, 0, text.size());
    qint64 start = end;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    return { start, end - start };
}

// The timer -----------------------------------------------------------------------------------------------

bool QVCompletionFeature::shouldStartTimer(qv::TextView& view, qv::Range range, const QString& string) const
{
    // size() counts UTF-16 units, so deletions, longer pastes and characters that need a surrogate
    // pair start no timer.
    if (view.textStorage() != &m_editor.textStorage() || string.size() != 1 || m_isCompleting)
        return false;
    QVStyle* style = paragraphStyleOf(view.typingAttributes());
    if (!style)
        return false;
    const std::optional<QStringList> candidates = completionCandidatesForStyle(*style, range);
    if (!candidates)
        return false;
    const qv::Range word = rangeOfWordBeingTypedAtIndex(range.location);
    // The text does not hold the new character yet, so it is appended by hand: "HO" in the text
    // and "U" typed are tested as "HOU", which begins "HOUSE".
    const QString typed = m_editor.textStorage().string().mid(word.location, word.length) + string;
    return std::any_of(candidates->begin(), candidates->end(), [&typed](const QString& candidate) { return candidate.startsWith(typed, Qt::CaseInsensitive); });
}

void QVCompletionFeature::startCompletionTimer(qv::TextView* view)
{
    if (m_isCompleting)
        return;
    // Made once and reused, so timeout is connected only once. The lambda can hold this because
    // the feature owns the timer, which is deleted along with it.
    if (!m_timer) {
        m_timer.reset(new QTimer);
        m_timer->setSingleShot(true);
        m_timer->setInterval(CompletionDelayMilliseconds);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { doCompletion(); });
    }
    m_view = view;
    // Starting a running timer begins its interval again, so the list waits for a pause of 250 ms
    // after the latest keystroke.
    m_timer->start();
}

void QVCompletionFeature::stopCompletionTimer()
{
    if (m_timer)
        m_timer->stop();
    m_view.clear();
}

bool QVCompletionFeature::isCompletionTimerPending() const { return m_timer && m_timer->isActive(); }

void QVCompletionFeature::doCompletion()
{
    if (m_isCompleting)
        qv::failAssertion(QStringLiteral("Invalid parameter not satisfying: !self.isCompleting"), __FILE__, __LINE__);
    // The list opens in the view the keystroke was typed in: each page's body keeps its own selection.
    qv::TextView* view = m_view ? m_view.data() : m_editor.firstTextView();
    // Comes after the view is chosen, because stopping also clears m_view. It also ends a pending
    // timer when doCompletion is called directly.
    stopCompletionTimer();
    if (!view)
        return;
    m_isCompleting = true;
    // The guard clears the flag on every way out, including an exception from complete(); a flag
    // left set would block the timer and trip the check above.
    const auto done = qScopeGuard([this] { m_isCompleting = false; });
    view->complete();
}

// The text views' delegate --------------------------------------------------------------------------------

void QVCompletionFeature::textChangeDecided(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements, bool allowed)
{
    // Only an allowed change of one range with one replacement can start the timer; any other,
    // including one without replacement strings, stops it.
    const bool oneInsertion = allowed && ranges.size() == 1 && replacements && replacements->size() == 1;
    // Asked of the editor: an editor of project texts completes more than screenplay lists.
    if (oneInsertion && m_editor.textViewShouldStartCompletionTimer(view, ranges.first(), replacements->first())) {
        startCompletionTimer(&view);
        // Worked out before the selection moves: "U" typed at 7 gives 8, and willChangeSelection
        // leaves the timer running only if the insertion point lands there.
        m_nextInsertionIndex = ranges.first().location + replacements->first().size();
    } else {
        stopCompletionTimer();
        m_nextInsertionIndex = qv::NotFound;
    }
}

// Watches the selection without altering it: the proposed ranges are returned as they came.
QList<qv::Range> QVCompletionFeature::willChangeSelection(qv::TextView&, const QList<qv::Range>&, const QList<qv::Range>& proposed)
{
    const bool atKeystroke = proposed.size() == 1 && proposed.first().length == 0 && proposed.first().location == m_nextInsertionIndex;
    if (!atKeystroke)
        stopCompletionTimer();
    return proposed;
}

std::optional<qv::Range> QVCompletionFeature::rangeForUserCompletion(QXRolloverTextView& view) const
{
    if (view.textStorage() != &m_editor.textStorage())
        return std::nullopt;
    return rangeOfWordBeingTypedAtIndex(view.selectedRange().location);
}

// Falls back to the words passed in when there is no style, the view shows another text, the list
// that applies is switched off or no candidate matches.
QStringList QVCompletionFeature::completions(qv::TextView& view, const QStringList& words, qv::Range range) const
{
    QVStyle* style = paragraphStyleOf(view.typingAttributes());
    if (!style || view.textStorage() != &m_editor.textStorage())
        return words;
    const std::optional<QStringList> candidates = completionCandidatesForStyle(*style, range);
    if (!candidates)
        return words;
    // Right after whitespace this is empty, and every candidate begins with an empty string, so
    // after "INT. " all the locations are offered.
    const QString partial = m_editor.textStorage().string().mid(range.location, range.length);
    QStringList matching;
    for (const QString& candidate : *candidates) {
        if (candidate.startsWith(partial, Qt::CaseInsensitive))
            matching.append(candidate);
    }
    return matching.isEmpty() ? words : matching;
}

// Editing the lists ---------------------------------------------------------------------------------------

void QVCompletionFeature::editCompletions()
{
    QWidget* window = m_editor.scrollView() ? m_editor.scrollView()->window() : nullptr;
    auto* sheet = new QVCompletionSheet(*m_lists, window);
    // deleteLater leaves the deletion to the event loop, so the sheet is not destroyed inside its
    // own end handler.
    sheet->beginSheetForWindow(window, [sheet](int) { sheet->deleteLater(); });
}
