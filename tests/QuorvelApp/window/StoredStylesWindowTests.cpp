// A text whose stored styles no program of ours writes, but which the reader takes in, opens, takes the
// writer's typing and is saved: the words typed are there when the project is opened again. The styles:
// an outline style holding a bullet level; an automatic list style with a numbered level whose format has
// no number, used by a list placed straight inside another; a master page whose page layout the file
// does not hold, beside one whose layout it holds.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>

#include <functional>

namespace {

class StoredStylesWindow : public windowtest::TextEditorWindowFixture {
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr && view->string().contains("tide"); }, 3000));
        return view;
    }

    // A project with one text, "The tide was quiet.", saved, closed, its text's file changed by
    // `change` and packed again: the path of the changed project, and the text's title in `title`.
    QString projectWithTextChanged(const std::function<void(QByteArray&)>& change, QString& title)
    {
        MainWindowController& made = newProject();
        qv::TextView* view = newText(made);
        EXPECT_TRUE(view);
        if (!view)
            return {};
        QTest::keyClicks(view, "The tide was quiet.");
        const QUrl textURL = editorOf(made)->styledTextObject()->baseURL();
        const QString textFile = QDir(projectOf(made).temporaryDirectory()).relativeFilePath(textURL.toLocalFile());
        const qv::RefPtr<RDFResource> item = projectOf(made).model()->findResource(textURL.toString(QUrl::FullyEncoded));
        EXPECT_TRUE(item);
        if (!item)
            return {};
        title = item->title();
        const QString savedPath = scratch.filePath(QStringLiteral("Harbour.quorv"));
        chooseMenuItem(made, "saveDocument");
        answerSavePanel(made.window(), savedPath);
        // Typing may still reach the project after the save has begun: File ▸ Save again until it is saved.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                waitForSave(*made.document());
                if (!made.document()->isDocumentEdited())
                    return true;
                chooseMenuItem(made, "saveDocument");
                return false;
            },
            3000));
        made.window()->performClose();
        EXPECT_TRUE(QTest::qWaitFor([] { return ProjectWindows::windows().isEmpty(); }, 3000));

        const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(savedPath, unpacked, &error)) << error.message().toStdString();
        QFile file(QDir(unpacked).filePath(textFile));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << textFile.toStdString();
        QByteArray contents = file.readAll();
        file.close();
        change(contents);
        EXPECT_TRUE(qv::AtomicFile::write(file.fileName(), contents));
        const QString craftedPath = scratch.filePath(QStringLiteral("Crafted.quorv"));
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, craftedPath, &error)) << error.message().toStdString();
        return craftedPath;
    }

    // File ▸ Open of `path`: the text shows; a word typed after its first sentence; File ▸ Save, closed,
    // opened again: the text as it then shows.
    QString typeSaveAndReopen(const QString& path, const QString& title)
    {
        commands->openURL(QUrl::fromLocalFile(path));
        QCoreApplication::processEvents();
        EXPECT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
        if (ProjectWindows::windows().size() != 1)
            return {};
        MainWindowController& opened = *ProjectWindows::windows().first();
        opened.window()->activateWindow();
        qv::TextView* view = showText(opened, title);
        if (!view)
            return {};
        view->setFocus();
        view->setSelectedRange({ view->textStorage()->string().indexOf(u'.') + 1, 0 });
        QTest::keyClicks(view, " Gulls.");
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.document()->isDocumentEdited());
        MainWindowController* reopened = saveCloseAndReopenFromRecent(opened);
        EXPECT_TRUE(reopened) << "the save went through";
        if (!reopened)
            return {};
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        view = showText(*reopened, title);
        return view ? view->string() : QString();
    }
};

TEST_F(StoredStylesWindow, ATextWithABulletLevelInItsOutlineStyleIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            ASSERT_TRUE(contents.contains("</office:styles>"));
            contents.replace("</office:styles>", "<text:outline-style><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/></text:outline-style></office:styles>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
}

TEST_F(StoredStylesWindow, ATextWithANumberLevelWithoutANumberInANestedListIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            // The text's automatic styles, written as an empty element when it has none.
            const QByteArray mixed = "<text:list-style style:name=\"Mixed\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/>"
                                     "<text:list-level-style-number text:level=\"2\" style:num-suffix=\".\" style:num-format=\"2\"/></text:list-style>";
            contents.replace("<office:automatic-styles/>", "<office:automatic-styles></office:automatic-styles>");
            ASSERT_TRUE(contents.contains("</office:automatic-styles>"));
            contents.replace("</office:automatic-styles>", mixed + "</office:automatic-styles>");
            ASSERT_TRUE(contents.contains("quiet.</text:p>"));
            contents.replace("quiet.</text:p>",
                "quiet.</text:p><text:list text:style-name=\"Mixed\"><text:list-item><text:p>a lantern</text:p></text:list-item>"
                "<text:list><text:list-item><text:p>step one</text:p></text:list-item></text:list></text:list>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
    EXPECT_TRUE(text.contains("step one")) << text.toStdString();
}

TEST_F(StoredStylesWindow, ATextWithAMasterPageWhosePageLayoutIsMissingIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            contents.replace("<office:automatic-styles/>", "<office:automatic-styles></office:automatic-styles>");
            ASSERT_TRUE(contents.contains("</office:automatic-styles>"));
            contents.replace("</office:automatic-styles>", "<style:page-layout style:name=\"pm1\"/></office:automatic-styles>");
            // "Alpha" comes first by name and its layout is not in the file.
            const QByteArray pages = "<style:master-page style:name=\"Alpha\" style:page-layout-name=\"pm2\"/>"
                                     "<style:master-page style:name=\"Body\" style:page-layout-name=\"pm1\"/>";
            if (contents.contains("</office:master-styles>"))
                contents.replace("</office:master-styles>", pages + "</office:master-styles>");
            else
                contents.replace("<office:body>", "<office:master-styles>" + pages + "</office:master-styles><office:body>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
}

} // namespace
