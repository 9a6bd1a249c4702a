// The image viewer of image items: which file it shows, its status placards, its background from the
// theme, and the image view's fitting, zoom and refusal of files that are no images.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/editors/imageviewer/QXCGImageView.h"
#include "QuorvelApp/editors/imageviewer/QXImageController.h"
#include "QuorvelApp/model/items/ProjectImages.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Exercises the image viewer controller and its view with real PNG files in a temporary directory
// and with images built in memory. The controller tests put an image item into the fixture's
// model, pass it to setRepresentedObject, then read back the chosen URL, the view's image and the
// placards. One test goes through ProjectEditors instead, because that route adds the limit to
// files of the project. The view tests drive the widget directly, without a controller. The theme
// is shared by the whole process, so the test that changes it has to put its values back.
QString writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // ASSERT_TRUE returns without a value and so can't be used in a function that returns a
    // string; a failed save is recorded and the path is still returned.
    EXPECT_TRUE(image.save(path));
    return path;
}

class ImageViewerTest : public itemstest::ProjectFixture {
protected:
    // Lives as long as one test and lies apart from the project, which the test of outside files
    // relies on.
    QTemporaryDir files;

    // An image item whose URI is the file, and whose "icon" names another file when given.
    qv::Ref<RDFResource> imageItem(const QString& file, const QString& icon = {})
    {
        // The URI is a file URL in string form, not a plain path; the icon below is stored the
        // same way.
        qv::Ref<RDFResource> made = model.createResource(QUrl::fromLocalFile(file).toString(), QVImageClass);
        made->setTitle(QStringLiteral("Harbour"));
        // Without an icon the key stays unset, so the "no icon" case is a missing value and not an
        // empty one.
        if (!icon.isEmpty())
            made->setValueForKey(QUrl::fromLocalFile(icon).toString(), QStringLiteral("icon"));
        root().addItem(made);
        return made;
    }
};

TEST_F(ImageViewerTest, ShowsTheFileTheIconNamesAndFallsBackToTheItemsOwnFile)
{
    const QString own = writePicture(files.filePath(QStringLiteral("own.png")), QSize(40, 30), Qt::red);
    const QString named = writePicture(files.filePath(QStringLiteral("named.png")), QSize(64, 48), Qt::blue);
    const QString gone = files.filePath(QStringLiteral("gone.png"));
    struct Case {
        const char* name;
        QString icon;
        QString shown;
        QSize size;
    };
    // The two pictures differ in size, so the size in the view proves which file was really read:
    // 64 by 48 can only come from named.png. The path of gone.png is only composed and never
    // written, which makes it the missing file.
    const Case cases[] = {
        { "no icon", QString(), own, QSize(40, 30) },
        { "an icon naming an existing file", named, named, QSize(64, 48) },
        { "an icon naming a deleted file", gone, own, QSize(40, 30) },
    };
    for (const Case& c : cases) {
        // A new viewer and a new item for each case, so that a picture left from the case before
        // can't satisfy the checks.
        qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
        viewer->setRepresentedObject(qv::Value(imageItem(own, c.icon)));
        EXPECT_EQ(viewer->imageURL(), QUrl::fromLocalFile(c.shown)) << c.name;
        EXPECT_EQ(viewer->imageView()->image().size(), c.size) << c.name;
        EXPECT_EQ(viewer->title(), QStringLiteral("Harbour"));
    }

    qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
    // An item is shown first, so that the empty value after it has a picture and a URL to clear.
    viewer->setRepresentedObject(qv::Value(imageItem(own)));
    viewer->setRepresentedObject(qv::Value());
    EXPECT_TRUE(viewer->imageView()->image().isNull()) << "no item clears the view";
    EXPECT_TRUE(viewer->imageURL().isEmpty());
}

