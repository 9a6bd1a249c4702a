/*
 * Checks the cards a board shows for images, photos and notes, from reading a picture file to the
 * pixels drawn. The image tests start at the transforms that turn, mirror and stretch a stored
 * bitmap, go on to files written to a temporary folder, and end with views whose rendered pixels
 * are sampled at chosen points. Items reach the views through setObjectValue, and the views read
 * them by key, so the Item class here stands for a project object with a key table. The last tests
 * cover copying a card prototype, writing a note back to its item and the registry's prototypes.
 */
#include "QVAppKit/editors/boards/QVImageFile.h"
#include "QVAppKit/editors/boards/QVImageFileView.h"
#include "QVAppKit/editors/boards/QVImageItemContainer.h"
#include "QVAppKit/editors/boards/QVNoteItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A project item as the board's views read it.
class Item : public qv::Object {
public:
    // The tests set these fields directly, which bypasses the key table and so does not count as a
    // write.
    QString title;
    QString summary;
    QString icon;
    // The item's own URI ("stringValue"): an image item's is its file.
    QString uri;
    // False makes the item a group, whose children are in items.
    bool leaf = true;
    qv::ValueArray items;
    // Counts calls of the summary setter, including those that store an equal value, so that a
    // needless write shows up.
    int summaryWrites = 0;

    // Extends the base class's table and is built once, on the first call, then shared by all
    // items. An empty icon reads as a null value and not as an empty string, which is how an item
    // says that it has no picture. Only title and summary can be written by key.
    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Item>(qv::Object::keyTable())
                                              .property(
                                                  "title", [](const Item& i) { return qv::Value(i.title); }, [](Item& i, const qv::Value& v) { i.title = v.toString(); })
                                              .property(
                                                  "summary", [](const Item& i) { return qv::Value(i.summary); }, [](Item& i, const qv::Value& v) { ++i.summaryWrites; i.summary = v.toString(); })
                                              .readOnly("icon", [](const Item& i) { return i.icon.isEmpty() ? qv::Value() : qv::Value(i.icon); })
                                              .readOnly("stringValue", [](const Item& i) { return qv::Value(i.uri); })
                                              .readOnly("isLeaf", [](const Item& i) { return qv::Value(i.leaf); })
                                              .readOnly("items", [](const Item& i) { return qv::Value(i.items); })
                                              .build();
        return table;
    }
};

