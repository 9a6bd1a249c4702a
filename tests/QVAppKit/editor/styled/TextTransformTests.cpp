// A style's text transform shows on screen while the stored characters stay as typed.

#include "StyledTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace styled;

namespace {

// What the text view shows, as an image.
QImage shownText(QVStyledPageController& controller)
{
    qv::TextView& view = *controller.firstTextView();
    QApplication::processEvents();
    return view.viewport()->grab().toImage();
}

} // namespace

TEST(TextTransformTests, AnUpperCaseStyleShowsCapitalsButStoresWhatWasTyped)
{
    TemporaryDefaults defaults;
    // Typed in lower case under the scene heading style.
    Screenplay typed;
    typed.add(QString(), "Scene_20_Heading");
    auto controller = openScreenplay(typed, 0);
    qv::TextView& view = *controller->firstTextView();
    view.setSelectedRange({ 0, 0 });
    QTest::keyClicks(&view, QStringLiteral("int. house"));
    QApplication::processEvents();
    EXPECT_EQ(typed.storage->string(), QStringLiteral("int. house\n"));
    EXPECT_EQ(typed.styleNameAt(0), QStringLiteral("Scene_20_Heading"));
    view.setSelectedRange({ typed.storage->length(), 0 }); // no caret in the picture

    // The same heading typed in capitals, and the lower-case text in a style that shows it as typed.
    Screenplay capitals;
    capitals.add(QStringLiteral("INT. HOUSE"), "Scene_20_Heading");
    auto capitalsController = openScreenplay(capitals, 0);
    capitalsController->firstTextView()->setSelectedRange({ capitals.storage->length(), 0 });
    Screenplay asTyped;
    asTyped.add(QStringLiteral("int. house"), "Scene_20_Heading");
    asTyped.style("Scene_20_Heading").setTextTransform(QVStyle::TransformNone);
    auto asTypedController = openScreenplay(asTyped, 0);
    asTypedController->firstTextView()->setSelectedRange({ asTyped.storage->length(), 0 });

    for (auto* shownController : { controller.get(), capitalsController.get(), asTypedController.get() })
        shownController->firstTextView()->clearFocus();
    const QImage typedImage = shownText(*controller);
    EXPECT_EQ(typedImage, shownText(*capitalsController));
    EXPECT_NE(typedImage, shownText(*asTypedController));
}
