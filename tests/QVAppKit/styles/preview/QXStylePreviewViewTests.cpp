/*
 * Checks what the style preview writes and draws: the style's name in its own font and colour,
 * followed by the rest of a summary in small grey text. A test sets a style and summary on a view
 * and then looks at one of three stages: the attributed string, the line layout from drawnText, or
 * the painted pixels. The last two are tied by the 20 point margins on either side. The current
 * theme is shared by the whole process, so the test that darkens it puts it back through a scope
 * object.
 */
#include "QVAppKit/views/stylepreview/QXStylePreviewView.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/views/NamedColors.h"

#include "../editor/StyleEditorTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Uses a bold face, so a test can tell the style's own font from the one the summary is set in.
qv::Ref<QVStyle> previewStyle(const QString& name, double size, const QColor& color)
{
    auto style = qv::make<QVStyle>();
    style->setDisplayName(name);
    style->setFont(qv::Font::fontWithName(QStringLiteral("LiberationSerif-Bold"), size));
    style->setForegroundColor(qv::Color::colorWithQColor(color));
    return style;
}

// Restores the light theme after a test that darkens it.
struct PreviewThemeScope {
    // A destructor and not a line at the end of the test, so that the theme is put back even when
    // a failed assertion returns early.
    ~PreviewThemeScope() { QXThemeRegistry::currentTheme().setDarkMode(false); }
};

// Whether every pixel of the columns [from, to) differs from `background` by no more than a trace.
bool previewColumnsAreBackground(const QImage& image, int from, int to, QRgb background)
{
    // The comparison is exact, so a single antialiased pixel at the edge of a letter is enough to
    // answer false. An empty range answers true.
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return false;
        }
    }
    return true;
}

