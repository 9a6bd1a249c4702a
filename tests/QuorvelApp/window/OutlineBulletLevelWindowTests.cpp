// A text whose stored outline style holds a bullet level (written by no program of ours, but a style
// the reader takes in) opens, takes the writer's typing and is saved: the words typed are there when the
// project is opened again.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>

namespace {

class OutlineBulletLevelWindow : public windowtest::TextEditorWindowFixture {
protected:
    // A click on the sidebar row of the text with that title: its text view, once shown.
    qv::TextView* showText(MainWindowController& window, const QString& title)
    {
        QTreeView& sidebar = outlineViewOf(window);
        sidebar.expandAll();
        const QModelIndex row = indexOfTitle(sidebar, title);
        EXPECT_TRUE(row.isValid()) << title.toStdString();
        if (!row.isValid())
            return nullptr;
        clickRow(sidebar, row);
        qv::TextView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr && view->string().contains("harbour"); }, 3000));
        return view;
    }
};

TEST_F(OutlineBulletLevelWindow, ATextWithABulletLevelInItsOutlineStyleIsEditedAndSaved)
{
    // A project with one text, saved and closed.
    MainWindowController& made = newProject();
    qv::TextView* view = newText(made);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "The harbour was quiet.");
    const QUrl textURL = editorOf(made)->styledTextObject()->baseURL();
    const QString textFile = QDir(projectOf(made).temporaryDirectory()).relativeFilePath(textURL.toLocalFile());
    const qv::RefPtr<RDFResource> item = projectOf(made).model()->findResource(textURL.toString(QUrl::FullyEncoded));
    ASSERT_TRUE(item);
    const QString title = item->title();
    const QString savedPath = scratch.filePath(QStringLiteral("Harbour.quorv"));
    chooseMenuItem(made, "saveDocument");
    answerSavePanel(made.window(), savedPath);
    waitForSave(*made.document());
    made.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());

    // Its text given an outline style with a bullet level, packed again.
    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    qv::Error error;
    ASSERT_TRUE(QVWPAdditions::unzipItemAtPath(savedPath, unpacked, &error)) << error.message().toStdString();
    QFile file(QDir(unpacked).filePath(textFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << textFile.toStdString();
    QByteArray contents = file.readAll();
    file.close();
    ASSERT_TRUE(contents.contains("</office:styles>"));
    contents.replace("</office:styles>", "<text:outline-style><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/></text:outline-style></office:styles>");
    ASSERT_TRUE(qv::AtomicFile::write(file.fileName(), contents));
    const QString craftedPath = scratch.filePath(QStringLiteral("Crafted.quorv"));
    ASSERT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, craftedPath, &error)) << error.message().toStdString();

    // File ▸ Open: the text shows; a word typed at its end; File ▸ Save, closed, opened again.
    commands->openURL(QUrl::fromLocalFile(craftedPath));
    QCoreApplication::processEvents();
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& opened = *ProjectWindows::windows().first();
    opened.window()->activateWindow();
    view = showText(opened, title);
    ASSERT_TRUE(view);
    view->setFocus();
    view->setSelectedRange({ view->textStorage()->string().indexOf(u'.') + 1, 0 });
    QTest::keyClicks(view, " Gulls.");
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.document()->isDocumentEdited());
    MainWindowController* reopened = saveCloseAndReopenFromRecent(opened);
    ASSERT_TRUE(reopened) << "the save went through";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    view = showText(*reopened, title);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->string().startsWith("The harbour was quiet. Gulls.")) << view->string().toStdString();
}

} // namespace
