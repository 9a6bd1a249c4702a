/*
 * Checks the board's zoom from the factor arithmetic up to the painted pixels. The first tests ask
 * the static step and fit functions, or read scaleFactor() after a command. OverviewBoard then
 * zooms out to the whole board and drives the guide rectangle with synthetic mouse events. The
 * later tests grab the board into an image and compare single pixels, or the pictures cached in
 * cells, with values worked out beforehand. Those cell pictures are made by painting, so a test
 * that inspects them grabs the board first.
 */
#include "BoardModelSupport.h"
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVBoardGeometry.h"
#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCorkTile.h"
#include "QVAppKit/editors/boards/QVStackCell.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using BoardTesting::GridBoard;

TEST(QVStackViewZoom, StepsMoveToTheNeighbouringTableFactor)
{
    // The 0.1 * 3 row guards against exact comparison: it lies a hair above 0.3, and a plain
    // search for the next smaller step would answer 0.3, a zoom-out that changes nothing visible.
    // The 0.05 row lies below the whole table, from where only zooming in is possible.
    const struct {
        double from;
        std::optional<double> in;
        std::optional<double> out;
    } cases[] = {
        { 0.35, 0.4, 0.3 },
        { 1.0, std::nullopt, 0.9 },
        { 0.1, 0.2, std::nullopt },
        { 0.1 * 3, 0.4, 0.2 }, // 0.30000000000000004 is the step 0.3
        { 0.05, 0.1, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVStackView::zoomStepAbove(c.from), c.in) << c.from;
        EXPECT_EQ(QVStackView::zoomStepBelow(c.from), c.out) << c.from;
    }
}

TEST(QVStackViewZoom, ZoomCommandsChangeTheBoardAndStopAtTheEnds)
{
    GridBoard b(6);
    b.board->setScaleFactor(0.35);
    b.board->zoomIn();
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 0.4);
    b.board->setScaleFactor(0.35);
    b.board->zoomOut();
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 0.3);
    // Cells are rounded up to whole points: 128 * 0.3 is 38.4, so each side becomes 39.
    EXPECT_EQ(b.board->scaledCellSize(), QSizeF(std::ceil(128 * 0.3), std::ceil(128 * 0.3)));
    b.board->zoomActualSize();
    EXPECT_EQ(b.board->scaleFactor(), 1.0);
    b.board->zoomIn(); // beeps
    EXPECT_EQ(b.board->scaleFactor(), 1.0);
    b.board->setScaleFactor(0.1);
    b.board->zoomOut(); // beeps
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 0.1);
}

// A data source that takes the zoom factor itself. It only records what it is told and passes
// nothing back, so the board it serves stays at its first factor.
class ScaleTakingSource : public BoardTesting::ListSource {
public:
    std::vector<double> factors;
    ScaleTakingSource() { methods = QVStackViewMinimumDataSourceMethods | QVStackViewDataSourceMethod::SetScaleFactor; }
    void setScaleFactor(QVStackView&, double factor) override { factors.push_back(factor); }
};

// The zoom commands work out the new factor as usual but hand it over. The board never leaves 1.0,
// so zooming out reports 0.9, the step below 1.0, and fitting three cells in 600 by 400 reports
// 1.0.
TEST(QVStackViewZoom, ADataSourceThatTakesTheFactorGetsItInsteadOfTheBoard)
{
    BoardTesting::ScrolledBoard s({ 600, 400 });
    auto source = qv::make<ScaleTakingSource>();
    source->objects = ScaleTakingSource::makeObjects(3);
    auto prototype = BoardTesting::makePrototype({ 128, 128 });
    s.board->setItemPrototype(prototype.get());
    s.board->setDataSource(source.ptr(), source.ptr());
    s.board->zoomOut();
    s.board->zoomFitPage();
    EXPECT_EQ(source->factors, (std::vector<double> { 0.9, 1.0 }));
    EXPECT_EQ(s.board->scaleFactor(), 1.0);
}

