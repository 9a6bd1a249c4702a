// File ▸ Export… as a digital edition, as a user goes: the real File menu, "Digital Edition" and "ePub",
// three texts checked, Next through the arrange and metadata steps (rows deleted and brought back with
// the table's Undo key), and the file named in the save panel. The ePub is a zip with "mimetype" first,
// and epubcheck, when installed, finds no errors in it. Kindle books go through a stand-in converter
// script; its warnings and errors are shown in an alert after the export.

#include "../export/ExportTestSupport.h"
#include "ExportPanelWindowSupport.h"

#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/foundation/RegularFile.h"
#include "platform/ui/textview/TextView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace windowtest;

namespace {

const QStringList Chapters { "Opening", "Middle", "Ending" };

class ExportEPubWindowTest : public ExportPanelWindowFixture {
protected:
    QTemporaryDir out;

    // A stand-in converter that follows the real one's contract: the book next to the ePub, its log on
    // standard output, exit status 1 (warnings).
    QString fakeConverter(const QByteArray& log)
    {
        const QString converter = out.filePath(QStringLiteral("kindlegen"));
        QFile script(converter);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf 'MOBI' > \"$(dirname \"$1\")/$3\"\nprintf '" + log + "'\nexit 1\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        return converter;
    }
    // File ▸ Export… ▸ Digital Edition in that format, "Opening" checked, on the first page.
    QVExportPanel* panelWithOpeningChecked(MainWindowController& window, const QString& format)
    {
        QVExportPanel* panel = openPanel(window);
        if (!panel)
            return nullptr;
        choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Digital Edition"));
        choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), format);
        auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
        clickCheckBox(outline, rowOf(outline, QStringLiteral("Opening")));
        return panel;
    }
    // Digital Edition, Kindle, "Opening" checked, through the arrange and metadata steps to the options.
    QVExportPanel* kindlePanelAtTheOptions(MainWindowController& window)
    {
        QVExportPanel* panel = panelWithOpeningChecked(window, QStringLiteral("Kindle"));
        if (!panel)
            return nullptr;
        next(*panel);
        // A usable converter needs no set-up: arrange, metadata, then the Kindle options.
        EXPECT_TRUE(panel->findChild<QTableView*>(QStringLiteral("arrangeItemsTable"))->isVisible());
        next(*panel);
        next(*panel);
        return panel;
    }
    // Kindle into the folder with the HTML sources and the converter's log kept, both switches clicked:
    // the book, the log and the sources are there, and only the converter's warning is shown.
    void exportKindleFolderWithSourcesAndLog(const QString& folder);
    // The alert after the export: its log's text, after which OK ends it.
    QString logOfResultAlert(MainWindowController& window)
    {
        auto* box = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
        if (!box)
            return QStringLiteral("(no alert)");
        EXPECT_EQ(box->text(), QStringLiteral("The Kindle book was made, but KindleGen reported problems."));
        auto* log = box->findChild<qv::TextView*>(QStringLiteral("kindleGenLogView"));
        const QString text = log && log->isVisible() ? log->string() : QStringLiteral("(no log view)");
        answerAlert(window.window(), QStringLiteral("OK"));
        return text;
    }

    static QStringList rowTitles(QTableView& table)
    {
        QStringList titles;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            titles.append(table.model()->index(row, 0).data().toString());
        return titles;
    }
};

