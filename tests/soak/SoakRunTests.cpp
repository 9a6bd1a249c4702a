// An hour of writing without a loss, in small: the real project window on a generated Novel of 500,000
// words, driven by the seeded random writer (SoakWriter.h) for the minutes the settings give, with File ▸
// Save every few actions and, every few saves, the window closed and the project opened again from Open
// Recent. After each reopening everything the project held before closing must be there again
// (ProjectSnapshot.h). A save that warns, an alert or error, a hang (10 s), a crash or an assertion fails
// the run with its seed and last actions. The process's memory after each reopening may not grow beyond
// 64 MiB and a tenth of the first figure, and the saves of the last third may not take more than half as
// long again as those of the first.

#include "ProjectSnapshot.h"
#include "SaveWarnings.h"
#include "SheetValueDroppingSave.h"
#include "SoakJournal.h"
#include "SoakProject.h"
#include "SoakSettings.h"
#include "SoakWatchdog.h"
#include "SoakWriter.h"

#include "../QuorvelApp/window/ResidentMemory.h"
#include "../QuorvelApp/window/TextEditorWindowSupport.h"

#include <QImage>

#include <chrono>
#include <cstdio>
#include <numeric>

namespace {

using namespace soak;
using Clock = std::chrono::steady_clock;

constexpr int ActionsPerSave = 25;
constexpr int SavesPerReopening = 3;
constexpr auto AnswerLimit = std::chrono::seconds(10);
constexpr qint64 MemoryGrowthAllowed = qint64(64) << 20;
constexpr double SaveGrowthAllowed = 1.5;
constexpr double SaveSlackMilliseconds = 50;

double mean(const std::vector<double>& values, size_t from, size_t to)
{
    return to > from ? std::accumulate(values.begin() + qsizetype(from), values.begin() + qsizetype(to), 0.0) / double(to - from) : 0;
}

// Hands the first failed check of the run to the journal, which prints the seed and the last actions.
class FailureReport : public ::testing::EmptyTestEventListener {
public:
    explicit FailureReport(SoakJournal& journal)
        : m_journal(journal) { }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed())
            m_journal.fail(QString::fromUtf8(result.message()));
    }

private:
    SoakJournal& m_journal;
};

