#pragma once

// A seeded run of the random editing exerciser over a shown text view. After every step that undid
// something, the text and its model must be what they were before the undo once it is redone, and what
// the undo left once it is undone again; `consistent` (when given) checks the text against its model.
// The steps are 2,000 unless QV_EXERCISER_STEPS asks for more (the sanitizer runs take 10,000);
// QV_EXERCISER_TRACE_FROM=n prints the selection and the snapshot before every step from step n on, and
// every logged action.

#include "QVAppKit/editors/editor/exerciser/QVMonkey.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <limits>

namespace exercisertest {

inline int stepCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("QV_EXERCISER_STEPS", &ok);
    return ok && asked > 0 ? asked : 2000;
}

// The default table with Tab and the token edits added.
inline QList<QVMonkey::Action> editingActions()
{
    QList<QVMonkey::Action> actions = QVMonkey::defaultActions();
    actions.append({ QStringLiteral("Insert Tab"), QStringLiteral("insertTab"), 1.0F });
    actions.append({ QStringLiteral("Edit Token"), QStringLiteral("editToken"), 1.0F });
    return actions;
}

struct Run {
    quint32 seed;
    // The text and its model as one comparable text.
    std::function<QString()> snapshot;
    // Empty when the text shows its model; else what differs.
    std::function<QString()> consistent;
    // Stops what would change the text later on its own (a completion timer), so that a seed makes the
    // same run however slowly the steps go.
    std::function<void()> settle;
};

// Runs the steps; stops at the first inconsistency, naming the seed, the step and the last actions.
inline void exercise(qv::TextView& view, const Run& run)
{
    QVMonkey monkey(run.seed);
    monkey.setActions(editingActions());
    QStringList recent;
    qint64 lines = 0;
    monkey.setLogger([&](const QString& line) {
        ++lines;
        if (qEnvironmentVariableIsSet("QV_EXERCISER_TRACE_FROM"))
            fprintf(stderr, "  %s\n", qPrintable(line));
        recent.append(line);
        if (recent.size() > 12)
            recent.removeFirst();
    });
    monkey.setTextView(&view);
    // Typing joins one undo step however long the run takes, so the same seed makes the same steps.
    view.setTypingPauseInterval(std::numeric_limits<int>::max());
    // A typed word's correction waits for guesses made on another thread and lands whenever they come,
    // between any two steps or between an undo and its redo: the same seed would make different runs.
    view.textChecker().setAutomaticSpellingCorrectionEnabled(false);
    const int steps = stepCount();
    int undos = 0;
    for (int step = 0; step < steps; ++step) {
        const QString before = run.snapshot();
        const qint64 linesBefore = lines;
        QString action;
        if (qEnvironmentVariableIsSet("QV_EXERCISER_TRACE_FROM") && step >= qEnvironmentVariableIntValue("QV_EXERCISER_TRACE_FROM"))
            fprintf(stderr, "step %d sel %s text:\n%s\n", step, qPrintable(view.selectedRange().toString()), qPrintable(before));
        try {
            action = monkey.monkeyDo();
            if (run.settle)
                run.settle();
            // Each step is an event of its own, as the step timer makes it.
            QApplication::processEvents();
        } catch (const std::exception& failure) {
            FAIL() << failure.what() << "\nseed " << run.seed << ", step " << step << ", after: " << recent.join(QStringLiteral(" | ")).toStdString();
        }
        // Undo logs only when there was something to undo.
        if (action != QLatin1String("Undo") || lines == linesBefore)
            continue;
        ++undos;
        const auto where = [&] { return QStringLiteral("seed %1, step %2, after: %3").arg(run.seed).arg(step).arg(recent.join(QStringLiteral(" | "))).toStdString(); };
        if (run.consistent) {
            const QString differs = run.consistent();
            ASSERT_TRUE(differs.isEmpty()) << differs.toStdString() << "\n"
                                           << where();
        }
        const QString undone = run.snapshot();
        qv::UndoManager& undo = *view.undoManager();
        ASSERT_TRUE(undo.canRedo()) << where();
        undo.redo();
        if (run.settle)
            run.settle();
        QApplication::processEvents();
        ASSERT_EQ(run.snapshot(), before) << "redo gives back the state before the undo\n"
                                          << where();
        ASSERT_TRUE(undo.canUndo()) << where();
        undo.undo();
        if (run.settle)
            run.settle();
        QApplication::processEvents();
        ASSERT_EQ(run.snapshot(), undone) << "undo again gives the undone state\n"
                                          << where();
    }
    EXPECT_GT(undos, steps / 40) << "the run undoes now and then (seed " << run.seed << ")";
}

} // namespace exercisertest