TEST_F(ExportEPubWindowTest, ThreeTextsGoThroughTheStepsIntoAnEPubThatValidates)
{
    MainWindowController& window = newProject();
    for (const QString& title : Chapters)
        exporttest::addText(projectOf(window), *projectRoot(window), title, title + QStringLiteral(" begins here.\nThen it goes on."));
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Digital Edition"));
    choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), QStringLiteral("ePub"));
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    for (const QString& title : Chapters)
        clickCheckBox(outline, rowOf(outline, title));
    next(*panel);

    // The arrange step: two rows deleted with the Delete key come back with the Undo key.
    ASSERT_EQ(panel->currentPage(), 1);
    auto* table = panel->findChild<QTableView*>(QStringLiteral("arrangeItemsTable"));
    ASSERT_TRUE(table && table->isVisible());
    EXPECT_EQ(rowTitles(*table), Chapters);
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Book Body"));
    table->setFocus();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(table->model()->index(0, 0)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, table->visualRect(table->model()->index(2, 0)).center());
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(rowTitles(*table), (QStringList { "Middle" }));
    QTest::keySequence(table, QKeySequence::Undo);
    EXPECT_EQ(rowTitles(*table), Chapters);
    EXPECT_FALSE(projectOf(window).undoManager().canUndo());
    next(*panel);

    // The metadata step: the first book body named the book; the user renames it.
    ASSERT_EQ(panel->currentPage(), 2);
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("publicationTitleField"));
    ASSERT_TRUE(title && title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Opening"));
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("My.Book"));
    EXPECT_EQ(panel->nextButton()->text(), QStringLiteral("Export..."));
    next(*panel);

    auto* save = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("My"));
    const QString path = out.filePath(QStringLiteral("My.epub"));
    answerSavePanel(window.window(), path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const QByteArray data = qv::RegularFile::read(path).value_or(QByteArray());
    ASSERT_GT(data.size(), 58);
    EXPECT_EQ(data.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));

    const QString epubcheck = QStandardPaths::findExecutable(QStringLiteral("epubcheck"));
    if (epubcheck.isEmpty())
        GTEST_SKIP() << "epubcheck is not installed; the ePub was checked as a zip only";
    // Debian installs it as a link to its jar, which runs through java.
    const QString program = QFileInfo(epubcheck).canonicalFilePath();
    QProcess check;
    if (program.endsWith(QLatin1String(".jar")))
        check.start(QStringLiteral("java"), { QStringLiteral("-jar"), program, path });
    else
        check.start(program, { path });
    ASSERT_TRUE(check.waitForFinished(180000)) << "epubcheck did not finish";
    const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("ERROR"))) << report.toStdString();
}

TEST_F(ExportEPubWindowTest, ATitleWithQuotesAndASlashIsSavedUnderTheNameTheSavePanelShows)
{
    startPanelsIn(out.path());
    MainWindowController& window = newProject();
    exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Opening"), QStringLiteral("It begins here."));
    QVExportPanel* panel = panelWithOpeningChecked(window, QStringLiteral("ePub"));
    ASSERT_TRUE(panel);
    next(*panel);
    next(*panel);
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("publicationTitleField"));
    ASSERT_TRUE(title && title->isVisible());
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("A \"Tale\" / Part"));
    next(*panel);

    // A "/" cannot be in a file's name; the quotes can, and stay.
    EXPECT_EQ(acceptProposedName(window.window()), QStringLiteral("A \"Tale\" - Part"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList { QStringLiteral("A \"Tale\" - Part.epub") });
    const QByteArray data = qv::RegularFile::read(out.filePath(QStringLiteral("A \"Tale\" - Part.epub"))).value_or(QByteArray());
    EXPECT_EQ(data.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));
}

TEST_F(ExportEPubWindowTest, AKindleConverterThatIsNotAToolKeepsNextDisabled)
{
    MainWindowController& window = newProject();
    exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Opening"), QStringLiteral("It begins."));
    const QString notATool = out.filePath(QStringLiteral("notes.txt"));
    QFile(notATool).open(QIODevice::WriteOnly);
    QXKindleGen::setPath(notATool);
    QVExportPanel* panel = panelWithOpeningChecked(window, QStringLiteral("Kindle"));
    ASSERT_TRUE(panel);
    next(*panel);

    ASSERT_EQ(panel->currentPage(), 1);
    auto* warning = panel->findChild<QLabel*>(QStringLiteral("kindleGenWarning"));
    ASSERT_TRUE(warning && warning->isVisible());
    EXPECT_EQ(warning->text(), QStringLiteral("This file does not appear to be a command line tool."));
    EXPECT_FALSE(panel->nextButton()->isEnabled());
    // Back to the chooser, then Cancel: nothing was written.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    EXPECT_EQ(panel->currentPage(), 0);
    panel->close();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList { "notes.txt" }));
}

TEST_F(ExportEPubWindowTest, AKindleFolderExportKeepsTheBookTheLogAndTheSources)
{
    ASSERT_NO_FATAL_FAILURE(exportKindleFolderWithSourcesAndLog(out.filePath(QStringLiteral("Novel"))));
}

