// The character sheet in the real project window: Project ▸ New Story Sheet… → Character shows the sheet
// (not the placeholder), a name typed into it retitles the sidebar row, and the name is back after the
// project is saved, closed and opened again.

#include "WindowTestSupport.h"
#include "../templates/TemplateChooserSupport.h"

#include "QuorvelApp/editors/QXUnsupportedResourceController.h"
#include "QuorvelApp/templates/QXTemplateController.h"
#include "plugins/CharacterController.h"

#include "QVWP/storage/QVXMLStorage.h"

#include <QListWidget>

namespace {

using windowtest::WindowFixture;

class CharacterSheetWindowTest : public WindowFixture {
protected:
    // The chooser's card with the title, clicked, then Choose; in whichever category lists it.
    static void chooseCard(QXTemplateController& chooser, const QString& title)
    {
        for (int row = 0; row < chooser.categoryList()->count(); ++row) {
            chooser.categoryList()->setCurrentRow(row);
            const int index = int(chooser.cardTitles().indexOf(title));
            if (index < 0)
                continue;
            EXPECT_TRUE(templatetest::clickCard(chooser, index));
            QTest::mouseClick(chooser.chooseButton(), Qt::LeftButton);
            return;
        }
        FAIL() << "no card " << title.toStdString() << " in " << chooser.cardTitles().join(", ").toStdString();
    }
    static CharacterController* characterSheetOf(MainWindowController& window)
    {
        QXHistoryViewController* pane = window.currentEditor();
        return pane ? dynamic_cast<CharacterController*>(pane->selectedViewController()) : nullptr;
    }
};

TEST_F(CharacterSheetWindowTest, ANewCharacterOpensItsSheetWhoseNameRetitlesTheRowAndIsSaved)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QTreeView& sidebar = outlineViewOf(window);

    // Project ▸ New Story Sheet… → Character.
    chooseMenuItem(window, "addStorySheet");
    QXTemplateController* chooser = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
    chooseCard(*chooser, "Character");
    QLineEdit* rowTitle = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rowTitle = sidebar.findChild<QLineEdit*>()) && rowTitle->isVisible(); }, 3000));
    const QString madeTitle = rowTitle->text();
    EXPECT_TRUE(madeTitle.startsWith("New Character ")) << madeTitle.toStdString();
    QTest::keyClick(rowTitle, Qt::Key_Escape);
    clickRow(sidebar, indexOfTitle(sidebar, madeTitle));

    CharacterController* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = characterSheetOf(window)) != nullptr; }, 3000))
        << "shown by " << (window.currentEditor() && window.currentEditor()->selectedViewController() ? window.currentEditor()->selectedViewController()->className().toStdString() : "nothing");
    EXPECT_FALSE(dynamic_cast<QXUnsupportedResourceController*>(window.currentEditor()->selectedViewController()));
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    ASSERT_TRUE(sheet->xmlDocument());
    const QString shown = sheet->xmlDocument()->textStorage()->string();
    EXPECT_TRUE(shown.contains(madeTitle)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Physical Description")) << shown.toStdString();

    // The name typed over the field's text, as the writer selects it and types.
    const qsizetype at = shown.indexOf(madeTitle);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    view->setSelectedRange({ at, madeTitle.size() });
    QTest::keyClicks(view, "Anna Quell");
    QCoreApplication::processEvents();
    const qv::RefPtr<RDFResource> anna(sheet->item());
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->title(), "Anna Quell");
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(sidebar, "Anna Quell").isValid(); }, 2000)) << "the sidebar row follows";
    EXPECT_FALSE(indexOfTitle(sidebar, madeTitle).isValid());

    // The description typed over its prompt.
    const QString prompt = "Who is this person, what do they want, and what stands in their way?";
    const qsizetype promptAt = sheet->xmlDocument()->textStorage()->string().indexOf(prompt);
    ASSERT_GE(promptAt, 0);
    view->setSelectedRange({ promptAt, prompt.size() });
    QTest::keyClicks(view, "Keeps the harbour light.");
    QCoreApplication::processEvents();
    EXPECT_EQ(anna->valueForKey("summary").toString(), "Keeps the harbour light.");

    // Saved, closed and opened again: the name is back, and the sheet shows it.
    const QString path = scratch.filePath("Cast.quorv");
    EXPECT_TRUE(window.tryToPerform("saveDocument", nullptr));
    answerSavePanel(window.window(), path);
    waitForSave(*window.document());
    ASSERT_TRUE(QFileInfo::exists(path));
    window.window()->close();
    QCoreApplication::processEvents();
    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QTreeView& reopenedSidebar = outlineViewOf(reopened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(reopenedSidebar, "Anna Quell").isValid(); }, 3000));
    clickRow(reopenedSidebar, indexOfTitle(reopenedSidebar, "Anna Quell"));
    CharacterController* reopenedSheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reopenedSheet = characterSheetOf(reopened)) != nullptr; }, 3000));
    ASSERT_TRUE(reopenedSheet->xmlDocument());
    EXPECT_TRUE(reopenedSheet->xmlDocument()->textStorage()->string().contains("Anna Quell"));
    EXPECT_TRUE(reopenedSheet->xmlDocument()->textStorage()->string().contains("Keeps the harbour light."));

    // A look at the sheet, for the eye (kept outside the repository).
    if (const QString shots = qEnvironmentVariable("QV_SHEET_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        reopened.window()->grab().save(shots + "/character-sheet.png");
    }
}

} // namespace
