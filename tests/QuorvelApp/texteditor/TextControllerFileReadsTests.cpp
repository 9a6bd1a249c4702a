// Files from outside that a text reads (pictures inserted or dropped, the files of project image items, a
// template's style sheet) are read as bounded regular files: a named pipe, a link to the zero device or a
// file larger than the bound is refused at once with an error, naming the file, to the project's
// presenter, and what could be read still goes in. A project item's file must lie inside the project.
// Before, each of these reads waited for good or read without end.

#include "TextEditorTestSupport.h"

#include "support/BlockingFiles.h"

#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVRDF/RDFConstants.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QDir>
#include <QTemporaryDir>

using texteditortest::TextEditorFixture;

namespace {

// Larger than any bound the editor reads with (256 MiB).
constexpr qint64 OverTheBound = ProjectImages::MaximumImageFileSize + 1;

struct Unreadable {
    const char* what;
    QString path;
};

class TextFileReads : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        document->setPresenter(presenter);
        chapter = textFile("chapter.xml", { { "Body Text", "A house by the sea.\n" } });
        editor = &open(*chapter);
    }

    // A pipe, a link to the zero device and a file over the bound, in the folder.
    static QList<Unreadable> unreadableFiles(const QString& folder)
    {
        const QDir in(folder);
        return {
            { "a named pipe", testsupport::namedPipe(in.filePath("pipe.png")) },
            { "a link to the zero device", testsupport::linkToZeroDevice(in.filePath("zero.png")) },
            { "a file over the bound", testsupport::sparseFile(in.filePath("huge.png"), OverTheBound) },
        };
    }
    QString picture(const QString& path)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    qint64 imageItemCount()
    {
        qv::RefPtr<RDFResource> container = ProjectItemTypes::of(*document).defaultContainerForItemType(QVImageClass);
        return container ? container->itemCount() : 0;
    }
    QXResizableTextAttachmentCell* cellAt(qint64 index) const
    {
        auto* attachment = editor->textStorage().attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
        return attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
    }
    QString text() const { return editor->textStorage().string(); }
    // The one error presented since the last look, which names the file; cleared for the next.
    void expectOneErrorNaming(const QString& path, const char* what)
    {
        ASSERT_EQ(presenter->errors.size(), 1) << what;
        const qv::Error& error = presenter->errors.first();
        EXPECT_TRUE(error.localizedDescription().contains(QFileInfo(path).fileName())) << what << ": " << error.message().toStdString();
        EXPECT_FALSE(error.localizedFailureReason().isEmpty()) << what;
        presenter->errors.clear();
    }

    std::shared_ptr<projecttest::RecordingPresenter> presenter = std::make_shared<projecttest::RecordingPresenter>();
    qv::RefPtr<RDFResource> chapter;
    QXTextController* editor { nullptr };
    QTemporaryDir outside;
};

TEST_F(TextFileReads, InsertImageRefusesAPipeADeviceAndAnOversizeFileAndInsertsTheRest)
{
    const QString good = picture(outside.filePath("gull.png"));
    for (const Unreadable& file : unreadableFiles(outside.path())) {
        const qint64 items = imageItemCount();
        const qsizetype length = text().size();
        viewOf(*editor).setSelectedRange({ 0, 0 });
        editor->insertImages({ QUrl::fromLocalFile(file.path), QUrl::fromLocalFile(good) });
        expectOneErrorNaming(file.path, file.what);
        EXPECT_EQ(imageItemCount(), items + 1) << file.what << ": only the picture that could be read";
        EXPECT_EQ(text().size(), length + 1) << file.what;
        EXPECT_TRUE(cellAt(0)) << file.what;
    }
}