// The converter works in the temporary folder, which is often a file system of its own (a tmpfs): the
// sources are copied into the chosen folder, and the export says nothing failed.
TEST_F(ExportEPubWindowTest, AKindleFolderExportKeepsTheSourcesWhenTheTemporaryFolderIsOnAnotherFileSystem)
{
    QTemporaryDir memory(QStringLiteral("/dev/shm/quorvel-tmp-XXXXXX"));
    struct stat memoryStatus {
    }, diskStatus {};
    if (!memory.isValid() || ::stat(QFile::encodeName(memory.path()).constData(), &memoryStatus) != 0
        || ::stat(QFile::encodeName(out.path()).constData(), &diskStatus) != 0 || memoryStatus.st_dev == diskStatus.st_dev)
        GTEST_SKIP() << "no second file system for the temporary folder";
    const QByteArray previous = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { previous.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previous); });
    qputenv("TMPDIR", QFile::encodeName(memory.path()));
    const QString folder = out.filePath(QStringLiteral("Novel"));
    ASSERT_NO_FATAL_FAILURE(exportKindleFolderWithSourcesAndLog(folder));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Novel-Source/toc.opf")).isFile());
    EXPECT_TRUE(QDir(memory.path()).isEmpty()) << "the working folder is gone";
}

void ExportEPubWindowTest::exportKindleFolderWithSourcesAndLog(const QString& folder)
{
    MainWindowController& window = newProject();
    exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Opening"), QStringLiteral("It begins."));
    QXKindleGen::setPath(fakeConverter("Warning(prcgen):W14001: hyperlink not resolved\\n"));

    QVExportPanel* panel = kindlePanelAtTheOptions(window);
    ASSERT_TRUE(panel);
    auto* html = panel->findChild<QCheckBox*>(QStringLiteral("saveHTMLFilesCheckBox"));
    auto* log = panel->findChild<QCheckBox*>(QStringLiteral("saveKindleGenLogCheckBox"));
    ASSERT_TRUE(html && log && html->isVisible());
    QTest::mouseClick(html, Qt::LeftButton, Qt::NoModifier, QPoint(8, html->height() / 2));
    QTest::mouseClick(log, Qt::LeftButton, Qt::NoModifier, QPoint(8, log->height() / 2));
    ASSERT_TRUE(html->isChecked() && log->isChecked());
    next(*panel);

    ASSERT_TRUE(QDir().mkpath(folder));
    answerSavePanel(window.window(), folder);
    EXPECT_EQ(logOfResultAlert(window), QStringLiteral("Warning: W14001: hyperlink not resolved\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), (QStringList { "Novel-Source", "Novel.log", "Novel.mobi" }));
}

TEST_F(ExportEPubWindowTest, AfterAKindleExportTheConvertersWarningsAndErrorsAreShown)
{
    MainWindowController& window = newProject();
    exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Opening"), QStringLiteral("It begins."));
    QXKindleGen::setPath(fakeConverter("Info(prcgen):I1047: Added metadata\\r\\nWarning(prcgen):W14001: hyperlink not resolved\\r\\n"
                                       "Error(prcgen):E23006: Lossy conversion\\r\\nInfo(prcgen):I1037: Mobi file built with WARNINGS!\\r\\n"));
    QVExportPanel* panel = kindlePanelAtTheOptions(window);
    ASSERT_TRUE(panel);
    next(*panel);
    const QString book = out.filePath(QStringLiteral("Opening.mobi"));
    answerSavePanel(window.window(), book);
    EXPECT_EQ(logOfResultAlert(window), QStringLiteral("Warning: W14001: hyperlink not resolved\r\nError: E23006: Lossy conversion\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(qv::RegularFile::read(book).value_or(QByteArray()), QByteArray("MOBI"));
}

TEST_F(ExportEPubWindowTest, AKindleExportWithoutWarningsEndsWithoutAnAlert)
{
    MainWindowController& window = newProject();
    exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Opening"), QStringLiteral("It begins."));
    QXKindleGen::setPath(fakeConverter("Info(prcgen):I1037: Mobi file built successfully\\n"));
    QVExportPanel* panel = kindlePanelAtTheOptions(window);
    ASSERT_TRUE(panel);
    next(*panel);
    const QString book = out.filePath(QStringLiteral("Opening.mobi"));
    answerSavePanel(window.window(), book);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    // Nothing came up after the export.
    EXPECT_EQ(qv::attachedSheet(window.window()), nullptr);
    EXPECT_TRUE(QFileInfo::exists(book));
}

} // namespace
