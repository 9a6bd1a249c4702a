// Copying, cutting and pasting: HTML keeps the styles, plain text takes the typing attributes, and the
// native rich-text type goes through the registered converter.

#include "TextViewTestSupport.h"

#include "platform/text/Color.h"
#include "platform/text/FontManager.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QClipboard>
#include <QMimeData>

using namespace qv;
using namespace qv::test;

namespace {

// Throws when the font is missing, because a Ref cannot be null and the ASSERT macros work only in
// functions returning void.
Ref<Font> boldSerif()
{
    RefPtr<Font> font = Font::fontWithName(QStringLiteral("Liberation Serif Bold"), 16);
    if (!font)
        throw std::runtime_error("Liberation Serif is not installed (scripts/setup)");
    return Ref<Font>(*font);
}

// "plain BOLD plain" with BOLD bold and red.
void styleMiddleWord(TextView& view)
{
    // The range covers "BOLD": "plain " takes characters 0 to 5.
    view.textStorage()->addAttributes({ { FontAttributeName, boldSerif() },
                                          { ForegroundColorAttributeName, Color::colorWithSRGBRed(1, 0, 0) } },
        { 6, 4 });
}

} // namespace

TEST(TextViewPasteboardTests, CopiedStyledTextPastesWithItsStyles)
{
    ShownTextView shown(QStringLiteral("plain BOLD plain"));
    styleMiddleWord(*shown.view);
    shown.view->setSelectedRange({ 4, 8 });
    shown.key(Qt::Key_C, Qt::ControlModifier);
    // The clipboard owns this object, so it is read here, before anything else is copied.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("n BOLD p"));
    EXPECT_TRUE(data->hasHtml());

    // A second view, so the styles can arrive only by way of the clipboard. Its brackets are
    // punctuation, so no blanks are added around the paste.
    ShownTextView target(QStringLiteral("[]"));
    target.view->setSelectedRange({ 1, 0 });
    target.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target.text(), QStringLiteral("[n BOLD p]"));
    // Index 4 is the "O" of "BOLD" behind the bracket, "n" and a blank. Index 1, read further
    // down, is the plain "n", which shows that the style did not spread over the whole paste.
    auto* font = target.view->textStorage()->attribute(FontAttributeName, 4).object<Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->traits() & FontTrait::Bold);
    EXPECT_EQ(font->pointSize(), 16);
    auto* color = target.view->textStorage()->attribute(ForegroundColorAttributeName, 4).object<Color>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->toQColor().name(), QStringLiteral("#ff0000"));
    auto* plainFont = target.view->textStorage()->attribute(FontAttributeName, 1).object<Font>();
    ASSERT_NE(plainFont, nullptr);
    EXPECT_FALSE(plainFont->traits() & FontTrait::Bold);
    EXPECT_EQ(target.selection(), (Range { 9, 0 }));

    // Pasted as plain text it takes the attributes of the place it goes to.
    target.view->setSelectedRange({ 0, 0 });
    target.key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(target.text(), QStringLiteral("n BOLD p[n BOLD p]"));
    // Index 3 is again the "O", now in the new copy at the front. It was bold on the clipboard, so
    // a regular font here means the styles were dropped.
    auto* pastedFont = target.view->textStorage()->attribute(FontAttributeName, 3).object<Font>();
    ASSERT_NE(pastedFont, nullptr);
    EXPECT_FALSE(pastedFont->traits() & FontTrait::Bold);
}

TEST(TextViewPasteboardTests, CutRemovesTheSelectionAndUndoesAsOneStep)
{
    ShownTextView shown(QStringLiteral("keep cut keep"));
    // The selection takes the blank after "cut" with it, which leaves one blank between the
    // remaining words.
    shown.view->setSelectedRange({ 5, 4 });
    shown.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("keep keep"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cut "));
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("keep cut keep"));
    // After the undo the step waits to be redone, still under its own name.
    EXPECT_EQ(shown.undo().redoActionName(), QStringLiteral("Cut"));
}

TEST(TextViewPasteboardTests, TheRichTextTypeGoesThroughTheRegisteredConverter)
{
    // A converter that writes the characters with a marker and reads them back in a fixed font.
    int writes = 0;
    // The converter is registered for the whole process, and its writer holds a reference to the
    // local counter, so it must be taken out again before this test returns.
    setRichTextConverter({
        [&](const AttributedString& text, Range range) -> std::optional<QByteArray> {
            ++writes;
            return QByteArray("rich:") + text.string().mid(range.location, range.length).toUtf8();
        },
        [](const QByteArray& data) -> RefPtr<AttributedString> {
            // A null result tells the paste that this data is unreadable, and it then tries the
            // other types.
            if (!data.startsWith("rich:"))
                return nullptr;
            // Skips the five bytes of "rich:". The bold serif font is the mark by which the test
            // recognises text that came through here.
            return AttributedString::create(QString::fromUtf8(data.mid(5)), { { FontAttributeName, boldSerif() } });
        },
    });
    ShownTextView shown(QStringLiteral("copy me"));
    shown.view->textChecker().setSmartInsertDeleteEnabled(false); // the converter's text exactly as it reads
    // With a converter registered, the rich-text type heads the list of types the view can write.
    EXPECT_EQ(shown.view->writablePasteboardTypes().first(), RichTextPboardType);
    shown.view->setSelectedRange({ 0, 4 });
    shown.key(Qt::Key_C, Qt::ControlModifier);
    // The writer has run once by the end of the copy, so the data is made then and not put off
    // until a paste.
    EXPECT_EQ(writes, 1);
    const QString mime = mimeTypeForPasteboardType(RichTextPboardType);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(mime), QByteArray("rich:copy"));
    shown.view->setSelectedRange({ 7, 0 });
    shown.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("copy mecopy"));
    // The pasted "copy" starts at 7, so index 8 lies inside it.
    auto* font = shown.view->textStorage()->attribute(FontAttributeName, 8).object<Font>();
    ASSERT_NE(font, nullptr);
    // boldSerif() is called anew here, so the fonts are compared by value and not by identity.
    EXPECT_TRUE(font->isEqual(*boldSerif()));
    // Data the converter cannot read falls back to the other types.
    auto* broken = new QMimeData;
    broken->setData(mime, QByteArray("garbage"));
    broken->setText(QStringLiteral("!"));
    QApplication::clipboard()->setMimeData(broken);
    // The insertion point is still behind the first paste, so the plain "!" lands at the end.
    shown.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("copy mecopy!"));
    // An empty converter ends the registration, so later tests do not meet this one.
    setRichTextConverter({});
}
