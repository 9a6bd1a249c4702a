// The writer's actions on the project's other parts: a character's development points, items moved in
// the sidebar, the plot storyboard's cards, exports and the book's Build.

#include "SoakBoard.h"
#include "SoakJournal.h"
#include "SoakProject.h"
#include "SoakWriter.h"

#include "../QuorvelApp/window/ExportPanelWindowSupport.h"
#include "../QuorvelApp/window/StorySheetWindowSupport.h"

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardCommandBar.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/export/QVExportFormats.h"
#include "plugins/CharacterController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <QTreeWidget>

namespace soak {

namespace {

using Window = windowtest::WindowFixture;

// The using declarations make the fixture's helpers public here, so that free functions and
// SoakWriter can call them without being test fixtures themselves.
struct SheetSteps : windowtest::StorySheetWindowFixture {
    using StorySheetWindowFixture::closeMenus;
    using StorySheetWindowFixture::rightClickSheet;
    using StorySheetWindowFixture::sheetText;
    using StorySheetWindowFixture::waitForSheetOf;
};

struct ExportSteps : windowtest::ExportPanelWindowFixture {
    using ExportPanelWindowFixture::clickCheckBox;
    using ExportPanelWindowFixture::next;
    using ExportPanelWindowFixture::rowOf;
};

const QString BoardFolderURI = QStringLiteral("urn:quorvel:plot");
const QString UnassignedPoint = QStringLiteral("In Unassigned");

// Where the sheet shows the point at `index` ("In Unassigned"), or -1.
qint64 pointLine(StorySheetController& sheet, qsizetype index)
{
    qint64 at = -1;
    // Finds the match number index + 1, each search starting one character past the last match.
    // Index 2 needs three matches; with two the answer is -1.
    for (qsizetype n = 0; n <= index; ++n) {
        at = SheetSteps::sheetText(sheet).indexOf(UnassignedPoint, at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

// Chooses the entry of the menu when it is there and enabled; the menus go either way.
void chooseIfEnabled(qv::Menu* menu, const QString& title)
{
    qv::MenuItem* item = menu ? menu->itemWithTitle(title) : nullptr;
    if (item && item->isEnabled())
        item->trigger();
    SheetSteps::closeMenus();
}

qv::RefPtr<RDFResource> itemTitled(RDFModel& model, const QString& type, const QString& title)
{
    // The first item with the title wins when several share it; null when none has it.
    for (const qv::Ref<RDFResource>& item : model.resourcesOfType(type)) {
        if (item->title() == title)
            return qv::RefPtr<RDFResource>(item.ptr());
    }
    return nullptr;
}

} // namespace

QString SoakWriter::outputPath(const QString& name)
{
    QDir().mkpath(m_output);
    // The counter only rises, so one writer doesn't use a name twice: "1-export", then
    // "2-book.pdf". The folder is made first because the book's save needs it to exist.
    return QDir(m_output).filePath(QStringLiteral("%1-%2").arg(++m_outputs).arg(name));
}

void SoakWriter::changeSheetPoint()
{
    // Add Point stands here twice, so it is drawn two times in five against one for each of the
    // others, and points tend to build up. The choice between heading and point draws a number
    // only for Add Point, because && stops early for the rest.
    static const QStringList changes { QStringLiteral("Add Point"), QStringLiteral("Add Point"), QStringLiteral("Delete Point"), QStringLiteral("Move Up"), QStringLiteral("Move Down") };
    const QStringList characters = titlesOfType(QVCharacterClass);
    if (characters.isEmpty())
        return;
    const QString title = characters.at(below(characters.size()));
    const QString change = changes.at(below(changes.size()));
    // The heading's menu adds at the end; a point's menu acts on that point.
    const bool onHeading = change == changes.first() && below(2) == 0;
    // The number of points is known only once the sheet is open, so a raw number is drawn and
    // noted here, and the step takes it modulo the count.
    const qint64 pointChoice = below(1000);
    const QString where = onHeading ? QStringLiteral("the heading \"Development Points\"") : QStringLiteral("point %1 (modulo their count)").arg(pointChoice);
    step(QStringLiteral("on the sheet \"%1\", right-click %2 and choose %3").arg(title, where, change), [&] {
        if (!clickSidebarRow(title))
            return;
        auto* sheet = SheetSteps::waitForSheetOf<CharacterController>(*m_window);
        if (!sheet)
            return;
        const qsizetype points = sheet->characterPoints().size();
        qint64 at = -1;
        if (onHeading || points == 0) {
            // With no points there is none to click, so the heading serves and the change becomes
            // Add Point, whatever was drawn. Two characters in, the click falls within the
            // heading's words and not on their edge.
            at = SheetSteps::sheetText(*sheet).indexOf(QStringLiteral("Development Points")) + 2;
        } else {
            // The sheet's text may lag behind the character's points, so this waits for the last
            // one to appear: with 3 points, index 2. If it doesn't, the failure is noted and a
            // point that isn't found is left unclicked.
            EXPECT_TRUE(QTest::qWaitFor([&] { return pointLine(*sheet, points - 1) >= 0; }, 2000)) << "the sheet shows fewer than its " << points << " points";
            at = pointLine(*sheet, pointChoice % points);
        }
        if (at >= 0)
            chooseIfEnabled(SheetSteps::rightClickSheet(*sheet, at), points == 0 ? changes.first() : change);
    });
}

void SoakWriter::moveItem()
{
    const QStringList texts = titlesOfType(QVNoteClass);
    QStringList folders;
    // Other folders, the storyboard's among them unless its title fits, are no targets. A renamed
    // part such as "Part 1 ·3" still fits, while Manuscript has to match its whole title.
    for (const QString& folder : titlesOfType(RDFSeqClass)) {
        if (folder.startsWith(QStringLiteral("Part ")) || folder == QStringLiteral("Manuscript"))
            folders << folder;
    }
    if (texts.isEmpty() || folders.isEmpty())
        return;
    const QString title = texts.at(below(texts.size()));
    const QString folderTitle = folders.at(below(folders.size()));
    const qint64 placeChoice = below(1000);
    step(QStringLiteral("drag the text \"%1\" in the sidebar into the folder \"%2\" at place %3 (modulo its items + 1)").arg(title, folderTitle).arg(placeChoice), [&] {
        RDFModel& model = *m_window->quorvelDocument()->model();
        // Looked up anew by title, as the choices above kept only strings. If either item is gone
        // or the row can't be clicked, nothing is moved.
        const qv::RefPtr<RDFResource> item = itemTitled(model, QVNoteClass, title);
        const qv::RefPtr<RDFResource> folder = itemTitled(model, RDFSeqClass, folderTitle);
        if (!item || !folder || !clickSidebarRow(title))
            return;
        // What a drag of the row carries, dropped where it is let go; the offscreen platform ends every
        // mouse drag at once.
        QXProjectOutlineController& sidebar = Window::sidebarOf(*m_window);
        qv::Pasteboard pasteboard;
        if (!sidebar.writeItems(RDFResourceList { qv::Ref<RDFResource>(*item) }, pasteboard))
            return;
        // A folder with 4 items has 5 places, 0 to 4, so a choice of 7 means place 2. The + 1 also
        // keeps an empty folder from causing a division by zero.
        const qint64 place = placeChoice % (folder->itemCount() + 1);
        // Asked first, as a real drag does, so a drop the sidebar refuses is left out and isn't
        // forced.
        if (sidebar.validateDrop(pasteboard, folder.get(), place))
            sidebar.acceptDrop(pasteboard, folder.get(), place);
    });
}

QString SoakWriter::boardFolderTitle() const
{
    // Found by its URI, because renameItem may have changed the title; the fixed title serves when
    // the model has no such folder.
    const qv::RefPtr<RDFResource> folder = m_window->quorvelDocument()->model()->findResource(BoardFolderURI);
    return folder ? folder->title() : BoardFolderTitle;
}

QXStoryboardController* SoakWriter::showBoard()
{
    QXStoryboardController* storyboard = BoardSteps::showStoryboard(*m_window, boardFolderTitle());
    // This check doesn't stop the step, so a null goes back to the callers, which skip their card
    // work and still leave the storyboard.
    EXPECT_TRUE(storyboard) << "Ctrl+3 on the plot folder showed no storyboard";
    if (!storyboard)
        return nullptr;
    BoardSteps::makeFreeStyle(*storyboard);
    EXPECT_TRUE(storyboard->isFreeStyle());
    return storyboard;
}

void SoakWriter::moveBoardCard()
{
    const qint64 cardChoice = below(1000);
    // Offsets run from -200 to 200 in tens: a draw of 0 gives -200, 20 gives 0 and 25 gives 50.
    const qint64 dx = below(41) * 10 - 200;
    const qint64 dy = below(41) * 10 - 200;
    step(QStringLiteral("show the plot folder's storyboard (Ctrl+3, free style), move card %1 (modulo their count) by (%2, %3), View as Text").arg(cardChoice).arg(dx).arg(dy), [&] {
        QXStoryboardController* storyboard = showBoard();
        if (storyboard) {
            QVStackView& board = BoardSteps::boardOf(*storyboard);
            const auto& cards = board.stackViewItems();
            // An empty board has to be ruled out before the modulo below, which would divide by
            // zero.
            if (!cards.empty()) {
                // Where a drag of the card lets it go: the offscreen platform ends every mouse drag at once.
                qv::Object& card = cards.at(size_t(cardChoice % qint64(cards.size())))->representedObject();
                const QRectF frame = storyboard->targetFrameForStack(board, card);
                storyboard->setTargetFrameForStack(board, frame.translated(double(dx), double(dy)), card);
            }
        }
        // Runs for a missing or empty board too, so that the next action doesn't start from the
        // storyboard.
        BoardSteps::leaveStoryboard(*m_window);
    });
}

void SoakWriter::colourBoardCard()
{
    const qint64 cardChoice = below(1000);
    const qint64 tag = below(8);
    step(QStringLiteral("show the plot folder's storyboard (Ctrl+3, free style), click card %1 (modulo their count) and its bar's colour %2, View as Text").arg(cardChoice).arg(tag), [&] {
        QXStoryboardController* storyboard = showBoard();
        if (storyboard && !BoardSteps::boardOf(*storyboard).stackViewItems().empty()) {
            BoardSteps::clickCard(*storyboard, cardChoice % qint64(BoardSteps::boardOf(*storyboard).stackViewItems().size()));
            QXStoryboardCommandBar* bar = storyboard->commandBar();
            // EXPECT_TRUE notes the failure and goes on, so the test is repeated before the button
            // is used.
            EXPECT_TRUE(bar && bar->colorButton(tag)) << "the storyboard has no colour button " << tag;
            if (bar && bar->colorButton(tag))
                QTest::mouseClick(bar->colorButton(tag), Qt::LeftButton);
        }
        BoardSteps::leaveStoryboard(*m_window);
    });
}

void SoakWriter::exportItems()
{
    QStringList texts = titlesOfType(QVNoteClass);
    if (texts.size() < 2)
        return;
    QStringList chosen;
    // Two or three texts. takeAt removes each from the list, so no entry is chosen twice; with two
    // texts and a count of 3 the loop ends after two.
    for (qint64 count = 2 + below(2); count > 0 && !texts.isEmpty(); --count)
        chosen << texts.takeAt(below(texts.size()));
    const QString folder = outputPath(QStringLiteral("export"));
    step(QStringLiteral("File ▸ Export… of %1 as RTF into a new folder").arg(chosen.join(QStringLiteral(", "))), [&] {
        // A failed ASSERT in this lambda returns from the lambda alone, so the soak carries on
        // with its next action.
        ASSERT_TRUE(QDir().mkpath(folder));
        Window::chooseMenuItem(*m_window, QStringLiteral("exportResources"));
        auto* panel = dynamic_cast<QVExportPanel*>(Window::waitForSheet(m_window->window()));
        ASSERT_TRUE(panel) << "File ▸ Export… showed no panel";
        auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
        for (const QString& title : chosen)
            ExportSteps::clickCheckBox(outline, ExportSteps::rowOf(outline, title));
        auto* format = panel->findChild<QComboBox*>(QStringLiteral("formatPopup"));
        ASSERT_TRUE(format);
        const qint64 rtf = QVExportFormats::formatTypeForExtension(QStringLiteral("rtf"));
        format->setFocus();
        // Home gives a known starting entry, whatever format was selected before. The loop presses
        // Down until RTF is current, and the limit of count steps ends it if the list has no RTF.
        QTest::keyClick(format, Qt::Key_Home);
        for (int steps = 0; steps < format->count() && format->currentData().toLongLong() != rtf; ++steps)
            QTest::keyClick(format, Qt::Key_Down);
        ExportSteps::next(*panel);
        Window::answerSavePanel(m_window->window(), folder);
        // The files are counted after the sheet has gone, since the export may still be writing
        // until then.
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(m_window->window()) == nullptr; }, 5000)) << "the export left a sheet up";
        const QFileInfoList written = QDir(folder).entryInfoList(QDir::Files);
        // One file is expected for each chosen text, and none may be empty.
        EXPECT_EQ(written.size(), chosen.size()) << "files exported into " << folder.toStdString();
        for (const QFileInfo& file : written)
            EXPECT_GT(file.size(), 0) << file.fileName().toStdString() << " is empty";
        // Removed once checked, so that a long run doesn't fill the disk with exports.
        QDir(folder).removeRecursively();
    });
}

void SoakWriter::buildBook()
{
    const QStringList books = titlesOfType(QVBookClass);
    if (books.isEmpty())
        return;
    // Takes the first book without a draw, so this action uses no random numbers.
    const QString title = books.first();
    const QString target = outputPath(QStringLiteral("book.pdf"));
    step(QStringLiteral("open the book \"%1\", Build, then Export Book… from its action menu").arg(title), [&] {
        if (!clickSidebarRow(title))
            return;
        auto* editor = SheetSteps::waitForSheetOf<QXPDFEditionEditor>(*m_window);
        ASSERT_TRUE(editor && editor->pdfEdition()) << "the book shows no book editor";
        QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
        // Read straight after the click with no wait, so Build has to finish within the click. The
        // next line tests that there is data before looking at its first bytes, which in a PDF are
        // "%PDF-".
        const std::optional<QByteArray>& built = editor->pdfEdition()->pdfData();
        ASSERT_TRUE(built && built->startsWith("%PDF-")) << "Build made no PDF";
        // The menu isn't really opened, so its signal is sent by hand; whatever is connected to it
        // can then bring the entries up to date before they are read.
        Q_EMIT editor->actionMenu()->aboutToShow();
        qv::MenuItem* exportEntry = nullptr;
        for (qv::MenuItem* entry : editor->actionMenu()->items()) {
            if (entry->action() == QStringLiteral("exportBookAction"))
                exportEntry = entry;
        }
        ASSERT_TRUE(exportEntry && exportEntry->isEnabled()) << "no Export Book… after Build";
        exportEntry->trigger();
        Window::answerSavePanel(m_window->window(), target);
        // A new QFileInfo on each try reads the size afresh, and a file that doesn't exist yet
        // counts as 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target).size() > 0; }, 3000)) << "Export Book… wrote nothing";
        QFile written(target);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-") << target.toStdString() << " is no PDF";
        // Closed before the removal, because Windows doesn't delete a file that is still open.
        written.close();
        QFile::remove(target);
    });
}

} // namespace soak
