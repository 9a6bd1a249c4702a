// Pictures stored in the project: numbered names, formats, copies never links, names that cannot lead
// out of the images folder, and the pictures of imported texts.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectImages.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

using itemstest::titles;

// Pictures go in through the document's own ProjectImages, and the tests judge them by the URLs it
// returns, the files in the images folder and the items in the model. The outside folder serves
// for source URLs that point elsewhere.
class ImagesTest : public itemstest::ProjectFixture {
protected:
    ProjectImages& images = ProjectImages::of(*document);
    QTemporaryDir outside;

    // An opaque picture has no alpha channel, while a transparent one carries alpha 80 in its
    // pixels. The numbering test relies on this to get a JPEG from the one and a PNG from the
    // other.
    static QImage picture(QRgb colour, bool transparent = false)
    {
        QImage image(8, 6, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(transparent ? qRgba(qRed(colour), qGreen(colour), qBlue(colour), 80) : colour);
        return image;
    }
    static QByteArray png(const QImage& image)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    QString imagesFolder() const { return document->temporaryDirectory() + "/images"; }
    QStringList storedNames() const { return QDir(imagesFolder()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ImagesTest, PicturesOfTheSameNameAreNumberedAndKeepTheirFormat)
{
    // The counter is static, so the test first sets it to a known value. The first cat.jpeg is
    // free and takes no number, the second takes 7; cat.png is free because its extension differs,
    // and its repeat takes 8, which leaves the counter at 9.
    ProjectImages::setNextImageNumber(7);
    // No file is written at this path: the URL lends its base name, and the pixels come from the
    // picture passed beside it.
    const QUrl source = QUrl::fromLocalFile(outside.path() + "/cat.png");
    const QUrl first = images.importImage(picture(qRgb(200, 10, 10)), source);
    const QUrl second = images.importImage(picture(qRgb(10, 200, 10)), source);
    const QUrl clear = images.importImage(picture(qRgb(10, 10, 200), true), source);
    const QUrl clearAgain = images.importImage(picture(qRgb(10, 10, 200), true), source);

    EXPECT_EQ(QFileInfo(first.toLocalFile()).fileName(), "cat.jpeg");
    EXPECT_EQ(QFileInfo(second.toLocalFile()).fileName(), "cat-7.jpeg");
    EXPECT_EQ(QFileInfo(clear.toLocalFile()).fileName(), "cat.png") << "transparency is kept in PNG";
    EXPECT_EQ(QFileInfo(clearAgain.toLocalFile()).fileName(), "cat-8.png");
    EXPECT_EQ(ProjectImages::nextImageNumber(), 9);
    // JPEG is lossy, so the green of 200 is compared with a threshold instead of exactly. The
    // first picture has a green of 10 and would fail here.
    EXPECT_EQ(QImage(second.toLocalFile()).pixelColor(0, 0).green() > 150, true) << "the second picture is its own";
    EXPECT_TRUE(QImage(clear.toLocalFile()).hasAlphaChannel());
}

TEST_F(ImagesTest, APictureAlreadyInTheProjectIsNotCopied)
{
    const QUrl stored = images.importImage(picture(qRgb(1, 2, 3)), QUrl());
    EXPECT_EQ(QFileInfo(stored.toLocalFile()).fileName(), "image.jpeg");
    // The source already lies in the images folder, so its URL comes back unchanged and the
    // different pixels passed with it add no file.
    EXPECT_EQ(images.importImage(picture(qRgb(9, 9, 9)), stored), stored);
    EXPECT_EQ(storedNames(), QStringList({ "image.jpeg" }));

    qv::RefPtr<RDFResource> item = images.addImage(picture(qRgb(9, 9, 9)), stored);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->URL(), stored);
    EXPECT_EQ(item->title(), "image.jpeg");
    EXPECT_EQ(item->valueForKey("icon").toString(), stored.toString(QUrl::FullyEncoded));
}

TEST_F(ImagesTest, StoredNamesNeverLeadOutOfTheImagesFolder)
{
    // The last part of the path counts: "../../escape.png" gives "escape.png". Where that part is
    // empty or "..", as in "a/..", the name becomes "image". Raw data gets no extension added, so
    // "shadow" stays bare although it holds a PNG.
    const std::pair<QString, QString> cases[] = {
        { "pasted.png", "pasted.png" },
        { "../../escape.png", "escape.png" },
        { "/etc/shadow", "shadow" },
        { "..", "image" },
        { "", "image" },
        { "a/..", "image" },
    };
    const QByteArray data = png(picture(qRgb(5, 5, 5)));
    for (const auto& [name, expected] : cases) {
        // Three cases expect a plain "image", so the folder is removed before each case; otherwise
        // the later ones would clash with the first.
        QDir(imagesFolder()).removeRecursively();
        const QUrl url = images.importImageData(data, name);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), imagesFolder()) << name.toStdString();
        EXPECT_EQ(storedNames(), QStringList({ expected })) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(document->temporaryDirectory() + "/escape.png"));