// The expected factors follow from the layout at full size. One column is 128 + 2 * 16 = 160 wide,
// and six rows are 6 * 128 + 5 * 16 + 2 * 16 = 880 high. At 144 / 160 = 0.9 that is 792 points,
// which fits in 1000 but not in 300. Two columns are 304 wide and their three rows 448 high, so
// 144 / 304, about 0.47, gives roughly 212 and fits.
TEST(QVStackViewZoom, FitPageFindsTheLargestFactorAtWhichAllStacksFit)
{
    const QSizeF cell(128, 128);
    const QSizeF margin(16, 16);
    const QSizeF spacing(16, 16);
    // The result is held between 0.1 and 1.0. A width of 10 would need 10 / 160 = 0.0625 and gets
    // 0.1. Three stacks in one column are 448 high, too tall for 384; two columns would allow 584
    // / 304, about 1.9, and are cut to 1.0.
    const struct {
        const char* what;
        QSizeF visible;
        qint64 count;
        double factor;
    } cases[] = {
        { "one column at the fitted width", { 144, 1000 }, 6, 144.0 / 160 },
        { "two columns when one is too tall", { 144, 300 }, 6, 144.0 / (2 * 128 + 32 + 16) },
        { "wide enough for full size", { 1000, 1000 }, 1, 1.0 },
        { "more columns never pass full size", { 584, 384 }, 3, 1.0 },
        { "many stacks stop at 0.1", { 144, 300 }, 5000, 0.1 },
        { "a sliver gets 0.1", { 10, 300 }, 6, 0.1 },
        { "nothing visible still stays positive", { -6, -6 }, 6, 0.1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QVStackView::fitPageScaleFactor(c.visible, cell, margin, spacing, c.count), c.factor) << c.what;
}

TEST(QVStackViewZoom, FittingUsesTheVisibleSizeLessSixteen)
{
    GridBoard b(6, { 176, 400 });
    EXPECT_EQ(b.board->fitVisibleSize(), QSizeF(160, 384));
    b.board->zoomFitWidth();
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 1.0); // 160 / (128 + 2 * 16)
    GridBoard narrow(6, { 96, 400 });
    narrow.board->zoomFitWidth();
    EXPECT_DOUBLE_EQ(narrow.board->scaleFactor(), 80.0 / 160);
    // Fitting the page starts from the full-size cells and not from the 0.5 just set. One column
    // at 0.5 would be 440 points high, over the 384 available, so the page needs a smaller factor
    // than the width did.
    narrow.board->zoomFitPage();
    EXPECT_DOUBLE_EQ(narrow.board->scaleFactor(), QVStackView::fitPageScaleFactor({ 80, 384 }, { 128, 128 }, { 16, 16 }, { 16, 16 }, 6));
}

TEST(QVStackViewZoom, NavigateOutWithEverythingInViewDoesNothing)
{
    GridBoard b(2);
    b.board->navigateOut();
    EXPECT_EQ(b.board->scaleFactor(), 1.0);
    EXPECT_TRUE(b.board->navigationGuide().isEmpty());
}

// Forty stacks in four columns: ten rows, a board 1456 points high in a 600 x 400 view.
struct OverviewBoard : GridBoard {
    double ratio = 0;
    OverviewBoard()
        : GridBoard(40)
    {
        board->setShouldUseBackgroundImage(false);
        board->setBackgroundColor(QColor(200, 200, 200));
        area.verticalScrollBar()->setValue(300);
        // Taken while the board is still at full size: navigateOut() shrinks it, and the height
        // read after that would give about 1.
        ratio = 400.0 / board->height();
        board->navigateOut();
    }
    void mouse(QEvent::Type type, QPointF point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, point, board->mapToGlobal(point), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(board, &event);
    }
};

// The guide is the formerly visible area times the new factor. At 400 / 1456, about 0.275, the
// view of 600 by 400 at offset 300 becomes a rectangle about 165 by 110 at y 82.
TEST(QVStackViewZoom, NavigateOutShowsTheFormerViewAsAGuideOnTheSmallerBoard)
{
    OverviewBoard b;
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), b.ratio);
    EXPECT_NEAR(b.board->navigationGuide().y(), 300 * b.ratio, 1e-9);
    EXPECT_NEAR(b.board->navigationGuide().height(), 400 * b.ratio, 1e-9);
    EXPECT_NEAR(b.board->navigationGuide().width(), 600 * b.ratio, 1e-9);

    b.board->toggleNavigationGuide();
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 1.0);
    EXPECT_TRUE(b.board->navigationGuide().isEmpty());
    EXPECT_NEAR(b.area.verticalScrollBar()->value(), 300, 1) << "back where the guide was";

    for (void (QVStackView::*command)() : { &QVStackView::zoomIn, &QVStackView::zoomOut, &QVStackView::zoomActualSize }) {
        // Each command starts from a fresh overview. The return to full size comes first because
        // navigating out does nothing while the whole board is in view.
        b.board->zoomActualSize();
        b.board->navigateOut();
        ASSERT_FALSE(b.board->navigationGuide().isEmpty());
        (b.board->*command)();
        EXPECT_TRUE(b.board->navigationGuide().isEmpty());
    }
}

