// The edit pipeline of a text object: stages in their declared order, each kept from running inside
// itself, and the object's own edits kept from every stage once processed.

#include "QuorvelApp/model/textfile/QXTextEditPipeline.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// Logs to a list shared by several stages, so one comparison shows both which stages ran and in
// what order.
class NamedStage : public QXTextEditStage {
public:
    NamedStage(QString name, QStringList& log)
        : m_name(std::move(name)), m_log(log) { }
    // Runs inside didProcessEditing once the line is logged, so lines from nested work follow it;
    // left empty, it is skipped.
    std::function<void()> onProcessed;

    void charactersEdited(QVXMLStorage&, qv::Range range, qint64 changeInLength) override
    {
        // The number after the plus sign is the change in length, not the length of the range:
        // Range(3, 1) with a change of 2 gives "edited 3+2".
        m_log << QStringLiteral("%1 edited %2+%3").arg(m_name).arg(range.location).arg(changeInLength);
    }
    void didProcessEditing(const QXProcessedEdit& edit) override
    {
        m_log << QStringLiteral("%1 processed %2").arg(m_name).arg(edit.editedRange.location);
        if (onProcessed)
            onProcessed();
    }

private:
    QString m_name;
    // Held by reference, so the list has to outlive the stage; the tests declare it first.
    QStringList& m_log;
};

TEST(QXTextEditPipeline, StagesFollowEditsInTheirDeclaredOrder)
{
    QStringList log;
    NamedStage first(QStringLiteral("first"), log);
    NamedStage second(QStringLiteral("second"), log);
    QXTextEditPipeline pipeline;
    // Added against the order of construction, so the expected log follows from the addStage calls
    // alone.
    pipeline.addStage(second);
    pipeline.addStage(first);
    const qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();

    pipeline.charactersEdited(*storage, qv::Range(3, 1), 2);
    pipeline.didProcessEditing(QXProcessedEdit { *storage, qv::Range(3, 3), 2 });
    EXPECT_EQ(log, QStringList({ "second edited 3+2", "first edited 3+2", "second processed 3", "first processed 3" }));
}

TEST(QXTextEditPipeline, AStageIsNotRunInsideItselfButTheOthersAre)
{
    QStringList log;
    NamedStage outer(QStringLiteral("outer"), log);
    NamedStage later(QStringLiteral("later"), log);
    QXTextEditPipeline pipeline;
    pipeline.addStage(outer);
    pipeline.addStage(later);
    const qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    // The first stage's work leads back into the pipeline once (as a text change of its own would).
    bool nested = false;
    outer.onProcessed = [&] {
        if (nested)
            return;
        // Set before the nested call: should the pipeline let outer in again, its callback returns
        // at once and the test fails on the log instead of recursing without end.
        nested = true;
        pipeline.didProcessEditing(QXProcessedEdit { *storage, qv::Range(7, 0), 0 });
    };
    pipeline.didProcessEditing(QXProcessedEdit { *storage, qv::Range(1, 0), 0 });
    // Outer logs 1 and calls back in with 7, where it is skipped but later runs; then the first
    // pass goes on to later with 1.
    EXPECT_EQ(log, QStringList({ "outer processed 1", "later processed 7", "later processed 1" }));
}

TEST(QXTextEditPipeline, TheObjectsOwnEditsReachNoStageOnceProcessed)
{
    QStringList log;
    NamedStage stage(QStringLiteral("stage"), log);
    QXTextEditPipeline pipeline;
    pipeline.addStage(stage);
    const qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    {
        // The scope object holds the guard until the inner block closes, so the edit at 0 leaves
        // no processed line and the one at 5 does.
        const QXReentryGuard::Scope ownEdit = pipeline.internalUpdate().enter();
        EXPECT_TRUE(pipeline.internalUpdate().active());
        // Characters still move under markers and selections, whoever edits them.
        pipeline.charactersEdited(*storage, qv::Range(0, 0), 1);
        pipeline.didProcessEditing(QXProcessedEdit { *storage, qv::Range(0, 1), 1 });
    }
    EXPECT_FALSE(pipeline.internalUpdate().active());
    pipeline.didProcessEditing(QXProcessedEdit { *storage, qv::Range(5, 1), 1 });
    EXPECT_EQ(log, QStringList({ "stage edited 0+1", "stage processed 5" }));
}

TEST(QXReentryGuard, BatchesOpenedAndClosedBySeparateCallsEndAtTheOutermost)
{
    QXReentryGuard batch;
    EXPECT_FALSE(batch.end()) << "closing what was never opened ends nothing";
    batch.begin();
    batch.begin();
    // Had the unmatched end above taken the depth to -1, two begins would give 1 here.
    EXPECT_EQ(batch.depth(), 2);
    EXPECT_FALSE(batch.end());
    // This call takes the depth from 1 to 0; the one before went from 2 to 1 and so reported
    // false.
    EXPECT_TRUE(batch.end());
    EXPECT_FALSE(batch.active());
}

} // namespace
