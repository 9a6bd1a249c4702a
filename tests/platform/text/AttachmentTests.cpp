/*
 * Exercises file wrappers against a temporary directory and text attachments in memory. The
 * wrapper tests read a tree holding a link to its own top, load single files from URLs, and write
 * trees back out, refusing child names that would leave the target folder. The attachment tests
 * follow a file's bytes from a wrapper into an image cell and on into a one-character attributed
 * string, and check where a cell is framed and drawn.
 */
#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Encodes a solid red image through a buffer that writes into the returned array, so the bytes are
// a real PNG that decodes back to the given size.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A failed open ends this helper alone, because ASSERT_TRUE returns from the function it stands
// in; the calling test records the failure and goes on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The name must be among the wrapper's children: the iterator from find is read without a check
// for the end.
Ref<FileWrapper> child(const FileWrapper& wrapper, const char* name)
{
    return wrapper.fileWrappers().find(QString::fromUtf8(name)).value();
}

} // namespace

TEST(FileWrapper, ReadsATreeWithoutFollowingLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("pack/sub"));
    writeFile(dir.filePath(QStringLiteral("pack/a.txt")), "alpha");
    writeFile(dir.filePath(QStringLiteral("pack/sub/b.txt")), "beta");
    // A link back to the top: reading must not loop.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("pack")), dir.filePath(QStringLiteral("pack/sub/loop"))));

    auto wrapper = FileWrapper::createWithPath(dir.filePath(QStringLiteral("pack")));
    ASSERT_TRUE(wrapper);
    // A reference to the wrapper held inside the result, so the result must outlive it.
    const auto& top = *wrapper;
    EXPECT_TRUE(top->isDirectory());
    EXPECT_EQ(top->filename(), QStringLiteral("pack"));
    EXPECT_EQ(top->fileWrappers().keys(), (QList<QString> { QStringLiteral("a.txt"), QStringLiteral("sub") }));
    EXPECT_EQ(child(*top, "a.txt")->regularFileContents(), QByteArray("alpha"));
    auto sub = child(*top, "sub");
    EXPECT_TRUE(child(*sub, "loop")->isSymbolicLink());
    EXPECT_EQ(child(*sub, "b.txt")->preferredFilename(), QStringLiteral("b.txt"));

    auto missing = FileWrapper::createWithPath(dir.filePath(QStringLiteral("nothing-here")));
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().localizedDescription().isEmpty());
}

TEST(FileWrapper, ARegularFileFromAURLHoldsItsBytesAndNothingElseMakesOne)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("cover.png")), "bytes");
    const RefPtr<FileWrapper> file = FileWrapper::regularFileWithURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("cover.png"))));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isRegularFile());
    EXPECT_EQ(file->regularFileContents(), QByteArray("bytes"));
    EXPECT_EQ(file->preferredFilename(), QStringLiteral("cover.png"));

    EXPECT_FALSE(FileWrapper::regularFileWithURL(QUrl()));
    EXPECT_FALSE(FileWrapper::regularFileWithURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))));
    EXPECT_FALSE(FileWrapper::regularFileWithURL(QUrl::fromLocalFile(dir.path()))) << "a folder is no regular file";
}

TEST(FileWrapper, WritesATreeAndRefusesEscapingNames)
{
    QTemporaryDir dir;
    auto tree = FileWrapper::createDirectory();
    tree->addRegularFileWithContents("one", QStringLiteral("x.txt"));
    EXPECT_EQ(tree->addRegularFileWithContents("two", QStringLiteral("x.txt")), QStringLiteral("2 x.txt")); // unique names
    auto nested = FileWrapper::createDirectory({ { QStringLiteral("inner.txt"), FileWrapper::createRegularFile("in") } });
    tree->addFileWrapper(nested);
    EXPECT_EQ(tree->keyForFileWrapper(*nested), QStringLiteral("Untitled")); // it has no preferred name
    ASSERT_TRUE(tree->writeToPath(dir.filePath(QStringLiteral("out"))));
    QFile two(dir.filePath(QStringLiteral("out/2 x.txt")));
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    EXPECT_EQ(two.readAll(), QByteArray("two"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/Untitled/inner.txt"))));

    for (const char* name : { "..", "../escape.txt", "a/b", "" }) {
        auto bad = FileWrapper::createDirectory({ { QString::fromUtf8(name), FileWrapper::createRegularFile("x") } });
        EXPECT_FALSE(bad->writeToPath(dir.filePath(QStringLiteral("bad")))) << name;
    }
    // Written under "bad", the name "../escape.txt" would resolve to this path, directly in the
    // temporary directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.txt"))));

    tree->removeFileWrapper(*nested);
    EXPECT_TRUE(tree->keyForFileWrapper(*nested).isNull());
    EXPECT_THROW(FileWrapper::createRegularFile("x")->addFileWrapper(FileWrapper::createRegularFile("y")), Exception);
}

TEST(TextAttachment, CarriesItsFileAndAnImageCell)
{
    auto image = TextAttachment::create(FileWrapper::createRegularFile(pngOfSize(20, 10), QStringLiteral("red.png")));
    ASSERT_TRUE(image->attachmentCell());
    EXPECT_EQ(image->attachmentCell()->attachment(), image.ptr());
    EXPECT_EQ(image->attachmentCell()->cellSize(), QSizeF(20, 10));
    EXPECT_EQ(image->fileWrapper()->preferredFilename(), QStringLiteral("red.png"));

    // Not an image: a cell without size.
    auto other = TextAttachment::create(FileWrapper::createRegularFile("plain text"));
    EXPECT_EQ(other->attachmentCell()->cellSize(), QSizeF());

    // The attachment stands in the text as one placeholder character, and the object itself
    // travels in that character's attribute.
    auto text = TextAttachment::attributedStringWithAttachment(image);
    EXPECT_EQ(text->length(), 1);
    EXPECT_EQ(text->string().at(0).unicode(), AttachmentCharacter);
    EXPECT_EQ(text->attribute(AttachmentAttributeName, 0).object<TextAttachment>(), image.ptr());

    // Replacing the cell detaches the old one.
    RefPtr<TextAttachmentCell> old = image->attachmentCell();
    // The reference taken above keeps the replaced cell alive, so its back pointer can still be
    // asked for afterwards.
    image->setAttachmentCell(make<TextAttachmentCell>());
    EXPECT_EQ(old->attachment(), nullptr);
}

TEST(TextAttachmentCell, FrameSitsOnTheBaselineAndDrawsTheImage)
{
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    struct Raised : TextAttachmentCell {
        using TextAttachmentCell::TextAttachmentCell;
        // A negative y lifts the cell two units above the baseline, as y grows downwards here.
        QPointF cellBaselineOffset() const override { return { 0, -2 }; }
    };
    Raised cell(picture);
    // The bottom of the cell goes to the baseline plus the offset, 15 - 2 = 13, and the height of
    // 6 is taken off to give the top, 7; x is 10 + 0. The frame spans 10 to 18 across and 7 to 13
    // down, so (12, 9) lies inside it and (30, 9) does not.
    QRectF frame = cell.cellFrame(QRectF(0, 0, 100, 20), QPointF(10, 15), 0);
    EXPECT_EQ(frame, QRectF(10, 7, 8, 6));
    EXPECT_TRUE(cell.hitTest(QPointF(12, 9), frame));
    EXPECT_FALSE(cell.hitTest(QPointF(30, 9), frame));

    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    cell.drawWithFrame(painter, frame, 0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(12, 9), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(30, 9), QColor(Qt::white));
}