TEST(QVImageFile, TheEightOrientationsTurnAndMirrorTheStoredImageUpright)
{
    struct Case {
        int orientation;
        QSizeF shown;
        QPointF storedTopLeftGoesTo;
    };
    // Orientations 5 to 8 swap width and height. In 6 the image turns a quarter clockwise: the
    // stored top-left corner lands at the top right, (3000, 0).
    const Case cases[] = {
        { 1, { 4000, 3000 }, { 0, 0 } },
        { 2, { 4000, 3000 }, { 4000, 0 } },
        { 3, { 4000, 3000 }, { 4000, 3000 } },
        { 4, { 4000, 3000 }, { 0, 3000 } },
        { 5, { 3000, 4000 }, { 0, 0 } },
        { 6, { 3000, 4000 }, { 3000, 0 } },
        { 7, { 3000, 4000 }, { 3000, 4000 } },
        { 8, { 3000, 4000 }, { 0, 4000 } },
        { 0, { 4000, 3000 }, { 0, 0 } }, // out of range: as 1
        { 9, { 4000, 3000 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        const QTransform t = QVImageFile::imageTransform({ 4000, 3000 }, 72, 72, c.orientation);
        // The shown rectangle has to start at (0, 0) in all cases, so the transform must also
        // shift the image back after a turn or mirroring that would put it at negative
        // coordinates.
        EXPECT_EQ(t.mapRect(QRectF(0, 0, 4000, 3000)), QRectF(QPointF(0, 0), c.shown)) << c.orientation;
        EXPECT_EQ(t.map(QPointF(0, 0)), c.storedTopLeftGoesTo) << c.orientation;
    }
    // Orientation 6: the stored top-right corner is shown bottom-right.
    EXPECT_EQ(QVImageFile::imageTransform({ 4000, 3000 }, 72, 72, 6).map(QPointF(4000, 0)), QPointF(3000, 4000));
}

TEST(QVImageFile, ResolutionStretchesTheAxisOfLowerResolutionSoPixelsAreSquare)
{
    struct Case {
        double dpiWidth, dpiHeight;
        int orientation;
        QSizeF shown;
    };
    // The first case has half as many dots per inch across as down, so its width is doubled: 100 ×
    // 144 / 72 = 200. The stretch belongs to the stored axes and comes before the turn, so
    // orientation 6 turns the same 200 × 100 into 100 × 200.
    const Case cases[] = {
        { 72, 144, 1, { 200, 100 } },
        { 144, 72, 1, { 100, 200 } },
        { 72, 144, 6, { 100, 200 } },
        { 0, 0, 1, { 100, 100 } }, // missing: 72 each
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVImageFile::imageTransform({ 100, 100 }, c.dpiWidth, c.dpiHeight, c.orientation).mapRect(QRectF(0, 0, 100, 100)).size(), c.shown);
}

class BoardImageFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Writes a single-coloured PNG into the temporary folder and returns its path. QImage keeps
    // its resolution in whole dots per metre, so 72 dots per inch become 2835 and read back as
    // about 72.009; compare a resolution read from such a file with a tolerance.
    QString write(const QString& name, QSize size, QColor color, double dpiWidth = 72, double dpiHeight = 72)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        image.setDotsPerMeterX(qRound(dpiWidth / 0.0254));
        image.setDotsPerMeterY(qRound(dpiHeight / 0.0254));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

TEST(QVImageFile, ACraftedResolutionNeverStretchesAPictureBeyondItsBounds)
{
    struct Case {
        QSize pixels;
        double dpiWidth, dpiHeight;
        QSizeF upright; // the size a board gives its card from
        QSizeF made; // the photo's picture
    };
    // Both sizes come from the stretched size, scaled down evenly where the longer side passes a
    // limit. At 1 × 1000 the 200 pixels stretch to 200000 × 200; scaled to 16384 that is 16.384
    // high, and scaled to 2048 it is 2.048 high. The last bitmap stretches to 8000 × 100, but its
    // picture is held to its own 4000, which halves the height to 50.
    const Case cases[] = {
        // Square pixels: as stored.
        { { 300, 200 }, 72, 72, { 300, 200 }, { 300, 200 } },
        // A twofold stretch stays below the full-density side.
        { { 300, 200 }, 72, 144, { 600, 200 }, { 600, 200 } },
        // 1 × 1000 dots per inch: the upright size is bounded to the largest shown side, the picture to
        // the full-density side.
        { { 200, 200 }, 1, 1000, { 16384, 16.384 }, { 2048, 2.048 } },
        { { 200, 200 }, 1000, 1, { 16.384, 16384 }, { 2.048, 2048 } },
        // A large bitmap may keep its own pixels, but is stretched no further.
        { { 4000, 100 }, 72, 144, { 8000, 100 }, { 4000, 50 } },
    };
    for (const Case& c : cases) {
        QVImageFile file;
        // The pixels are left unfilled, since only the size and the resolution enter the
        // computation.
        file.image = QImage(c.pixels, QImage::Format_RGB32);
        file.dpiWidth = c.dpiWidth;
        file.dpiHeight = c.dpiHeight;
        const QSizeF upright = file.uprightSize();
        EXPECT_NEAR(upright.width(), c.upright.width(), 0.01) << c.dpiWidth << " x " << c.dpiHeight;
        EXPECT_NEAR(upright.height(), c.upright.height(), 0.01) << c.dpiWidth << " x " << c.dpiHeight;
        const QSizeF made = file.boundedImageTransform().mapRect(QRectF(QPointF(), QSizeF(c.pixels))).size();
        EXPECT_NEAR(made.width(), c.made.width(), 0.01) << c.dpiWidth << " x " << c.dpiHeight;
        EXPECT_NEAR(made.height(), c.made.height(), 0.01) << c.dpiWidth << " x " << c.dpiHeight;
    }
}

TEST_F(BoardImageFiles, AFileIsReadWithItsResolutionAndFittedOnlyDownUnlessAllowed)
{
    const QString path = write(QStringLiteral("tall-dots.png"), { 100, 100 }, Qt::red, 72, 144);
    qv::Result<QVImageFile> file = QVImageFile::read(path);
    ASSERT_TRUE(file);
    EXPECT_NEAR(file->dpiWidth, 72, 0.1);
    EXPECT_NEAR(file->dpiHeight, 144, 0.1);
    const QSizeF shown = file->imageTransform().mapRect(QRectF(0, 0, 100, 100)).size();
    EXPECT_NEAR(shown.width(), 200, 0.01);
    EXPECT_NEAR(shown.height(), 100, 0.01);

    QVImageFileView view;
    view.resize(400, 300);
    ASSERT_TRUE(view.setImageURL(QUrl::fromLocalFile(path)));
    const auto near = [](QRectF a, QRectF b) {
        return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
    };
    // The picture is shown 200 × 100 in a view of 400 × 300, so 100 points remain on all four
    // sides.
    EXPECT_TRUE(near(view.imageRect(), QRectF(100, 100, 200, 100))) << "smaller than the view: natural size, centred";
    // With a margin of 10 the view offers 380 × 280. The width is the tighter limit: 380 / 200 =
    // 1.9, which gives a height of 190 and a top of (300 - 190) / 2 = 55.
    view.setCanScaleUp(true);
    EXPECT_TRUE(near(view.imageRect(), QRectF(10, 55, 380, 190))) << "enlarged to the margins";
}

TEST_F(BoardImageFiles, AMissingFileOrAPipeKeepsTheImageAndAnEmptyURLShowsTheEmptyWell)
{
    QVImageFileView view;
    view.resize(120, 100);
    ASSERT_TRUE(view.setImageURL(QUrl::fromLocalFile(write(QStringLiteral("a.png"), { 20, 10 }, Qt::blue))));
    const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
    // Opening a pipe for reading blocks until something opens it for writing, so a view that
    // simply opened the path would hang here. The name ends in .png, so the refusal cannot rest on
    // the extension.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : { dir.filePath(QStringLiteral("gone.png")), pipe }) {
        // A refused file must leave the earlier 20 × 10 picture in place, which the size below
        // shows.
        EXPECT_FALSE(view.setImageURL(QUrl::fromLocalFile(path))) << path.toStdString();
        ASSERT_TRUE(view.hasImage());
        EXPECT_EQ(view.imageFile()->pixelSize(), QSize(20, 10));
    }
    EXPECT_EQ(view.grab().toImage().pixelColor(60, 50), QColor(Qt::blue));
    // An empty URL is a valid request to clear the view, so it succeeds where an unreadable file
    // fails.
    EXPECT_TRUE(view.setImageURL(QUrl()));
    EXPECT_FALSE(view.hasImage());
    const QImage well = view.grab().toImage();
    EXPECT_EQ(well.pixelColor(3, 3), QColor(Qt::white)) << "the white border";
    EXPECT_EQ(well.pixelColor(8, 50), QColor(Qt::lightGray)) << "the grey frame";
}

TEST_F(BoardImageFiles, AGroupPhotoComposesItsChildrenInTheSmallestSquareGridThatHoldsThem)
{
    const QString red = QUrl::fromLocalFile(write(QStringLiteral("red.png"), { 8, 8 }, Qt::red)).toString();
    struct Case {
        int children;
        int divisions;
        int filled;
    };
    // The grid has the fewest divisions whose square holds the children, but at least 2 and at
    // most 4. Five children need 3 × 3, since 2 × 2 holds four. Of twenty children only the first
    // 16 get a tile.
    for (const Case& c : { Case { 3, 2, 3 }, Case { 5, 3, 5 }, Case { 20, 4, 16 }, Case { 0, 2, 0 } }) {
        auto group = qv::make<Item>();
        group->leaf = false;
        for (int i = 0; i < c.children; ++i) {
            auto child = qv::make<Item>();
            child->icon = red;
            group->items.append(qv::Value(qv::RefPtr<qv::Object>(child.ptr())));
        }
        QVPhotoView photo;
        photo.resize(140, 140);
        photo.setImageRect(QRectF(0, 0, 120, 120));
        photo.setObjectValue(group.ptr());
        EXPECT_TRUE(photo.isGroup());
        const QImage composed = photo.createDefaultGroupImage();
        // The composed image covers the 120-point image rectangle and not the whole 140-point
        // view, so three divisions give tiles of 40.
        const double tile = 120.0 / c.divisions;
        int red = 0;
        for (int row = 0; row < c.divisions; ++row) {
            for (int column = 0; column < c.divisions; ++column) {
                // Sampled in the middle of the tile, at 20, 60 and 100 for tiles of 40, away from
                // any edge between tiles.
                const QColor centre = composed.pixelColor(int((column + 0.5) * tile), int((row + 0.5) * tile));
                const bool isRed = centre == QColor(Qt::red);
                // Tiles fill row by row from the top left.
                EXPECT_EQ(isRed, row * c.divisions + column < c.filled) << c.children << " children, tile " << row << "," << column;
                red += isRed;
            }
        }
        EXPECT_EQ(red, c.filled);
    }
}

// An item's "icon" names its picture where it was when the item was made, in the working copy of an
// earlier session; when that file is gone the item's own file (an image item's) is shown instead.
TEST_F(BoardImageFiles, AnIconWhoseFileIsGoneGivesWayToTheItemsOwnFile)
{
    const QString icon = write(QStringLiteral("icon.png"), { 10, 10 }, Qt::red);
    const QString own = write(QStringLiteral("own.png"), { 10, 10 }, Qt::green);
    // The folders in this path are never created, so nothing can exist there.
    const QString gone = dir.filePath(QStringLiteral("earlier/images/own.png"));
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };
    const struct {
        const char* name;
        QString icon;
        QString uri;
        QString shown;
    } cases[] = {
        { "an icon that exists", url(icon), url(own), icon },
        { "an icon that is gone", url(gone), url(own), own },
        { "an icon that is gone, no own file", url(gone), QStringLiteral("urn:quorvel:character"), QString() },
        { "no icon", QString(), url(own), QString() },
    };
    // The item's own file steps in only for an icon that is named but gone. Without an icon the
    // path stays empty even though the own file exists, and a URI that names no file gives an
    // empty path too.
    for (const auto& c : cases) {
        auto item = qv::make<Item>();
        item->icon = c.icon;
        item->uri = c.uri;
        EXPECT_EQ(QVPhotoView::imagePathForValue(*item), c.shown) << c.name;
    }

    auto image = qv::make<Item>();
    image->icon = url(gone);
    image->uri = url(own);
    // The image card has to follow the same rule as imagePathForValue above, so it shows the green
    // file.
    QVImageItemContainer card;
    card.resize(60, 60);
    card.setObjectValue(image.ptr());
    ASSERT_TRUE(card.imageView().hasImage()) << "not the empty well";
    EXPECT_EQ(card.grab().toImage().pixelColor(30, 30), QColor(Qt::green));
}

