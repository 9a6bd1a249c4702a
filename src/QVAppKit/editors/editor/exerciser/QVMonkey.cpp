/*
 * Exercises an editor by running randomly chosen, weighted actions on a text view.
 * monkeyWithTextView() turns the run on or off and takes the first step. monkeyDo() picks an
 * action, runs it through the selector table and, while running, sets a timer that calls it again,
 * so the loop is a chain of single timers. All choices draw on one generator, so a fixed seed
 * gives the same sequence of numbers. The action methods use the text view unchecked and rely on
 * performSelector() to have tested it.
 */
#include "QVMonkey.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>
#include <QHash>
#include <QRandomGenerator>

namespace {

constexpr double StepInterval = 0.25;

using Method = void (QVMonkey::*)();

// Links the selector names in the action list to methods. An action must be listed here to run;
// insertTab and editToken are, but the default actions leave them out, so they run only if set
// through setActions().
const QHash<QString, Method>& methods()
{
    static const QHash<QString, Method> table {
        { QStringLiteral("insertNewline"), &QVMonkey::insertNewline },
        { QStringLiteral("insertCharacter"), &QVMonkey::insertCharacter },
        { QStringLiteral("performDelete"), &QVMonkey::performDelete },
        { QStringLiteral("selectText"), &QVMonkey::selectText },
        { QStringLiteral("performUndo"), &QVMonkey::performUndo },
        { QStringLiteral("performRedo"), &QVMonkey::performRedo },
        { QStringLiteral("promoteSelection"), &QVMonkey::promoteSelection },
        { QStringLiteral("demoteSelection"), &QVMonkey::demoteSelection },
        { QStringLiteral("insertTab"), &QVMonkey::insertTab },
        { QStringLiteral("editToken"), &QVMonkey::editToken },
    };
    return table;
}

} // namespace

QVMonkey& QVMonkey::sharedInstance()
{
    // A fresh system seed makes each process behave differently. The object is never deleted, so
    // no destructor runs for it at exit.
    static QVMonkey* shared = new QVMonkey(QRandomGenerator::system()->generate());
    return *shared;
}

QVMonkey::QVMonkey(quint32 seed)
    : m_random(seed)
{
    setActions(defaultActions());
}

QVMonkey::~QVMonkey()
{
    // The timer's callback holds a bare `this`, so a pending step would otherwise call into a
    // destroyed object.
    if (qv::Timer* step = m_step.get())
        step->invalidate();
}

void QVMonkey::setTextView(qv::TextView* view) { m_textView = view; }

qv::TextView* QVMonkey::textView() const { return m_textView.data(); }

QList<QVMonkey::Action> QVMonkey::defaultActions()
{
    // The weights add up to 10, so inserting a character has 3 chances in 10 and each other action
    // 1 in 10.
    return {
        { QStringLiteral("Insert Newline"), QStringLiteral("insertNewline"), 1.0F },
        { QStringLiteral("Insert Character"), QStringLiteral("insertCharacter"), 3.0F },
        { QStringLiteral("Delete"), QStringLiteral("performDelete"), 1.0F },
        { QStringLiteral("Select Text"), QStringLiteral("selectText"), 1.0F },
        { QStringLiteral("Undo"), QStringLiteral("performUndo"), 1.0F },
        { QStringLiteral("Redo"), QStringLiteral("performRedo"), 1.0F },
        { QStringLiteral("Promote Selection"), QStringLiteral("promoteSelection"), 1.0F },
        { QStringLiteral("Demote Selection"), QStringLiteral("demoteSelection"), 1.0F },
    };
}

void QVMonkey::setActions(const QList<Action>& actions)
{
    m_actions = actions;
    // The total must always match the list, since monkeyDo() scales its random value by it.
    m_totalWeight = 0;
    for (const Action& action : m_actions)
        m_totalWeight += action.weight;
}

void QVMonkey::monkeyWithTextView(qv::TextView* view)
{
    m_textView = view;
    if (view) {
        if (auto* styled = dynamic_cast<QVStyledPageController*>(view->delegate()))
            styled->setStylePickerEnabled(false);
    }
    // Each call flips the state, so a second call stops the run and monkeyDo() no longer schedules
    // a follower.
    m_running = !m_running;
    if (m_running) {
        m_count = 0;
        monkeyDo();
    }
}

QString QVMonkey::monkeyDo()
{
    if (m_count == 1)
        log(QStringLiteral("count = %1").arg(m_count));
    // A 31-bit value scaled into [0, total weight); the first action whose running sum passes it.
    const double threshold = double(m_totalWeight) * double(random()) * 4.656613e-10;
    // With the default total of 10 and a random value at 0.35 of its range, the threshold is 3.5.
    // The sums run 1, then 4, so Insert Character is chosen. The comparison is strict, so an
    // action of weight 0 is not picked.
    const Action* chosen = nullptr;
    double sum = 0;
    for (const Action& action : m_actions) {
        sum += action.weight;
        if (sum > threshold) {
            chosen = &action;
            break;
        }
    }
    // Rounding may put the threshold on the total: the last weighted action then.
    for (qsizetype i = m_actions.size() - 1; !chosen && i >= 0; --i) {
        if (m_actions[i].weight > 0)
            chosen = &m_actions[i];
    }
    // Stays empty if there are no actions or none has a positive weight; the step still counts and
    // the run goes on.
    QString name;
    if (chosen) {
        name = chosen->name;
        if (!performSelector(chosen->selector))
            qWarning().noquote() << "WARNING: the editing exerciser has no action" << chosen->selector;
    }
    ++m_count;
    // Scheduled after the action has finished, so a slow action delays the next step and the two
    // do not overlap.
    if (m_running)
        scheduleNextStep();
    return name;
}