TEST_F(TextFileReads, DroppedPipesAndDevicesAreRefusedWhileLargeFilesAndFoldersAreLinked)
{
    qv::TextView& view = viewOf(*editor);
    QList<Unreadable> files = unreadableFiles(outside.path());
    QDir(outside.path()).mkdir("research");
    const struct {
        qsizetype file; // in `files`, or -1 for the folder
        bool linked;
    } cases[] = { { 0, false }, { 1, false }, { 2, true }, { -1, true } };
    for (const auto& c : cases) {
        const QString path = c.file >= 0 ? files[c.file].path : outside.filePath("research");
        const char* what = c.file >= 0 ? files[c.file].what : "a folder";
        const QString before = text();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        drop(view, data, 0);
        if (c.linked) {
            EXPECT_TRUE(presenter->errors.isEmpty()) << what;
            EXPECT_TRUE(text().startsWith(path)) << what << ": the path goes in, linked to the file";
            EXPECT_EQ(editor->textStorage().attribute(qv::LinkAttributeName, 0).toUrl(), QUrl::fromLocalFile(path)) << what;
        } else {
            expectOneErrorNaming(path, what);
            EXPECT_EQ(text(), before) << what;
        }
    }

    // A picture dropped with a pipe still goes in.
    const qint64 items = imageItemCount();
    QMimeData both;
    both.setUrls({ QUrl::fromLocalFile(files[0].path), QUrl::fromLocalFile(picture(outside.filePath("map.png"))) });
    EXPECT_TRUE(drop(view, both, 0));
    expectOneErrorNaming(files[0].path, "a pipe beside a picture");
    EXPECT_EQ(imageItemCount(), items + 1);
    EXPECT_TRUE(cellAt(0));
}

TEST_F(TextFileReads, AnImageItemWhoseFileIsNoPictureOfTheProjectIsReportedNotRead)
{
    const QString images = document->temporaryDirectory() + "/images";
    ASSERT_TRUE(QDir().mkpath(images));
    QList<Unreadable> files = unreadableFiles(images);
    files.append({ "a picture outside the project", picture(outside.filePath("elsewhere.png")) });
    const auto dragOf = [](const RDFResource& item) {
        qv::Pasteboard pasteboard;
        EXPECT_TRUE(pasteboard.setPropertyList(qv::ValueArray { qv::Value(item.stringValue()) }, QXResourceIdentifiersPboardType));
        return std::unique_ptr<QMimeData>(pasteboard.takeMimeData());
    };
    const auto imageItem = [&](const QString& path) {
        qv::Ref<RDFResource> item = model.createResource(QUrl::fromLocalFile(path).toString(), QVImageClass);
        item->setTitle(QFileInfo(path).completeBaseName());
        root().addItem(item);
        return item;
    };
    qv::TextView& view = viewOf(*editor);
    for (const Unreadable& file : files) {
        const QString before = text();
        std::unique_ptr<QMimeData> data = dragOf(imageItem(file.path));
        drop(view, *data, 0);
        expectOneErrorNaming(file.path, file.what);
        EXPECT_EQ(text(), before) << file.what;
    }

    // The picture of an item inside the project goes in as itself.
    qv::Ref<RDFResource> harbour = imageItem(picture(images + "/harbour.png"));
    std::unique_ptr<QMimeData> data = dragOf(harbour);
    EXPECT_TRUE(drop(view, *data, 0));
    EXPECT_TRUE(presenter->errors.isEmpty());
    ASSERT_TRUE(cellAt(0));
    EXPECT_EQ(cellAt(0)->resourceIdentifier(), harbour->stringValue());
}

TEST_F(TextFileReads, ATemplateThatIsNoReadableTextGivesAnErrorAndNoSheet)
{
    const qv::Result<qv::RefPtr<QVStylesheet>> sheet = QXTextController::stylesheetOfTemplate(document->temporaryDirectory() + "/chapter.xml");
    ASSERT_TRUE(sheet) << sheet.error().message().toStdString();
    EXPECT_TRUE(*sheet) << "a text file's own sheet";

    QList<Unreadable> files = unreadableFiles(outside.path());
    files.append({ "a file that is no text", picture(outside.filePath("picture.xml")) });
    for (const Unreadable& file : files) {
        const qv::Result<qv::RefPtr<QVStylesheet>> read = QXTextController::stylesheetOfTemplate(file.path);
        EXPECT_FALSE(read) << file.what;

        editor->changeToStylesheetOfTemplate(file.path);
        QApplication::processEvents();
        expectOneErrorNaming(file.path, file.what);
        EXPECT_FALSE(editor->changeStylesheetSheet()) << file.what << ": no style-map sheet";
    }
}

} // namespace
