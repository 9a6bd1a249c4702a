#include "ODFReaderTestSupport.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/nativeformat/reader/ODFImageReference.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ODFImageReferenceTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString project;
    QUrl baseURL;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        project = root.filePath(QStringLiteral("project"));
        ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/images")));
        baseURL = QUrl::fromLocalFile(project + QStringLiteral("/text.xml"));
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(project + QStringLiteral("/images/inside.png")));
        ASSERT_TRUE(image.save(root.filePath(QStringLiteral("outside.png"))));
    }

    // The attachment the reader makes for one draw:image with this reference in an 8 × 4 frame, read
    // as a text at `textURL` (the project's text by default) whose pictures may come from
    // `confiningFolder` (empty: the text's own folder).
    qv::Ref<qv::TextAttachment> readImage(const QString& reference, const QUrl& textURL = {}, const QUrl& confiningFolder = {})
    {
        const QString body = QStringLiteral("<text:p><draw:frame svg:width=\"8px\" svg:height=\"4px\"><draw:image xlink:href=\"%1\"/></draw:frame></text:p>")
                                 .arg(reference.toHtmlEscaped());
        qv::ValueDictionary options { { NSBaseURLDocumentOption, textURL.isEmpty() ? baseURL : textURL } };
        if (!confiningFolder.isEmpty())
            options.insert(QVConfiningFolderOption, confiningFolder);
        auto storage = QVStyledTextStorage::create();
        qv::ValueDictionary attributes;
        qv::Error error;
        EXPECT_TRUE(OpenDocAdditions::initWithODF(*storage, odfDocument(body), options, &attributes, &error)) << error.message().toStdString();
        auto* attachment = storage->attribute(qv::AttachmentAttributeName, 0).object<qv::TextAttachment>();
        EXPECT_TRUE(attachment);
        return attachment ? qv::Ref<qv::TextAttachment>(*attachment) : qv::TextAttachment::create();
    }

    // The reader's stand-in for a picture it did not open: the placeholder at the frame's size, no data.
    static bool isPlaceholder(const qv::TextAttachment& attachment)
    {
        auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment.attachmentCell().get());
        return cell && cell->image() == ODFImageReference::missingImagePlaceholder(QSizeF(8, 4)) && attachment.fileWrapper()
            && attachment.fileWrapper()->regularFileContents().isEmpty();
    }
};

} // namespace

TEST_F(ODFImageReferenceTest, FilesInsideTheTextsFolderAreLoadedAtTheFrameSize)
{
    qv::Ref<qv::TextAttachment> attachment = readImage(QStringLiteral("images/inside.png"));
    ASSERT_FALSE(isPlaceholder(attachment));
    auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
    EXPECT_EQ(cell->image().deviceIndependentSize(), QSizeF(8, 4));
    EXPECT_EQ(attachment->fileWrapper()->regularFileContents().size(), QFileInfo(project + QStringLiteral("/images/inside.png")).size());
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), "inside.png");
    // An absolute file URL inside the folder is as good as a relative one.
    EXPECT_FALSE(isPlaceholder(readImage(QUrl::fromLocalFile(project + QStringLiteral("/images/inside.png")).toString())));
}