TEST_F(ImageViewerTest, TheProgramsViewerReadsOnlyFilesOfTheProject)
{
    QImage inside(30, 20, QImage::Format_RGB32);
    inside.fill(Qt::yellow);
    const qv::RefPtr<RDFResource> stored = ProjectImages::of(*document).addImage(inside, QStringLiteral("inside"));
    ASSERT_TRUE(stored);
    const QString outside = writePicture(files.filePath(QStringLiteral("private.png")), QSize(64, 48), Qt::blue);
    // This file exists and can be read, so a viewer without the project limit would show it at 64
    // by 48. The expected 30 by 20 therefore proves that the icon was refused and the item's own
    // file used.
    stored->setValueForKey(QUrl::fromLocalFile(outside).toString(), QStringLiteral("icon"));

    // Asks the project's editor factory for the controller, as opposed to making one directly. The
    // cast gives null if another kind of controller comes back, and the returned RefPtr keeps the
    // viewer alive after the local reference goes.
    auto viewerFor = [&](RDFResource& item) {
        qv::Ref<QXViewController> made = ProjectEditors::of(*document).viewControllerWithResource(item, 0);
        return qv::RefPtr<QXImageController>(dynamic_cast<QXImageController*>(made.ptr()));
    };
    const qv::RefPtr<QXImageController> viewer = viewerFor(*stored);
    ASSERT_TRUE(viewer) << "an image item gets the image viewer";
    EXPECT_EQ(viewer->imageURL(), stored->URL()) << "an icon outside the project counts as missing";
    EXPECT_EQ(viewer->imageView()->image().size(), QSize(30, 20));

    // This item has no icon and its own file lies outside, so there is nothing left to fall back
    // to. The viewer is still created; only its image stays null.
    const qv::RefPtr<QXImageController> stray = viewerFor(*imageItem(outside));
    ASSERT_TRUE(stray);
    EXPECT_TRUE(stray->imageView()->image().isNull()) << "an item whose own file lies outside shows nothing";
}

TEST_F(ImageViewerTest, TheStatusBarShowsTheFileSizeThenTheImageKind)
{
    const QString file = writePicture(files.filePath(QStringLiteral("shore.png")), QSize(40, 30), Qt::green);
    qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
    viewer->setRepresentedObject(qv::Value(imageItem(file)));
    QXToolbarStatusView bar;
    const std::optional<QList<QXPlacardView*>> placards = viewer->statusBarItemsForView(bar);
    ASSERT_TRUE(placards);
    ASSERT_EQ(placards->size(), 2) << "the empty option gives no placard";
    EXPECT_EQ(placards->at(0)->name(), QXStatusOptionStats);
    // The expected text is computed from the file on disk, since the length of a PNG depends on
    // the encoder.
    EXPECT_EQ(placards->at(0)->title(), QXImageController::byteCountString(QFileInfo(file).size()));
    EXPECT_EQ(placards->at(1)->name(), QXStatusOptionKind);
    EXPECT_EQ(placards->at(1)->title(), QStringLiteral("PNG image"));

    QXPlacardView* selection = viewer->placardForOption(QXStatusOptionSelectionInfo);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->name(), QXStatusOptionKind) << "the selection option shows the kind";
    // A known option that the viewer doesn't serve and a name that is no option at all both give
    // null, so callers have to check the result.
    EXPECT_FALSE(viewer->placardForOption(QXStatusOptionShortcuts));
    EXPECT_FALSE(viewer->placardForOption(QStringLiteral("QXStatusOptionWeather")));
}

