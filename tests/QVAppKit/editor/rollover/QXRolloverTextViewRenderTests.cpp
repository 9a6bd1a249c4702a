/*
 * Builds a text view with a typed link, two snippet tokens and a second line, renders it to an
 * image, saves that as a PNG and checks two of its pixels. The text goes in through the view and
 * its storage, then the selection is set, and the page colours are applied last, just before the
 * grab. The grabbed image covers the whole widget, so both sampled points are mapped from the
 * viewport to the view first.
 */
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "QVAppKit/editor/links/LinkTestSupport.h"
#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "support/RenderFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

namespace {

QString renderFolder()
{
    const QString folder = testsupport::renderFolder();
    return folder;
}

// The centre of the first token's frame in the view, or a null point.
QColor colorInsideFirstToken(QXRolloverTextView& view, const QImage& image)
{
    qv::TextStorage& text = *view.textStorage();
    for (qint64 i = 0; i < text.length(); ++i) {
        auto* attachment = text.attribute(qv::AttachmentAttributeName, i).object<qv::TextAttachment>();
        if (!attachment)
            continue;
        // The sample lies two units in from the frame's left edge at half its height: a frame
        // starting at x 100 with its centre at y 30 is read at (102, 30).
        const QRectF glyph = view.viewRectForCharacterRange({ i, 1 });
        const QPointF inViewport = view.viewportPointFromView(QPointF(glyph.left() + 2, glyph.center().y()));
        const QPoint inWidget = view.viewport()->mapTo(&view, inViewport.toPoint());
        return image.pixelColor(inWidget);
    }
    return {};
}

} // namespace

TEST(QXRolloverTextViewRendering, TokensAndALinkInTheTextView)
{
    LinkingOwner owner;
    owner.addItem(QStringLiteral("file:///wc/harbour.xml"), QVNoteClass, QStringLiteral("The Harbour"));
    QXRolloverTextView& view = *owner.view;
    view.resize(560, 220);
    // Shared by the typed text, the expansion and the last line, so that all three have one font
    // and size.
    const qv::ValueDictionary body { { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(15)) } };
    view.setTypingAttributes(body);
    view.show();
    view.setFocus();
    QApplication::processEvents();
    owner.type(QStringLiteral("They met at [[The Harbour]] before dawn. "));

    // A snippet expanded at the end: two tokens on the line's baseline.
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    auto expansion = store->snippetForShortcut(QStringLiteral("hs"))->attributedStringWithAttributes(body);
    qv::TextStorage& text = *view.textStorage();
    // The expansion begins with a quotation mark, so its first token is the character at start +
    // 1, which is selected below.
    const qint64 start = text.length();
    text.replaceCharactersInRange({ start, 0 }, *expansion);
    text.replaceCharactersInRange({ text.length(), 0 }, QStringLiteral("\nA second line of plain text."), body);
    // The first token selected, the second not.
    view.setSelectedRange({ start + 1, 1 });
    QApplication::processEvents();

    QVPageColors colors;
    colors.setTextView(&view);
    QVPageTheme theme;
    theme.paperColor = QColor(0xfb, 0xf8, 0xf1);
    colors.setTheme(theme);
    colors.updatePaperColor(false);

    const QImage image = view.grab().toImage();
    const QString path = QDir(renderFolder()).absoluteFilePath(QStringLiteral("rollover-text-view.png"));
    ASSERT_TRUE(image.save(path));
    // The paper shows behind the text, and the selected token is filled with the selection colour.
    EXPECT_EQ(image.pixelColor(view.viewport()->mapTo(&view, QPoint(view.viewport()->width() - 4, view.viewport()->height() - 4))),
        theme.paperColor);
    const QColor token = colorInsideFirstToken(view, image);
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    // Only the hue is compared, with a tolerance of less than 12 degrees, so a lighter or darker
    // shade of the highlight passes too.
    EXPECT_LT(std::abs(token.hue() - highlight.hue()), 12);
}