TEST(QVStackViewZoom, TheGuideStaysInsideTheBoardWhenDraggedAndAnAltReleaseZoomsInOnIt)
{
    OverviewBoard b;
    const QSizeF guide = b.board->navigationGuide().size();
    const QPointF inside = b.board->navigationGuide().center();
    b.mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_TRUE(b.board->isMovingNavigationGuide());
    EXPECT_TRUE(b.board->selectionIndexes().isEmpty()) << "presses on the guide never select";
    b.mouse(QEvent::MouseMove, inside + QPointF(5000, 5000), Qt::LeftButton);
    EXPECT_EQ(b.board->navigationGuide().bottomRight(), QPointF(b.board->width(), b.board->height()));
    EXPECT_EQ(b.board->navigationGuide().size(), guide);
    b.mouse(QEvent::MouseMove, inside - QPointF(5000, 5000), Qt::LeftButton);
    EXPECT_EQ(b.board->navigationGuide().topLeft(), QPointF(0, 0));
    // The pointer is still 4980 points above where it was pressed, yet the guide moves down by 20.
    // The step is therefore counted from the previous event and added to the clamped guide;
    // measured from the press, it would keep the guide pinned at the top.
    b.mouse(QEvent::MouseMove, inside - QPointF(5000, 5000) + QPointF(0, 20), Qt::LeftButton);
    EXPECT_EQ(b.board->navigationGuide().topLeft(), QPointF(0, 20));
    // The release is far from the last move and must not shift the guide. Alt then zooms in on the
    // guide at y 20, which is 20 / 0.275 or about 73 points at full size.
    b.mouse(QEvent::MouseButtonRelease, inside, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(b.board->isMovingNavigationGuide());
    EXPECT_DOUBLE_EQ(b.board->scaleFactor(), 1.0);
    EXPECT_TRUE(b.board->navigationGuide().isEmpty());
    EXPECT_NEAR(b.area.verticalScrollBar()->value(), 20 / b.ratio, 1);
}

// Under the shade the background's 200 keeps 0.6 of its value and becomes 120. The corner sampled
// for it lies well outside the guide, which ends near x 165 and y 192.
TEST(QVStackViewZoom, TheGuideShadesTheBoardAndFramesAClearAreaInWhite)
{
    OverviewBoard b;
    const QRectF guide = b.board->navigationGuide();
    const QImage picture = b.board->grab().toImage();
    const QColor shaded = picture.pixelColor(b.board->width() - 3, b.board->height() - 3);
    EXPECT_NEAR(shaded.red(), 200 * 0.6, 1) << "black at 0.4 over the background";
    EXPECT_EQ(picture.pixelColor(1, static_cast<int>(guide.center().y())), QColor(200, 200, 200)) << "clear inside the guide";
    EXPECT_EQ(picture.pixelColor(static_cast<int>(guide.right()), static_cast<int>(guide.center().y())), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(static_cast<int>(guide.center().x()), static_cast<int>(guide.bottom())), QColor(Qt::white));
}

// An empty board: the background is all there is to see.
TEST(QVStackViewZoom, TheBackgroundTileComesFromItsFileOrFallsBackToTheBuiltInOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString redPath = folder.filePath("red.png");
    ASSERT_TRUE(red.save(redPath));
    const QString fifo = folder.filePath("fifo.png");
    // Opening a named pipe for reading waits until something opens it for writing, so a loader
    // that opened this path without checking its kind would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QImage cork = QVCorkTile();

    const struct {
        QString path;
        QString source;
        QColor at;
    } cases[] = {
        { redPath, redPath, Qt::red },
        { folder.filePath("missing.png"), QVStackView::BuiltInBackgroundTile, cork.pixelColor(300 % 128, 200 % 128) },
        { fifo, QVStackView::BuiltInBackgroundTile, cork.pixelColor(300 % 128, 200 % 128) },
        { folder.path(), QVStackView::BuiltInBackgroundTile, cork.pixelColor(300 % 128, 200 % 128) },
        { QString(""), QVStackView::BuiltInBackgroundTile, cork.pixelColor(300 % 128, 200 % 128) },
    };
    for (const auto& c : cases) {
        GridBoard b(0);
        b.board->setBackgroundImagePath(c.path);
        const QImage picture = b.board->grab().toImage();
        EXPECT_EQ(b.board->backgroundTileSource(), c.source) << c.path.toStdString();
        EXPECT_EQ(picture.pixelColor(300, 200), c.at) << c.path.toStdString();
    }
}

TEST(QVStackViewZoom, TheBackgroundScalesWithTheBoardOrIsAPlainColour)
{
    GridBoard b(0);
    const QImage cork = QVCorkTile();
    EXPECT_EQ(b.board->grab().toImage().pixelColor(300, 200), cork.pixelColor(300 % 128, 200 % 128)) << "cork at full size, before any zoom or path";
    EXPECT_EQ(b.board->backgroundTileSource(), QVStackView::BuiltInBackgroundTile);
    b.board->setScaleFactor(0.5);
    // At half size the tile is 64 pixels, filtered once from the full tile, and repeats at that period.
    const QImage half = b.board->grab().toImage();
    // 300 % 64 is 44 and 200 % 64 is 8, so this pixel of the board must be pixel (44, 8) of the
    // shrunken tile.
    EXPECT_EQ(half.pixelColor(300, 200), cork.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(300 % 64, 200 % 64));
    EXPECT_EQ(half.pixelColor(300, 200), half.pixelColor(300 + 64, 200 + 3 * 64));
    // Half a period away the colour differs. Without this, a tile of one flat colour, or one
    // repeating every 32 pixels, would pass the check above.
    EXPECT_NE(half.pixelColor(300, 200), half.pixelColor(300 + 32, 200 + 32));
    b.board->setShouldUseBackgroundImage(false);
    b.board->setBackgroundColor(Qt::darkGreen);
    EXPECT_EQ(b.board->grab().toImage().pixelColor(300, 200), QColor(Qt::darkGreen));
}

// The board leaves its base colour out under a background that hides it, and the viewport's own
// background under an opaque board; where the background lets through, the base colour shows.
TEST(QVStackViewZoom, TheBaseColourShowsOnlyWhereTheBackgroundLetsItThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 8 × 8 tiles: pixel (0, 0) of each repeat falls on (304, 200) of the board.
    const auto tile = [&](const QString& name, QImage::Format format, QColor corner) {
        QImage image(8, 8, format);
        image.fill(Qt::red);
        image.setPixelColor(0, 0, corner);
        const QString path = folder.filePath(name);
        return image.save(path) ? path : QString();
    };
    // Opacity is judged by the pixels and not by the format: an ARGB tile without a clear pixel
    // counts as opaque, and one clear pixel in sixty-four is enough to let the base colour
    // through.
    const struct {
        const char* what;
        QString tile; // empty: a plain colour
        QColor colour;
        bool opaque;
        QColor at;
    } cases[] = {
        { "an opaque tile", tile("opaque.png", QImage::Format_RGB32, Qt::blue), {}, true, Qt::blue },
        { "a tile with alpha, all opaque", tile("full.png", QImage::Format_ARGB32, Qt::blue), {}, true, Qt::blue },
        { "a tile with a clear pixel", tile("clear.png", QImage::Format_ARGB32, Qt::transparent), {}, false, Qt::green },
        { "an opaque colour", {}, Qt::blue, true, Qt::blue },
        { "a clear colour", {}, Qt::transparent, false, Qt::green },
    };
    for (const auto& c : cases) {
        GridBoard b(0);
        // Green as the board's base and magenta behind the board tell apart what shows through:
        // magenta in a picture would mean the board left its base colour out where it was needed.
        QPalette base = b.board->palette();
        base.setColor(QPalette::Base, Qt::green);
        b.board->setPalette(base);
        QPalette viewport = b.area.viewport()->palette();
        viewport.setColor(b.area.viewport()->backgroundRole(), Qt::magenta);
        b.area.viewport()->setPalette(viewport);
        if (c.tile.isEmpty()) {
            b.board->setShouldUseBackgroundImage(false);
            b.board->setBackgroundColor(c.colour);
        } else {
            b.board->setBackgroundImagePath(c.tile);
        }
        EXPECT_EQ(b.board->backgroundIsOpaque(), c.opaque) << c.what;
        EXPECT_EQ(b.board->grab().toImage().pixelColor(304, 200), c.at) << c.what;
        const QImage shown = b.area.viewport()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(304, 200), c.at) << c.what;
        EXPECT_EQ(shown.pixelColor(305, 201), c.tile.isEmpty() ? c.at : QColor(Qt::red)) << c.what;
    }
}

