// A style's text transform shows on screen while the stored characters stay as typed.

#include "StyledTestSupport.h"

#include "QVAppKit/styled/QVGlyphGenerator.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace styled;

namespace {

// Rewrites every character to "x" so that a wrapped generator's part can be seen.
class Crossing : public qv::GlyphGenerator {
public:
    void generateGlyphs(const qv::AttributedString&, qv::Range, QString& shown) override { shown.fill(u'x'); }
};

// What the text view shows, as an image.
QImage shownText(QVStyledPageController& controller)
{
    qv::TextView& view = *controller.firstTextView();
    QApplication::processEvents();
    return view.viewport()->grab().toImage();
}

} // namespace

TEST(TextTransformTests, TransformsKeepTheNumberOfCharacters)
{
    struct Case {
        QString run;
        qint64 transform;
        QString expected;
    };
    const Case cases[] = {
        { QStringLiteral("int. House"), QVStyle::TransformUpperCase, QStringLiteral("INT. HOUSE") },
        { QStringLiteral("BOB Enters"), QVStyle::TransformLowerCase, QStringLiteral("bob enters") },
        { QStringLiteral("the DARK night"), QVStyle::TransformCapitalized, QStringLiteral("The Dark Night") },
        { QStringLiteral("as typed"), QVStyle::TransformNone, QStringLiteral("as typed") },
        { QStringLiteral("as typed"), 9, QStringLiteral("as typed") },
        // Upper-casing "ß" gives two letters: the run is shown as typed.
        { QStringLiteral("straße"), QVStyle::TransformUpperCase, QStringLiteral("straße") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVGlyphGenerator::transformedString(c.run, c.transform), c.expected) << c.run.toStdString() << " " << c.transform;
}

TEST(TextTransformTests, OnlyRunsWithATransformingStyleAreRewritten)
{
    Screenplay play;
    const qv::Range heading = play.add(QStringLiteral("int. house"), "Scene_20_Heading");
    const qv::Range action = play.add(QStringLiteral("He waits."), "Action");
    auto plain = qv::TextStorage::create(QStringLiteral("no style here\n"));
    auto generator = QVGlyphGenerator::create();

    QString text = play.storage->string().mid(heading.location, heading.length);
    generator->generateGlyphs(*play.storage, heading, text);
    EXPECT_EQ(text, QStringLiteral("INT. HOUSE\n"));
    text = play.storage->string().mid(action.location, action.length);
    generator->generateGlyphs(*play.storage, action, text);
    EXPECT_EQ(text, QStringLiteral("He waits.\n"));
    text = plain->string();
    generator->generateGlyphs(*plain, { 0, plain->length() }, text);
    EXPECT_EQ(text, QStringLiteral("no style here\n"));

    // The generator it wraps still makes the glyphs it leaves alone.
    generator->setGlyphGenerator(qv::make<Crossing>());
    text = play.storage->string().mid(action.location, action.length);
    generator->generateGlyphs(*play.storage, action, text);
    EXPECT_EQ(text, QStringLiteral("xxxxxxxxxx"));
}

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