TEST_F(ODFImageReferenceTest, ReferencesLeavingTheFolderOrNamingNoRegularFileAreNotOpened)
{
    // A symbolic link inside the folder that leads out of it.
    ASSERT_EQ(::symlink(root.filePath(QStringLiteral("outside.png")).toLocal8Bit().constData(), (project + QStringLiteral("/images/link.png")).toLocal8Bit().constData()), 0);
    // A FIFO: opening it for reading would wait for a writer forever.
    ASSERT_EQ(::mkfifo((project + QStringLiteral("/images/fifo.png")).toLocal8Bit().constData(), 0600), 0);
    // A file over the size limit (sparse, so it costs no disk).
    {
        QFile big(project + QStringLiteral("/images/big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(ODFImageReference::MaximumImageFileSize + 1));
    }
    // A device inside the folder, reached through a link.
    ASSERT_EQ(::symlink("/dev/zero", (project + QStringLiteral("/images/zero.png")).toLocal8Bit().constData()), 0);

    const QString cases[] = {
        QStringLiteral("../outside.png"),
        QStringLiteral("images/../../outside.png"),
        QStringLiteral("images/%2e%2e/%2e%2e/outside.png"),
        QUrl::fromLocalFile(root.filePath(QStringLiteral("outside.png"))).toString(),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("file:///dev/zero"),
        QStringLiteral("images/zero.png"),
        QStringLiteral("images/link.png"),
        QStringLiteral("images/fifo.png"),
        QStringLiteral("images/big.png"),
        QStringLiteral("images"),
        QStringLiteral("http://127.0.0.1:9/remote.png"),
        QStringLiteral("images/missing.png"),
        QString(),
    };
    for (const QString& reference : cases) {
        SCOPED_TRACE(reference.toStdString());
        EXPECT_TRUE(isPlaceholder(readImage(reference)));
    }
}

TEST_F(ODFImageReferenceTest, OtherSchemesAreKeptAsTheResourceIdentifier)
{
    qv::Ref<qv::TextAttachment> attachment = readImage(QStringLiteral("urn:quorvel:item:12"));
    EXPECT_TRUE(isPlaceholder(attachment));
    auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
    EXPECT_EQ(cell->resourceIdentifier(), "urn:quorvel:item:12");
}

TEST(ODFImageReference, ImagesTakeTheFrameSizeExactly)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    for (const QSizeF size : { QSizeF(20, 5), QSizeF(320.5, 200.25), QSizeF(7.125, 3) })
        EXPECT_EQ(ODFImageReference::decodeImage(png, size).deviceIndependentSize(), size);
    EXPECT_EQ(ODFImageReference::decodeImage(png, QSizeF()).size(), QSize(10, 10));
    EXPECT_TRUE(ODFImageReference::decodeImage(QByteArrayLiteral("not an image"), QSizeF(5, 5)).isNull());
    // A huge or meaningless frame is not allocated: the picture keeps its pixels.
    for (const QSizeF size : { QSizeF(1e9, 1e9), QSizeF(qQNaN(), 5), QSizeF(qInf(), qInf()), QSizeF(-3, 4) })
        EXPECT_EQ(ODFImageReference::decodeImage(png, size).size(), QSize(10, 10));
}

// A project's texts lie in folders of its working copy and name the pictures of its "images" folder
// with "..": confined to the working copy, such a reference is read, and only what really lies outside
// the working copy (through "..", a link or an absolute path) or is no regular file stays unopened.
TEST_F(ODFImageReferenceTest, ATextInAFolderReadsThePicturesOfTheWorkingCopyAndNothingOutsideIt)
{
    ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/notes")));
    const QUrl textInFolder = QUrl::fromLocalFile(project + QStringLiteral("/notes/manuscript.xml"));
    const QUrl workingCopy = QUrl::fromLocalFile(project);
    ASSERT_EQ(::symlink(root.filePath(QStringLiteral("outside.png")).toLocal8Bit().constData(), (project + QStringLiteral("/images/out.png")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink((project + QStringLiteral("/images/inside.png")).toLocal8Bit().constData(), (project + QStringLiteral("/notes/near.png")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink(root.path().toLocal8Bit().constData(), (project + QStringLiteral("/notes/up")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::mkfifo((project + QStringLiteral("/images/fifo.png")).toLocal8Bit().constData(), 0600), 0);

    struct Case {
        QString reference;
        bool read;
    };
    const Case cases[] = {
        { QStringLiteral("../images/inside.png"), true },
        { QStringLiteral("../notes/../images/./inside.png"), true },
        { QStringLiteral("%2e%2e/images/inside.png"), true },
        { QStringLiteral("near.png"), true }, // a link that stays inside
        { QUrl::fromLocalFile(project + QStringLiteral("/images/inside.png")).toString(), true },
        { QStringLiteral("../../outside.png"), false },
        { QStringLiteral("../images/../../outside.png"), false },
        { QStringLiteral("%2e%2e/%2e%2e/outside.png"), false },
        { QStringLiteral("up/outside.png"), false }, // a folder link leading out
        { QStringLiteral("../images/out.png"), false }, // a file link leading out
        { QStringLiteral("../images/fifo.png"), false },
        { QStringLiteral("../images"), false },
        { QStringLiteral("../images/missing.png"), false },
        { QUrl::fromLocalFile(root.filePath(QStringLiteral("outside.png"))).toString(), false },
        { QStringLiteral("/etc/passwd"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        qv::Ref<qv::TextAttachment> attachment = readImage(c.reference, textInFolder, workingCopy);
        EXPECT_EQ(!isPlaceholder(attachment), c.read);
        if (c.read) {
            EXPECT_EQ(attachment->fileWrapper()->regularFileContents().size(), QFileInfo(project + QStringLiteral("/images/inside.png")).size());
        }
    }
    // Without the working copy given, a text's pictures come from its own folder only.
    EXPECT_TRUE(isPlaceholder(readImage(QStringLiteral("../images/inside.png"), textInFolder)));
}

// A picture whose file is missing, refused or no image keeps the size its frame gives: it is shown as
// the placeholder at that size and a save writes the same frame back, the reference unchanged.
TEST_F(ODFImageReferenceTest, APictureThatCannotBeShownKeepsAndWritesBackItsFrameSize)
{
    {
        QFile broken(project + QStringLiteral("/images/broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not an image at all");
    }
    for (const QString& reference : { QStringLiteral("images/missing.png"), QStringLiteral("../outside.png"), QStringLiteral("images/broken.png") }) {
        SCOPED_TRACE(reference.toStdString());
        const QString frame = QStringLiteral("<draw:frame svg:width=\"320px\" svg:height=\"200.5px\"><draw:image xlink:href=\"%1\"/></draw:frame>").arg(reference);
        ODFRead read = readODF(odfDocument(QStringLiteral("<text:p>a%1b</text:p>").arg(frame)), baseURL);
        ASSERT_TRUE(read.ok) << read.error.message().toStdString();
        auto* attachment = read.storage->attribute(qv::AttachmentAttributeName, 1).object<qv::TextAttachment>();
        ASSERT_TRUE(attachment);
        auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->image().deviceIndependentSize(), QSizeF(320, 200.5));
        EXPECT_EQ(cell->image(), ODFImageReference::missingImagePlaceholder(QSizeF(320, 200.5)));

        const std::optional<QByteArray> written = OpenDocAdditions::ODFFromRange(*read.storage, qv::Range(0, read.storage->length()), read.attributes);
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->contains("svg:width=\"320px\" svg:height=\"200.5px\"")) << written->constData();
        EXPECT_TRUE(written->contains(("xlink:href=\"" + reference + "\"").toUtf8())) << written->constData();
    }
}

TEST(ODFImageReference, ThePlaceholderTakesAUsableFrameSize)
{
    const QImage page = ODFImageReference::missingImagePlaceholder();
    EXPECT_EQ(page.size(), QSize(32, 32));
    // Sizes whole at some density are met exactly; a large frame gets few pixels.
    for (const QSizeF size : { QSizeF(8, 4), QSizeF(320, 200.5), QSizeF(7.125, 3), QSizeF(4000, 3000), QSizeF(16384, 8192) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QImage placeholder = ODFImageReference::missingImagePlaceholder(size);
        EXPECT_EQ(placeholder.deviceIndependentSize(), size);
        EXPECT_LE(std::max(placeholder.width(), placeholder.height()), 2048);
    }
    // Any other size: the width exact, the height within a pixel.
    const QImage odd = ODFImageReference::missingImagePlaceholder(QSizeF(200.3, 100.7));
    EXPECT_DOUBLE_EQ(odd.deviceIndependentSize().width(), 200.3);
    EXPECT_NEAR(odd.deviceIndependentSize().height(), 100.7, 1.0);
    // A frame that sizes nothing, or one too large to mean a picture, gets the bare page.
    for (const QSizeF size : { QSizeF(), QSizeF(0, 5), QSizeF(-3, 4), QSizeF(qQNaN(), 5), QSizeF(qInf(), 2), QSizeF(1e9, 1e9) })
        EXPECT_EQ(ODFImageReference::missingImagePlaceholder(size), page);
}