TEST(QVStackViewZoom, ZoomingScalesTheTileItHasAndReadsTheFileOnlyWhenItsPathIsSet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("tile.png");
    const auto writeTile = [&](Qt::GlobalColor color) {
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(color);
        return tile.save(path);
    };
    ASSERT_TRUE(writeTile(Qt::red));
    GridBoard b(0);
    b.board->setBackgroundImagePath(path);
    EXPECT_EQ(b.board->grab().toImage().pixelColor(300, 200), QColor(Qt::red));

    ASSERT_TRUE(writeTile(Qt::blue));
    b.board->setScaleFactor(0.5);
    EXPECT_EQ(b.board->grab().toImage().pixelColor(300, 200), QColor(Qt::red)) << "a zoom keeps the tile read";
    // Setting the path reads the file again even when the path is the same as before, so an early
    // return for an equal path would break this.
    b.board->setBackgroundImagePath(path);
    EXPECT_EQ(b.board->grab().toImage().pixelColor(300, 200), QColor(Qt::blue));
}

// Titled cards, whose pictures show it when drawn at one scale and stretched to another.
struct TitledCardBoard : BoardTesting::ScrolledBoard {
    QVCardItemContainer prototype;
    qv::Ref<BoardTesting::ListSource> source = qv::make<BoardTesting::ListSource>();