    qv::RefPtr<RDFResource> pasted = images.addImage(picture(qRgb(5, 5, 5)), QStringLiteral("pasted.png"));
    EXPECT_EQ(QFileInfo(pasted->URL().toLocalFile()).absolutePath(), imagesFolder()) << "never under /tmp";
    // The extension is left open because it follows the picture's format: an opaque picture passed
    // as cat.png is stored as cat.jpeg.
    EXPECT_TRUE(QFileInfo(pasted->URL().toLocalFile()).fileName().startsWith("pasted"));
}

TEST_F(ImagesTest, NewImageItemsGoToTheirPlaceOrTheImagesContainer)
{
    qv::Ref<RDFResource> imagesContainer = model.createResource("urn:quorvel:images", RDFSeqClass);
    imagesContainer->addValue(model.createLiteral(QVImageClass), QVPreferredItemTypeProperty);
    root().addItem(imagesContainer);
    qv::Ref<RDFResource> board = folder("Board");
    item("First", board);
    item("Last", board);

    qv::RefPtr<RDFResource> dropped = images.addImage(picture(qRgb(1, 1, 1)), board.ptr(), 1);
    qv::RefPtr<RDFResource> appended = images.addImage(picture(qRgb(2, 2, 2)));
    qv::RefPtr<RDFResource> fromData = images.addImageData(png(picture(qRgb(3, 3, 3))), "scan.png");
    // An explicit null parent differs from leaving the parent out: this item lands in no
    // container, while the two calls above end in the images container.
    qv::RefPtr<RDFResource> loose = images.addImage(picture(qRgb(4, 4, 4)), nullptr, 0);
    ASSERT_TRUE(dropped && appended && fromData && loose);
    EXPECT_EQ(board->indexOfItem(*dropped), 1);
    EXPECT_EQ(imagesContainer->items().size(), 2);
    EXPECT_EQ(imagesContainer->items().last().ptr(), fromData.get());
    EXPECT_EQ(fromData->resourceType(), QVImageClass);
    EXPECT_TRUE(loose->backlinks().isEmpty());
}

TEST_F(ImagesTest, ImagesOfAnImportedTextBecomeProjectImagesAndOthersStay)
{
    const QByteArray picturePNG = png(picture(qRgb(50, 60, 70)));
    qv::Ref<qv::TextAttachment> image = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(picturePNG, "figure.png"));
    qv::Ref<qv::TextAttachment> other = qv::TextAttachment::create(qv::FileWrapper::createRegularFile("plain words", "notes.txt"));
    qv::Ref<qv::TextAttachment> unnamed = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(picturePNG));
    // The three U+FFFC characters stand at 0, 2 and 4 with spaces between them, and the
    // attachments are laid on them one by one.
    qv::Ref<QVStyledTextStorage> text = styledText({ { "Body Text", QStringLiteral("\uFFFC \uFFFC \uFFFC\n") } });
    text->addAttribute(qv::AttachmentAttributeName, image, qv::Range(0, 1));
    text->addAttribute(qv::AttachmentAttributeName, other, qv::Range(2, 1));
    text->addAttribute(qv::AttachmentAttributeName, unnamed, qv::Range(4, 1));
    // Fetched before the import, so that the comparison afterwards shows whether the cell was
    // replaced.
    const qv::RefPtr<qv::TextAttachmentCell> otherCell = other->attachmentCell();

    images.importImagesFromTextStorage(*text);
    // The unnamed attachment holds the same PNG bytes as the figure, yet without a file name it
    // adds no file and gets no resizable cell.
    EXPECT_EQ(storedNames(), QStringList({ "figure.png" }));
    auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(image->attachmentCell().get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->canResize());
    qv::RefPtr<RDFResource> item = model.findResource(cell->resourceIdentifier());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->resourceType(), QVImageClass);
    EXPECT_EQ(other->attachmentCell(), otherCell) << "a file that is no picture keeps its attachment";
    EXPECT_FALSE(dynamic_cast<QXResizableTextAttachmentCell*>(unnamed->attachmentCell().get()));
}

} // namespace
