// A picture in the Novel's manuscript, which lives in a folder of the project: inserted through Format ▸
// Insert Image…, saved, the window closed and the project opened again, it comes back as the picture at
// its size, and the next save writes the same size.

#include "TextEditorWindowSupport.h"
#include "../templates/TemplateChooserSupport.h"

#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Adds two things to the text editor fixture: a template folder inside the scratch directory, and
// a look into the saved project file. The test can thus compare the picture in the reopened window
// with the size written to disk.
class ManuscriptPicturesWindow : public windowtest::TextEditorWindowFixture {
protected:
    // `scratch` belongs to the base fixture and is already built here. The folders are set through
    // a static function and would outlast the test, so the destructor sets them again.
    ManuscriptPicturesWindow() { TemplateLibrary::setFolders(scratch.filePath(QStringLiteral("Templates")), QString()); }
    ~ManuscriptPicturesWindow() override { TemplateLibrary::setFolders({}, {}); }

    // The frame sizes ("WxH") of the pictures in the saved project file's text at `relativePath`.
    QStringList savedFrameSizes(const QString& projectPath, const QString& relativePath)
    {
        // The counter goes up before use, giving unpacked-1, then unpacked-2, so a second look at
        // the same project does not meet the files of the first.
        const QString folder = scratch.filePath(QStringLiteral("unpacked-%1").arg(++m_unpacked));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(projectPath, folder, &error)) << error.message().toStdString();
        QFile file(QDir(folder).filePath(relativePath));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // `[^>]*` keeps the match inside one tag. Width must be followed directly by height, both
        // in px; a frame written otherwise is not listed, and the comparison with the expected
        // sizes then fails.
        static const QRegularExpression frame(QStringLiteral("<draw:frame [^>]*svg:width=\"([^\"]*)px\" svg:height=\"([^\"]*)px\""));
        QStringList sizes;
        for (QRegularExpressionMatchIterator it = frame.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The unit stays outside the captures: "120px" and "80px" give "120x80".
            sizes << match.captured(1) + u'x' + match.captured(2);
        }
        return sizes;
    }

private:
    int m_unpacked = 0;
};

TEST_F(ManuscriptPicturesWindow, APictureInTheNovelsManuscriptComesBackAtItsSizeAndKeepsIt)
{
    MainWindowController* window = templatetest::newProjectFromTemplate(*commands, QStringLiteral("Novel"), errors);
    ASSERT_TRUE(window);
    window->window()->activateWindow();
    QuorvelDocument& project = projectOf(*window);
    // The path relative to the project's directory also finds the manuscript in the unpacked file.
    // It is taken now because `project` must not be used once the window is closed.
    const QString manuscript = QDir(project.temporaryDirectory()).relativeFilePath(project.manuscriptURL().toLocalFile());
    ASSERT_TRUE(manuscript.contains(u'/')) << "the manuscript lies in a folder of the project: " << manuscript.toStdString();
    qv::TextView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window->currentEditor())) != nullptr; }, 3000)) << "the manuscript is shown";

    // At the end of the manuscript a line, then Format ▸ Insert Image… with a 120 × 80 picture.
    QImage picture(120, 80, QImage::Format_RGB32);
    // One flat colour, saved losslessly as PNG, lets a single pixel in the middle identify the
    // picture after reopening.
    picture.fill(QColor(30, 110, 170));
    const QString picturePath = scratch.filePath(QStringLiteral("lighthouse.png"));
    ASSERT_TRUE(picture.save(picturePath));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The click gives the view the keyboard, but puts the insertion point where it landed;
    // Ctrl+End moves it behind the existing text.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "The lighthouse at dusk: ");
    insertImageThroughPanel(*window, picturePath);
    const qint64 inserted = indexOfImage(*view->textStorage());
    ASSERT_NE(inserted, qv::NotFound) << "the picture is in the manuscript";
    // The size in points is the pixel size divided by the device pixel ratio, here 120 × 80 at a
    // ratio of 1.
    ASSERT_EQ(imageCellAt(*view->textStorage(), inserted)->image().deviceIndependentSize(), QSizeF(120, 80));

    // File ▸ Save, the window closed, the project opened again.
    MainWindowController* reopened = saveCloseAndReopenFromRecent(*window, QStringLiteral("Lighthouse"));
    ASSERT_TRUE(reopened);
    const QString projectPath = scratch.filePath(QStringLiteral("Lighthouse.quorv"));
    // The list must hold exactly one entry, so a lost frame or a doubled one fails as well as a
    // wrong size.
    EXPECT_EQ(savedFrameSizes(projectPath, manuscript), QStringList { QStringLiteral("120x80") });
    QXTextController* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = editorOf(*reopened)) != nullptr && shown->firstTextView(); }, 3000)) << "the manuscript is shown again";
    // Makes sure the editor shows the reopened project's own manuscript before its text is
    // searched for the picture.
    ASSERT_EQ(shown->styledTextObject()->baseURL(), projectOf(*reopened).manuscriptURL());
    qv::TextStorage& back = *shown->firstTextView()->textStorage();
    const qint64 picturedAt = indexOfImage(back);
    ASSERT_NE(picturedAt, qv::NotFound) << "the picture is back in the text";
    QXResizableTextAttachmentCell* cell = imageCellAt(back, picturedAt);
    EXPECT_EQ(cell->image().deviceIndependentSize(), QSizeF(120, 80)) << "at its size";
    EXPECT_EQ(cell->image().pixelColor(cell->image().width() / 2, cell->image().height() / 2), QColor(30, 110, 170)) << "the picture itself, not a stand-in";
    auto* attachment = back.attribute(qv::AttachmentAttributeName, picturedAt).object<qv::TextAttachment>();
    ASSERT_TRUE(attachment && attachment->fileWrapper());
    // The original file still lies in the scratch folder, so its length in bytes can be compared
    // with the stored data.
    EXPECT_EQ(attachment->fileWrapper()->regularFileContents().size(), QFileInfo(picturePath).size()) << "with the file's data";

    // A word more, File ▸ Save again: the picture's frame keeps its size.
    shown->firstTextView()->setFocus();
    // An empty range at the end is a bare insertion point, so the typing adds to the text and
    // replaces nothing, the picture included.
    shown->firstTextView()->setSelectedRange({ back.length(), 0 });
    QTest::keyClicks(shown->firstTextView(), " Again.");
    chooseMenuItem(*reopened, "saveDocument");
    // The sheet, the edited mark and the file are looked at after the save has finished; sooner
    // they could still show the state before it.
    waitForSave(*reopened->document());
    EXPECT_FALSE(qv::attachedSheet(reopened->window())) << "the save went through";
    EXPECT_FALSE(reopened->document()->isDocumentEdited());
    EXPECT_EQ(savedFrameSizes(projectPath, manuscript), QStringList { QStringLiteral("120x80") });
}

} // namespace