    // The items are in place before the source is attached, and settleZoom() leaves no zoom
    // pending, so the first grab draws the pictures at the given scale.
    explicit TitledCardBoard(double scale)
        : ScrolledBoard({ 600, 400 })
    {
        prototype.resize(128, 128);
        prototype.setOriginalSize({ 128, 128 });
        for (int i = 1; i <= 8; ++i) {
            auto card = qv::make<BoardTesting::BoardItem>(QStringLiteral("Scene %1").arg(i), true);
            card->setValueForKey(qv::Value(QStringLiteral("The ferry leaves at dawn.")), QStringLiteral("summary"));
            source->objects.push_back(card);
        }
        board->setItemPrototype(&prototype);
        board->setDataSource(source.ptr(), source.ptr());
        board->setScaleFactor(scale);
        board->settleZoom();
    }
    QImage picture() const { return board->grab().toImage(); }
    QSize cellPixels(qint64 index) const { return QVBoardGeometry::pixelSize(board->gridRectForIndex(index).size()); }
};

TEST(QVStackViewZoom, AZoomStepStretchesThePicturesItHasAndDrawsThemAnewOnceTheZoomSettles)
{
    TitledCardBoard zoomed(1.0);
    EXPECT_FALSE(zoomed.board->isZoomSettling());
    (void)zoomed.picture();
    const QVStackCell& first = zoomed.board->cellForStackIndex(0);
    // An image's cache key changes with its contents, so an equal key later proves that the
    // full-size picture is still in use.
    const qint64 fullSize = first.cachedImage().cacheKey();

    zoomed.board->zoomOut();
    zoomed.board->zoomOut();
    ASSERT_TRUE(zoomed.board->isZoomSettling());
    const QImage midZoom = zoomed.picture();
    EXPECT_EQ(first.cachedImage().cacheKey(), fullSize) << "a step draws no new picture";
    const TitledCardBoard reference(0.8);
    const QImage sharp = reference.picture();
    // Images of different sizes are unequal in any case, so the sizes are checked first to make
    // the next comparison mean something.
    ASSERT_EQ(midZoom.size(), sharp.size());
    EXPECT_NE(midZoom, sharp) << "stretched, not drawn at the new scale";
    // A stack that changes mid-zoom is drawn anew at once, at the new scale.
    zoomed.board->updateStack(*zoomed.source->objects[1]);
    (void)zoomed.picture();
    EXPECT_EQ(zoomed.board->cellForStackIndex(1).cachedImage().size(), zoomed.cellPixels(1));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !zoomed.board->isZoomSettling(); }));
    EXPECT_EQ(zoomed.picture(), sharp) << "once settled the board looks as one made at that scale";
    EXPECT_EQ(first.cachedImage().size(), zoomed.cellPixels(0));
}

} // namespace
