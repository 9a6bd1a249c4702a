// A window as a writer sees it: a ruler, the find bar, a styled text with a selection and a misspelt
// word. Rendered to textview-window.png in the render folder of the build tree, to be looked at.

#include "TextViewTestSupport.h"
#include "support/RenderFolder.h"

#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/textview/FindBar.h"
#include "platform/ui/textview/RulerView.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>

using namespace qv;
using namespace qv::test;

namespace {

Ref<Font> font(const QString& name, double size)
{
    // An absent face throws here, so the test fails instead of producing a picture set in some
    // other font.
    RefPtr<Font> found = Font::fontWithName(name, size);
    if (!found)
        throw std::runtime_error("a Liberation font is not installed (scripts/setup)");
    return Ref<Font>(*found);
}

// Counts the pixels whose red, green and blue each lie within the tolerance of the wanted colour,
// bounds included. For (220, 30, 30) and 40 that means red from 180 up and green and blue from 0
// to 70.
int pixelsLike(const QImage& image, QColor color, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance && std::abs(pixel.green() - color.green()) <= tolerance
                && std::abs(pixel.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(TextViewRenderingTests, AStyledTextWithASelectionAMisspellingAndTheFindBar)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Chapter One"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The view is made first because the ruler takes a reference to it. Adding both to the
    // window's layout makes them children of the window, which deletes them.
    auto* view = new TextView;
    auto* ruler = new RulerView(*view);
    layout->addWidget(ruler);
    layout->addWidget(view);
    // Correction is off so that "emty" stays misspelt, and continuous checking is on because the
    // spelling mark is what the test looks for.
    view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
    view->textChecker().setContinuousSpellCheckingEnabled(true);

    auto body = make<MutableParagraphStyle>();
    body->setFirstLineHeadIndent(18);
    body->setParagraphSpacing(6);
    body->setLineHeightMultiple(1.2);
    auto heading = make<MutableParagraphStyle>();
    heading->setParagraphSpacing(10);
    const ValueDictionary bodyAttributes { { FontAttributeName, font(QStringLiteral("Liberation Serif"), 13) },
        { ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(body)) } };
    TextStorage& storage = *view->textStorage();
    // The four appends form one editing group, and beginEditing must stay paired with the
    // endEditing below.
    storage.beginEditing();
    storage.appendString(QStringLiteral("Chapter One\n"), { { FontAttributeName, font(QStringLiteral("Liberation Sans Bold"), 20) }, { ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(heading)) } });
    storage.appendString(QStringLiteral("The rain had not stopped for three days, and the river below the house ran brown and fast. "
                                        "Mara stood at the window with her coffee going cold, counting the boats that had broken loose "
                                        "upstream.\n"),
        bodyAttributes);
    storage.appendString(QStringLiteral("She had promised her brother she would leave before the bridge closed. She had not packed. "
                                        "The letter lay on the table where she had left it, unopened, its envelope softening in the damp "
                                        "air.\n"),
        bodyAttributes);
    storage.appendString(QStringLiteral("“Tomorrow,” she said to no one, and the word sounded thin in the emty kitchen.\n"), bodyAttributes);
    storage.endEditing();
    // The range length 8 is the length of "unopened". If the sentence changes, both must change
    // with it, since indexOf gives -1 for a word it cannot find.
    const qint64 italicFrom = storage.string().indexOf(QStringLiteral("unopened"));
    storage.addAttribute(FontAttributeName, font(QStringLiteral("Liberation Serif Italic"), 13), { italicFrom, 8 });
    // This red comes to about 140 of 255, which is 80 away from the 220 counted below and outside
    // the tolerance of 40. Solid strokes of the italic word therefore do not pass for the spelling
    // wave.
    storage.addAttribute(ForegroundColorAttributeName, Color::colorWithSRGBRed(0.55, 0.1, 0.1), { italicFrom, 8 });

    window.resize(720, 460);
    window.show();
    view->setFocus();
    QApplication::setActiveWindow(&window);
    turnEventLoop();
    view->showFindBar();
    view->findBar().setFindString(QStringLiteral("river"));
    view->findBar().findNext(true);
    // Selecting after the search makes the picture show "Mara stood" (10 characters) whatever
    // findNext selected.
    const qint64 selected = storage.string().indexOf(QStringLiteral("Mara stood"));
    view->setSelectedRange({ selected, 10 });
    // Focus goes back to the text, so that the picture is not taken with the find bar being
    // edited.
    view->setFocus();
    turnEventLoop();
    // Lets work driven by timers run for 50 ms before the window is grabbed; the turns of the
    // event loop alone would not wait for it.
    QTest::qWait(50);
    turnEventLoop();

    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = QDir(testsupport::renderFolder()).filePath(QStringLiteral("textview-window.png"));
    ASSERT_TRUE(image.save(path));
    const qint64 misspelt = storage.string().indexOf(QStringLiteral("emty"));
    Range run;
    // The spelling mark is read from the layout manager's temporary attributes, not from the
    // storage, so it is kept apart from the text's own attributes.
    EXPECT_EQ(view->layoutManager()->temporaryAttribute(SpellingStateAttributeName, misspelt, &run).toInteger(), SpellingStateSpellingFlag);
    EXPECT_GT(pixelsLike(image, QColor(220, 30, 30), 40), 8); // the wave under the misspelt word
    EXPECT_TRUE(view->isFindBarVisible());
}