// A picture of the item's own lies on the light mat, which reaches the photo's top edge above a tall
// one; the default picture lies in the grey well, and nothing is drawn around the well.
TEST_F(BoardImageFiles, AnOwnPictureLiesOnTheMatAndTheDefaultOneInTheWellAlone)
{
    QVPhotoView photo;
    photo.resize(160, 150);
    // Leaves eight rows free above the image rectangle, where the mat can show and the well must
    // not.
    photo.setImageRect(QRectF(8, 8, 144, 110));
    QImage stand(20, 20, QImage::Format_ARGB32_Premultiplied);
    stand.fill(Qt::red);
    photo.setDefaultImage(stand);
    // Renders onto a transparent image with no render flags, so Qt adds neither the widget's
    // background nor its children. A pixel the photo does not paint itself therefore keeps alpha
    // 0.
    const auto painted = [&photo] {
        QImage image(photo.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        photo.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // Collects the colours of a whole row, so that a single painted pixel anywhere in it is
    // noticed. A set holding only 0 means that the row is fully transparent.
    const auto rowColours = [](const QImage& image, int y) {
        QSet<QRgb> colours;
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
        return colours;
    };
    auto item = qv::make<Item>();
    item->title = QStringLiteral("Mara Voss");

    photo.setObjectValue(item.ptr());
    QImage shown = painted();
    // The square stand-in fills the well's height, centred: the well shows beside it.
    EXPECT_EQ(shown.pixelColor(80, 60), QColor(Qt::red));
    // The square picture is 110 wide in a well of 144 and covers x from 25 to 135, so x 12 lies in
    // the well beside it.
    EXPECT_EQ(shown.pixelColor(12, 60), photo.palette().color(QPalette::Button)) << "the well";
    EXPECT_EQ(rowColours(shown, 3), QSet<QRgb> { 0 }) << "nothing above the well";

    item->icon = QUrl::fromLocalFile(write(QStringLiteral("tall.png"), { 20, 40 }, Qt::blue)).toString();
    // The item is the same object as before, but its icon has changed since, so setting it again
    // must read the icon afresh.
    photo.setObjectValue(item.ptr());
    shown = painted();
    EXPECT_EQ(shown.pixelColor(80, 60), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(80, 3), photo.palette().color(QPalette::Base)) << "the mat above the picture";
    EXPECT_EQ(shown.pixelColor(12, 60).alpha(), 0) << "no well beside a picture of its own";
}

TEST(QVBoardItems, ACopiedContainerDrawsAGroupAsAPileEvenWhenThePrototypeDidNot)
{
    QVPhotoItemContainer prototype;
    prototype.resize(160, 150);
    prototype.photo().setImageRect(QRectF(8, 8, 144, 110));
    EXPECT_FALSE(prototype.showGroupAsStack());
    auto group = qv::make<Item>();
    group->leaf = false;
    prototype.setObjectValue(group.ptr());
    // Without the pile the inner view fills the card, even for a group.
    EXPECT_EQ(prototype.itemView()->geometry(), QRect(0, 0, 160, 150));

    // The copy turns the pile on by itself, so cards made from a prototype show groups as piles
    // whatever the prototype says.
    std::unique_ptr<QVStackViewItemContainer> copy = prototype.makeCopy();
    EXPECT_TRUE(copy->showGroupAsStack());
    copy->setObjectValue(group.ptr());
    EXPECT_TRUE(copy->isGroup());
    // The pile takes 4 points off the right and the bottom: 160 - 4 = 156 and 150 - 4 = 146.
    EXPECT_EQ(copy->itemView()->geometry(), QRect(0, 0, 156, 146));
    const QImage picture = copy->grab().toImage();
    // The lower cards peek out at the right and the bottom.
    EXPECT_EQ(picture.pixelColor(159, 75), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(80, 149), QColor(Qt::white));

    auto leaf = qv::make<Item>();
    // A card can be given another item later, so the inset for the pile must be undone when a leaf
    // follows a group.
    copy->setObjectValue(leaf.ptr());
    EXPECT_EQ(copy->itemView()->geometry(), QRect(0, 0, 160, 150));
}

TEST(QVBoardItems, ANoteWritesItsSummaryOnEveryKeystrokeAndNothingWhenUnchanged)
{
    auto item = qv::make<Item>();
    item->summary = QStringLiteral("Rain");
    QVNoteItemContainer note;
    note.resize(160, 160);
    note.show();
    note.setObjectValue(item.ptr());
    EXPECT_EQ(note.text(), QStringLiteral("Rain"));
    EXPECT_EQ(item->summaryWrites, 0) << "showing the summary writes nothing";
    note.beginEditing();
    // Two keys make two writes, as the summary is stored while typing and not when editing ends.
    // The result also shows that editing begins with the cursor after the existing text.
    QTest::keyClicks(&note.noteView(), QStringLiteral("s!"));
    EXPECT_EQ(item->summaryWrites, 2);
    EXPECT_EQ(item->summary, QStringLiteral("Rains!"));
    // Retyping what the summary already holds writes nothing.
    item->summaryWrites = 0;
    // The new text has to be compared with the summary before it is stored; otherwise the counter,
    // set back to 0 just above, would rise although nothing changed.
    note.noteView().setPlainText(QStringLiteral("Rains!"));
    EXPECT_EQ(item->summaryWrites, 0);
}

TEST(QVBoardItems, TheRegistryHasNotePhotoAndImagePrototypes)
{
    // The registry is shared by the whole process, so the test only reads its prototypes and
    // changes none of them.
    QVStackViewItemRegistry& registry = QVStackViewItemRegistry::sharedInstance();
    EXPECT_NE(dynamic_cast<QVNoteItemContainer*>(registry.noteView()), nullptr);
    EXPECT_NE(dynamic_cast<QVPhotoItemContainer*>(registry.photoView()), nullptr);
    ASSERT_NE(registry.imageView(), nullptr);
    EXPECT_TRUE(registry.imageView()->canResize());
    EXPECT_EQ(registry.photoView()->originalSize(), QSizeF(QVStackViewItemRegistry::PhotoSize));
}

} // namespace
