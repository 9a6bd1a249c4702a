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

    // The attachment the reader makes for one draw:image with this reference.
    qv::Ref<qv::TextAttachment> readImage(const QString& reference)
    {
        const QString body = QStringLiteral("<text:p><draw:frame svg:width=\"8px\" svg:height=\"4px\"><draw:image xlink:href=\"%1\"/></draw:frame></text:p>")
                                 .arg(reference.toHtmlEscaped());
        ODFRead read = readODF(odfDocument(body), baseURL);
        EXPECT_TRUE(read.ok) << read.error.message().toStdString();
        auto* attachment = read.storage->attribute(qv::AttachmentAttributeName, 0).object<qv::TextAttachment>();
        EXPECT_TRUE(attachment);
        return attachment ? qv::Ref<qv::TextAttachment>(*attachment) : qv::TextAttachment::create();
    }

    static bool isPlaceholder(const qv::TextAttachment& attachment)
    {
        auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(attachment.attachmentCell().get());
        return cell && cell->image() == ODFImageReference::missingImagePlaceholder() && attachment.fileWrapper()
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