void QVMonkey::scheduleNextStep()
{
    // One step pending at most: the timer calls back into this object, which invalidates it when it goes.
    if (qv::Timer* pending = m_step.get())
        pending->invalidate();
    m_step = qv::WeakPtr<qv::Timer>(qv::Timer::scheduledTimer(StepInterval, false, [this](qv::Timer&) {
        // Cleared before the step, so that scheduleNextStep() inside it does not invalidate the
        // timer that is just firing.
        m_step = {}; // firing: no longer pending
        (void)monkeyDo();
    }).ptr());
}

bool QVMonkey::performSelector(const QString& selector)
{
    const auto method = methods().constFind(selector);
    if (method == methods().constEnd())
        return false;
    // Without a view the action is skipped but the result is still true: it says that the name is
    // known, not that something was done.
    if (m_textView)
        (this->*method.value())();
    return true;
}

void QVMonkey::insertNewline()
{
    m_textView->doCommandBySelector(QStringLiteral("insertNewline:"));
}

void QVMonkey::insertCharacter()
{
    const QString text = randomString();
    m_textView->insertText(text, m_textView->rangeForUserTextChange());
    log(QStringLiteral("monkey: insertText:%1").arg(text));
}

void QVMonkey::performDelete()
{
    m_textView->doCommandBySelector(QStringLiteral("deleteBackward:"));
    log(QStringLiteral("monkey: deleteBackward"));
}

void QVMonkey::insertTab()
{
    m_textView->doCommandBySelector(QStringLiteral("insertTab:"));
    log(QStringLiteral("monkey: insertTab"));
}

void QVMonkey::selectText()
{
    const qint64 length = m_textView->textStorage()->length();
    if (length == 0)
        return;
    // The start is below the length, so `length - start` is at least 1 and the second modulo is
    // never by zero. With length 10 and start 7 the range is 0 to 2 long and ends at 9 at the
    // latest.
    const qint64 start = qint64(random()) % length;
    const qv::Range range { start, qint64(random()) % (length - start) };
    m_textView->setSelectedRange(range);
    m_textView->scrollRangeToVisible(range);
    log(QStringLiteral("monkey: setSelectedRange:%1").arg(range.toString()));
}

void QVMonkey::editToken()
{
    const qv::TextStorage& text = *m_textView->textStorage();
    // Gathers each position that carries an attachment, walking the whole text, so that one can be
    // drawn with equal chance.
    QList<qint64> attachments;
    for (qint64 at = 0; at < text.length(); ++at) {
        if (!text.attribute(qv::AttachmentAttributeName, at).isNull())
            attachments.append(at);
    }
    if (attachments.isEmpty())
        return;
    const qint64 at = attachments.at(qsizetype(random() % quint32(attachments.size())));
    // Selected first, because the deletion or typing that follows is meant to hit exactly this one
    // character.
    m_textView->setSelectedRange({ at, 1 });
    if (random() % 2 == 0) {
        m_textView->doCommandBySelector(QStringLiteral("deleteBackward:"));
        log(QStringLiteral("monkey: editToken:%1 deleteBackward").arg(at));
    } else {
        const QString typed = randomString();
        m_textView->insertText(typed, m_textView->rangeForUserTextChange());
        log(QStringLiteral("monkey: editToken:%1 insertText:%2").arg(at).arg(typed));
    }
}

void QVMonkey::performUndo()
{
    qv::UndoManager* undo = m_textView->undoManager();
    // With nothing to undo the step passes without a log line; performRedo() works the same way.
    if (!undo || !undo->canUndo())
        return;
    undo->undo();
    log(QStringLiteral("undo"));
}

void QVMonkey::performRedo()
{
    qv::UndoManager* undo = m_textView->undoManager();
    if (!undo || !undo->canRedo())
        return;
    undo->redo();
    log(QStringLiteral("redo"));
}

const QString& QVMonkey::alphabet()
{
    // Built once from the first 256 code points, keeping letters, numbers and marks. That includes
    // accented letters and signs such as ½, but no spaces or punctuation.
    static const QString characters = [] {
        QString all;
        for (char16_t code = 0; code <= 255; ++code) {
            const QChar c(code);
            if (c.isLetterOrNumber() || c.isMark())
                all.append(c);
        }
        return all;
    }();
    return characters;
}

QChar QVMonkey::randomChar()
{
    return alphabet().at(qsizetype(random() % quint32(alphabet().size())));
}

quint32 QVMonkey::random()
{
    // Dropping one bit leaves 0 to 2^31 - 1, the range that the scaling factor in monkeyDo()
    // expects.
    return quint32(m_random()) >> 1;
}

void QVMonkey::log(const QString& line) const
{
    // A log function, if set, takes the lines in place of the debug output.
    if (m_log)
        m_log(line);
    else
        qDebug().noquote() << line;
}