TEST(QXStylePreviewView, TheNameTakesTheStylesFontAndColourAndTheSummaryRestIsGrey)
{
    QXStylePreviewView view;
    view.setStyle(previewStyle(QStringLiteral("Heading"), 18, QColor(0x20, 0x40, 0xc0)));
    view.setSummary(QStringLiteral("Heading + Italic, 14.0 pt"));
    const auto text = view.attributedString();
    EXPECT_EQ(text->string(), QStringLiteral("Heading + Italic, 14.0 pt"));

    qv::Range nameRun;
    const qv::ValueDictionary name = text->attributesAtIndex(0, &nameRun);
    // "Heading" has 7 characters, so the first run covers 0 to 6 and the grey text starts with the
    // blank at 7.
    EXPECT_EQ(nameRun, qv::Range(0, 7));
    EXPECT_EQ(name.value(qv::FontAttributeName).object<qv::Font>()->fontName(), QStringLiteral("LiberationSerif-Bold"));
    EXPECT_EQ(name.value(qv::FontAttributeName).object<qv::Font>()->pointSize(), 18.0);
    // Compared through rgb(), as 8-bit channels, so the form in which the colour is stored plays
    // no part.
    EXPECT_EQ(name.value(qv::ForegroundColorAttributeName).object<qv::Color>()->toQColor().rgb(), QColor(0x20, 0x40, 0xc0).rgb());

    // Index 8 is the "+" after the name. Its size of 12 differs from the style's 18, so the
    // summary doesn't take its size from the style.
    const qv::ValueDictionary summary = text->attributesAtIndex(8);
    EXPECT_EQ(summary.value(qv::FontAttributeName).object<qv::Font>()->pointSize(), 12.0);
    EXPECT_EQ(summary.value(qv::ForegroundColorAttributeName).object<qv::Color>()->toQColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}

TEST(QXStylePreviewView, OnlyASummaryLongerThanTheNameAddsText)
{
    struct Case {
        const char* name;
        const char* summary;
        const char* shown;
    };
    // The summary is cut at the length of the name: "Body Text" has 9 characters, so "Body" with 4
    // and "Body Text" with 9 add nothing, while "Other + Centered" after 5 characters leaves " +
    // Centered" for "Quote".
    const Case cases[] = {
        { "Body Text", "", "Body Text" },
        { "Body Text", "Body", "Body Text" },
        { "Body Text", "Body Text", "Body Text" },
        { "Body Text", "Body Text + Bold", "Body Text + Bold" },
        // Only the characters beyond the name's length count, whatever they follow.
        { "Quote", "Other + Centered", "Quote + Centered" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        QXStylePreviewView view;
        // An empty name leaves the view without a style altogether, so the last case covers a view
        // that has been given nothing to show.
        if (*c.name)
            view.setStyle(previewStyle(QString::fromUtf8(c.name), 13, Qt::black));
        view.setSummary(QString::fromUtf8(c.summary));
        EXPECT_EQ(view.attributedString()->string(), QString::fromUtf8(c.shown)) << c.name << " / " << c.summary;
    }
}

TEST(QXStylePreviewView, WithoutANameOrSummaryOnlyTheBackgroundIsDrawn)
{
    QXStylePreviewView view;
    view.resize(240, 44);
    // No style or summary has been set, so the layout must cope with empty text. The image below
    // then has to be white from edge to edge.
    EXPECT_TRUE(view.drawnText().lines.isEmpty());
    const QImage image = view.grab().toImage();
    EXPECT_TRUE(previewColumnsAreBackground(image, 0, image.width(), QColor(Qt::white).rgb()));
}

TEST(QXStylePreviewView, ShortTextIsCentredVerticallyBetweenTheMargins)
{
    QXStylePreviewView view;
    view.resize(300, 60);
    view.setStyle(previewStyle(QStringLiteral("Body"), 12, Qt::black));
    view.setSummary(QStringLiteral("Body + Bold"));
    const QXStylePreviewView::DrawnText drawn = view.drawnText();
    ASSERT_EQ(drawn.lines, QStringList { QStringLiteral("Body + Bold") });
    EXPECT_EQ(drawn.rect.left(), 20.0);
    // The margins take 20 on each side: 300 - 2 * 20 = 260.
    EXPECT_EQ(drawn.rect.width(), 260.0);
    // The middle of the text must fall at half the view's height, 60 / 2 = 30, whatever the font's
    // line height is.
    EXPECT_NEAR(drawn.rect.top() + drawn.rect.height() / 2, 30.0, 0.01);
    const QImage image = view.grab().toImage();
    // Columns 20 to 59 lie just inside the left margin, where the first letters are drawn.
    EXPECT_FALSE(previewColumnsAreBackground(image, 20, 60, QColor(Qt::white).rgb())) << "the text shows";
}

TEST(QXStylePreviewView, TextTooLongEndsInAnEllipsisAndStaysInsideTheMargins)
{
    QXStylePreviewView view;
    view.resize(220, 40);
    view.setStyle(previewStyle(QStringLiteral("Chapter Heading"), 14, Qt::black));
    view.setSummary(QStringLiteral("Chapter Heading + Liberation Sans Bold Italic 14.0 pt, Centered, Line Spacing 2.0, Space Before 24.0 pt, Space After 12.0 pt"));
    const QXStylePreviewView::DrawnText drawn = view.drawnText();
    ASSERT_FALSE(drawn.lines.isEmpty());
    // The summary would need more lines than a view 40 high can hold. The ones that don't fit are
    // dropped, and the last one kept carries the ellipsis.
    EXPECT_LT(drawn.lines.size(), 4) << "only the lines that fit";
    EXPECT_TRUE(drawn.lines.last().endsWith(QStringLiteral("…"))) << drawn.lines.last().toStdString();
    EXPECT_LE(drawn.rect.height(), 40.0);
    // The room between the margins is 220 - 2 * 20 = 180, with 0.01 allowed for rounding in the
    // text measurement.
    for (double width : drawn.lineWidths)
        EXPECT_LE(width, 180.0 + 0.01);
    const QImage image = view.grab().toImage();
    const QRgb white = QColor(Qt::white).rgb();
    EXPECT_TRUE(previewColumnsAreBackground(image, 0, 20, white)) << "left margin";
    EXPECT_TRUE(previewColumnsAreBackground(image, 200, 220, white)) << "right margin";
    // Leaves a picture to look at. The checks above don't depend on it.
    renderStyleEditorPicture(&view, QStringLiteral("style-preview-truncated"));

    // One word wider than the view is cut too, never drawn past the margin.
    QXStylePreviewView narrow;
    narrow.resize(120, 24);
    // No summary is set, so the name alone is what has to be cut. It offers no space to break at,
    // and the room is 120 - 2 * 20 = 80.
    narrow.setStyle(previewStyle(QStringLiteral("Supercalifragilisticexpialidocious"), 14, Qt::black));
    const QXStylePreviewView::DrawnText cut = narrow.drawnText();
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(cut.lines.first().endsWith(QStringLiteral("…")));
    EXPECT_LE(cut.lineWidths.first(), 80.0 + 0.01);
    const QImage narrowImage = narrow.grab().toImage();
    // Columns 100 to 119 are the right margin of the narrow view, where an uncut word would run
    // on.
    EXPECT_TRUE(previewColumnsAreBackground(narrowImage, 100, 120, white));
}

TEST(QXStylePreviewView, ADarkThemeDropsTheBackgroundAndUsesTheLabelColours)
{
    // Declared before the view, so it is destroyed after it, and the light theme comes back once
    // the view is gone.
    PreviewThemeScope restore;
    QXStylePreviewView view;
    view.resize(240, 44);
    view.setStyle(previewStyle(QStringLiteral("Body"), 12, QColor(0x10, 0x10, 0x10)));
    view.setSummary(QStringLiteral("Body + Bold"));

    // The view already has its style and summary, so the text must follow the theme as it is when
    // asked for. The style's own dark colour gives way to the label colour.
    QXThemeRegistry::currentTheme().setDarkMode(true);
    const auto text = view.attributedString();
    EXPECT_EQ(text->attributesAtIndex(0).value(qv::ForegroundColorAttributeName).object<qv::Color>()->toQColor(), qv::namedColor(QStringLiteral("labelColor")));
    // Index 6 lies past the four characters of "Body", so it belongs to the summary's part.
    EXPECT_EQ(text->attributesAtIndex(6).value(qv::ForegroundColorAttributeName).object<qv::Color>()->toQColor(), qv::namedColor(QStringLiteral("secondaryLabelColor")));
    QImage dark(view.size(), QImage::Format_ARGB32);
    // Red is used by neither theme here, so a pixel that is still red shows that nothing was
    // painted over it.
    dark.fill(Qt::red);
    // Empty flags leave out Qt's own window background, which render() draws by default, so just
    // the view's own painting reaches the image.
    view.render(&dark, QPoint(), QRegion(), QWidget::RenderFlags());
    // The point (2, 2) is inside the left margin, clear of the text, so it shows the background
    // alone.
    EXPECT_EQ(dark.pixel(2, 2), QColor(Qt::red).rgb()) << "nothing painted behind the text";

    // The same view goes back to light: its white now covers the red, and the name has the style's
    // own colour again.
    QXThemeRegistry::currentTheme().setDarkMode(false);
    QImage light(view.size(), QImage::Format_ARGB32);
    light.fill(Qt::red);
    view.render(&light, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(light.pixel(2, 2), QColor(Qt::white).rgb());
    EXPECT_EQ(view.attributedString()->attributesAtIndex(0).value(qv::ForegroundColorAttributeName).object<qv::Color>()->toQColor().rgb(), QColor(0x10, 0x10, 0x10).rgb());
}

} // namespace