TEST(QXImageController, ByteCountsReadAsTheStatusBarShowsThem)
{
    // Units step by 1000, not 1024, and the precision grows with the unit: none for KB (42,400
    // gives 42), one decimal for MB (1.25 is shown as 1.3) and two for GB (2.05). Zero and one
    // have wordings of their own.
    const std::pair<qint64, const char*> cases[] = {
        { 0, "Zero KB" },
        { 1, "1 byte" },
        { 512, "512 bytes" },
        { 999, "999 bytes" },
        { 1000, "1 KB" },
        { 42'400, "42 KB" },
        { 1'250'000, "1.3 MB" },
        { 2'050'000'000, "2.05 GB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(QXImageController::byteCountString(bytes), QString::fromLatin1(text)) << bytes;
}

TEST_F(ImageViewerTest, TheBackgroundFollowsOnlyTheThemesImageBackground)
{
    // A reference to the shared theme: each setter below reaches the viewer through the theme,
    // with no call on the viewer itself.
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor before = theme.imageBackgroundColor();
    qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
    EXPECT_EQ(viewer->imageView()->backgroundColor(), before);

    // Magenta is a marker set directly on the view. If a font change made the controller apply the
    // background again, the theme's colour would replace it.
    viewer->imageView()->setBackgroundColor(Qt::magenta);
    theme.setImageTitleFont(qv::Font::userFontOfSize(15).ptr());
    EXPECT_EQ(viewer->imageView()->backgroundColor(), QColor(Qt::magenta)) << "a font key leaves the background alone";
    theme.setImageBackgroundColor(QColor(30, 40, 50));
    EXPECT_EQ(viewer->imageView()->backgroundColor(), QColor(30, 40, 50));
    theme.setImageBackgroundShouldUseImage(true);
    EXPECT_FALSE(viewer->imageView()->backgroundPattern().isNull()) << "the theme's background picture tiles the view";
    theme.setImageBackgroundShouldUseImage(false);
    EXPECT_TRUE(viewer->imageView()->backgroundPattern().isNull());

    // The checks above are EXPECTs, which carry on after a failure, so these lines are reached
    // even then and later tests don't inherit the changed colour and font.
    theme.setImageBackgroundColor(before);
    theme.setImageTitleFont(nullptr);
}

TEST(QXCGImageView, FitsWithinItsMarginWithoutScalingUpAndZoomsInStandardSteps)
{
    QXCGImageView view;
    // Less 10 points on each side this leaves 200 by 150, and 400 by 300 fits that at exactly 0.5.
    view.resize(220, 170);
    view.setImage([] {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }());
    EXPECT_EQ(view.imageRect(), QRectF(10, 10, 200, 150)) << "halved to fit inside the 10-point margin";
    EXPECT_DOUBLE_EQ(view.effectiveScale(), 0.5);

    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 0.75) << "the next standard factor above the fitted scale";
    view.zoomToActualSize();
    // 400 + 2 * 10 by 300 + 2 * 10. The same figure is the minimum size, which keeps a surrounding
    // scroll area from squeezing the zoomed picture.
    EXPECT_EQ(view.sizeHint(), QSize(420, 320)) << "zoomed, the view asks for the image and its margins";
    EXPECT_EQ(view.minimumSize(), QSize(420, 320));
    // Twelve steps are more than the range needs, so the last calls run at the limit and must
    // leave the factor there; the loop downwards does the same at 0.25.
    for (int step = 0; step < 12; ++step)
        view.zoomIn();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 4.0) << "never beyond four times";
    for (int step = 0; step < 12; ++step)
        view.zoomOut();
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 0.25);
    view.zoomToFit();
    // Fitting has to drop the minimum left by zooming, or the view could not shrink with its pane
    // again.
    EXPECT_EQ(view.minimumSize(), QSize(0, 0));
    view.resize(220, 170); // a window on its own grew with its minimum size; a scroll area gives it back

    view.setImage([] {
        QImage image(50, 40, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }());
    // (220 - 50) / 2 = 85 and (170 - 40) / 2 = 65.
    EXPECT_EQ(view.imageRect(), QRectF(85, 65, 50, 40)) << "a small image keeps its size, centred";
    view.setCanScaleUp(true);
    // The width would allow 200 / 50 = 4 and the height 150 / 40 = 3.75; the smaller one wins, so
    // both sides stay inside the margin.
    EXPECT_DOUBLE_EQ(view.effectiveScale(), 3.75);
}

TEST(QXCGImageView, AnEmptyViewShowsAWellAndAPictureIsDrawnOnTheBackground)
{
    QXCGImageView view;
    view.resize(120, 90);
    view.setBackgroundColor(QColor(200, 40, 40));
    // grab() renders the widget without showing it, so no window is needed.
    const QImage empty = view.grab().toImage();
    EXPECT_EQ(empty.pixelColor(3, 3), QColor(Qt::white)) << "an eight-point white border";
    // The border covers columns 0 to 7, so column 8 is the first one inside it; row 45 is half way
    // down, clear of the corners.
    EXPECT_EQ(empty.pixelColor(8, 45), QColor(Qt::lightGray)) << "framed inside it";
    EXPECT_NE(empty.pixelColor(60, 45), QColor(200, 40, 40)) << "the well's gradient, not the background";

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    view.setImage(picture);
    const QImage shown = view.grab().toImage();
    // The picture is centred unscaled, covering 40 to 79 across and 30 to 59 down. The middle is
    // therefore picture, and the corner that was white in the empty view is now background.
    EXPECT_EQ(shown.pixelColor(60, 45), QColor(20, 90, 160));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(200, 40, 40));
}

TEST(QXCGImageView, AFileThatGivesNoImageChangesNothingAndAPipeIsNeverWaitedOn)
{
    QTemporaryDir files;
    const QString picture = writePicture(files.filePath(QStringLiteral("a.png")), QSize(12, 9), Qt::red);
    QXCGImageView view;
    // A good picture comes first, so that each refusal below has a state to preserve.
    ASSERT_TRUE(view.setImageURL(QUrl::fromLocalFile(picture)));
    EXPECT_EQ(view.fileSize(), QFileInfo(picture).size());
    const QString text = files.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the bytes are text, so the refusal has to come from the content.
    file.write("not a picture at all");
    file.close();
    const QString pipe = files.filePath(QStringLiteral("pipe.png"));
    // Opening a pipe for reading normally blocks until something opens it for writing, which
    // nothing here does; a view that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : { text, pipe, files.filePath(QStringLiteral("missing.png")) }) {
        EXPECT_FALSE(view.setImageURL(QUrl::fromLocalFile(path))) << path.toStdString();
        EXPECT_EQ(view.image().size(), QSize(12, 9)) << "what it showed stays";
        EXPECT_EQ(view.fileType(), QStringLiteral("PNG image"));
    }
}

} // namespace