class Soak : public windowtest::WindowFixture {
protected:
    Soak()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(m_report);
        m_journal.reportCrashes();
    }
    ~Soak() override { delete ::testing::UnitTest::GetInstance()->listeners().Release(m_report); }

    // Opens the project file through File ▸ Open Recent: its window, or null.
    MainWindowController* openFromRecent(const QString& path)
    {
        MainWindowController* opened = nullptr;
        m_watchdog.guard(QStringLiteral("File ▸ Open Recent ▸ ") + path, [&] {
            qv::MenuItem recent(QFileInfo(path).completeBaseName(), "openRecentDocument");
            recent.setRepresentedObject(path);
            EXPECT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
            QCoreApplication::processEvents();
            if (ProjectWindows::windows().size() == 1)
                opened = ProjectWindows::windows().first();
        });
        if (!opened) {
            ADD_FAILURE() << "the project did not open again: " << errors.join("\n").toStdString();
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(opened->window()));
        opened->window()->activateWindow();
        if (m_settings.plantSheetValueDrop)
            opened->quorvelDocument()->addComponent(std::make_unique<SheetValueDroppingSave>(*opened->quorvelDocument()));
        outlineViewOf(*opened).expandAll();
        return opened;
    }

    // File ▸ Save, timed; a warning, an alert or a project still edited afterwards fails the run.
    void save(MainWindowController& window)
    {
        m_journal.record(QStringLiteral("File ▸ Save"));
        SaveWarnings warnings;
        const Clock::time_point start = Clock::now();
        m_watchdog.guard(QStringLiteral("File ▸ Save"), [&] {
            chooseMenuItem(window, "saveDocument");
            waitForSave(*window.document());
        });
        m_saveMilliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        EXPECT_TRUE(warnings.lines().isEmpty()) << "the save warned: " << warnings.lines().join(" | ").toStdString();
        EXPECT_FALSE(qv::attachedSheet(window.window())) << "an alert is up after the save";
        EXPECT_TRUE(errors.isEmpty()) << "the save failed: " << errors.join(" | ").toStdString();
        if (window.document()->isDocumentEdited())
            ++m_editedAfterSave;
    }

    // What closing asks of an edited project, answered as a writer does: saved again first. A project
    // that is still edited after three saves marks itself edited without an edit.
    void saveUntilClean(MainWindowController& window)
    {
        for (int tries = 0; tries < 3 && window.document()->isDocumentEdited() && !stopped(); ++tries)
            save(window);
        EXPECT_FALSE(window.document()->isDocumentEdited()) << "the project is still edited after three saves in a row";
    }

    // Closes the saved project and opens it again: the new window, once what it holds is compared.
    MainWindowController* reopen(MainWindowController& window)
    {
        saveUntilClean(window);
        const QString path = window.quorvelDocument()->fileURL().toLocalFile();
        const ProjectSnapshot before = ProjectSnapshot::of(*window.quorvelDocument());
        expectShownTextAsHeld(window, before);
        m_journal.record(QStringLiteral("close the window and open the project again"));
        m_watchdog.guard(QStringLiteral("close the project window"), [&] {
            window.window()->performClose();
            QCoreApplication::processEvents();
        });
        if (!ProjectWindows::windows().isEmpty()) {
            ADD_FAILURE() << "the saved project's window did not close";
            return nullptr;
        }
        MainWindowController* opened = openFromRecent(path);
        if (!opened)
            return nullptr;
        const QStringList lost = ProjectSnapshot::differences(before, ProjectSnapshot::of(*opened->quorvelDocument()));
        EXPECT_TRUE(lost.isEmpty()) << "the project came back other than it was saved:\n  " << lost.join("\n  ").toStdString();
        m_memoryAfterReopening.push_back(windowtest::residentBytesKept());
        return opened;
    }

    // The text the window shows is the one its project holds and saves.
    void expectShownTextAsHeld(MainWindowController& window, const ProjectSnapshot& held)
    {
        QXTextController* editor = window.currentTextEditor();
        if (!editor || !editor->firstTextView() || !window.currentEditor())
            return;
        const QString key = ProjectSnapshot::textKey(*window.quorvelDocument(), window.currentEditor()->currentURL());
        const QString shown = ProjectSnapshot::charactersWithoutMarkerIcons(*editor->firstTextView()->textStorage());
        if (held.texts.contains(key) && held.texts[key].characters != shown)
            ADD_FAILURE() << "the window shows " << key.toStdString() << " other than the project holds it: " << ProjectSnapshot::firstDifference(held.texts[key].characters, shown).toStdString();
    }

    void checkMemoryAndSaveTimes()
    {
        ASSERT_FALSE(m_memoryAfterReopening.empty());
        const qint64 first = m_memoryAfterReopening.front();
        const qint64 last = m_memoryAfterReopening.back();
        EXPECT_LE(last - first, MemoryGrowthAllowed + first / 10) << "memory grew from " << (first >> 20) << " MiB after the first reopening to " << (last >> 20) << " MiB after the last";
        const size_t third = m_saveMilliseconds.size() / 3;
        if (third == 0)
            return;
        const double early = mean(m_saveMilliseconds, 0, third);
        const double late = mean(m_saveMilliseconds, m_saveMilliseconds.size() - third, m_saveMilliseconds.size());
        EXPECT_LE(late, SaveGrowthAllowed * early + SaveSlackMilliseconds) << "saves grew slower: " << early << " ms at first, " << late << " ms at last";
    }

    void printSummary() const
    {
        QStringList memory;
        for (qint64 bytes : m_memoryAfterReopening)
            memory << QString::number(double(bytes) / (1 << 20), 'f', 1);
        const size_t third = std::max<size_t>(1, m_saveMilliseconds.size() / 3);
        std::printf("soak: seed %u, %lld actions, %zu saves (%d of them left the project edited), %zu reopenings; resident MiB after each reopening: %s; "
                    "mean save %.0f ms in the first third, %.0f ms in the last\n",
            m_settings.seed, qlonglong(m_journal.actionCount()), m_saveMilliseconds.size(), m_editedAfterSave, m_memoryAfterReopening.size(), qPrintable(memory.join(u' ')),
            mean(m_saveMilliseconds, 0, std::min(third, m_saveMilliseconds.size())), mean(m_saveMilliseconds, m_saveMilliseconds.size() - std::min(third, m_saveMilliseconds.size()), m_saveMilliseconds.size()));
    }

    // A small picture for Insert Image….
    QString writePicture()
    {
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(QColor(40, 110, 160));
        const QString path = scratch.filePath(QStringLiteral("harbour.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    bool stopped() const { return HasFailure() || m_journal.failed(); }

    const SoakSettings m_settings = SoakSettings::fromEnvironment();
    windowtest::LaunchPreferences m_preferences;
    SoakJournal m_journal { m_settings.seed };
    FailureReport* m_report = new FailureReport(m_journal);
    SoakWatchdog m_watchdog { m_journal, AnswerLimit };
    std::vector<double> m_saveMilliseconds;
    std::vector<qint64> m_memoryAfterReopening;
    int m_editedAfterSave { 0 };
};

TEST_F(Soak, WritesForMinutesWithoutALoss)
{
    SoakProject project;
    QString failure;
    const Clock::time_point making = Clock::now();
    ASSERT_TRUE(makeNovelProject(scratch.filePath(QStringLiteral("Soak Novel.quorv")), m_settings.words, project, &failure)) << failure.toStdString();
    std::printf("soak: a novel of %lld words in %d texts and %d sheets made in %.1f s\n", qlonglong(project.words), project.texts, project.sheets,
        std::chrono::duration<double>(Clock::now() - making).count());
    MainWindowController* window = openFromRecent(project.file);
    ASSERT_TRUE(window);
    bool boardAndBook = false;
    m_watchdog.guard(QStringLiteral("add the storyboard and the book"), [&] { boardAndBook = addBoardAndBook(*window, &failure); });
    ASSERT_TRUE(boardAndBook) << failure.toStdString();
    SoakWriter writer(m_settings.seed, m_journal, m_watchdog);
    writer.setWindow(*window);
    writer.setPicture(writePicture());
    writer.setOutputFolder(scratch.filePath(QStringLiteral("written")));

    const Clock::time_point end = Clock::now() + m_settings.writing;
    for (int actions = 1, saves = 0; window && !stopped(); ++actions) {
        const bool last = Clock::now() >= end;
        if (!last)
            writer.act();
        if (stopped() || (!last && actions % ActionsPerSave != 0))
            continue;
        save(*window);
        // The run ends with a reopening, so that the last edits are compared too.
        if (!stopped() && (++saves % SavesPerReopening == 0 || last)) {
            window = reopen(*window);
            if (window)
                writer.setWindow(*window);
        }
        if (last)
            break;
    }
    printSummary();
    if (!stopped())
        checkMemoryAndSaveTimes();
}

} // namespace
