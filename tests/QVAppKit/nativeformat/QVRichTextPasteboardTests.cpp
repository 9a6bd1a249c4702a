// Copying between text views carries the native format, and pasting it keeps the styles.

#include "QVAppKit/model/nativeformat/QVRichTextPasteboard.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Throws when the font is not installed, so a test stops with a clear message instead of
// dereferencing null or comparing styles of some other font. The result is therefore never null.
qv::Ref<qv::Font> fontNamed(const QString& name, double size)
{
    qv::RefPtr<qv::Font> font = qv::Font::fontWithName(name, size);
    if (!font)
        throw std::runtime_error("Liberation fonts are not installed (scripts/setup)");
    return qv::Ref<qv::Font>(*font);
}

} // namespace

TEST(QVRichTextPasteboardTests, PastedRichTextKeepsItsStyles)
{
    // Each test registers the converter itself before it copies or pastes, so each can run alone
    // or in any order.
    QVRichTextPasteboard::registerConverter();
    qv::TextView source;
    source.textChecker().setContinuousSpellCheckingEnabled(false);
    const qv::ValueDictionary plain { { qv::FontAttributeName, fontNamed(QStringLiteral("Liberation Serif"), 12) } };
    source.textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("A plain and a bold word."), plain);
    // Characters 14 to 17 are "bold". They get another font, size and colour, while the text
    // around them keeps the plain attributes.
    source.textStorage()->addAttributes({ { qv::FontAttributeName, fontNamed(QStringLiteral("Liberation Serif Bold"), 18) },
                                            { qv::ForegroundColorAttributeName, qv::Color::colorWithSRGBRed(0, 0, 1) } },
        { 14, 4 });
    // From 2 for 21 characters is "plain and a bold word", without the leading "A " and the final
    // full stop.
    source.setSelectedRange({ 2, 21 });
    source.doCommandBySelector(QStringLiteral("copy:"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Stops the test here if the copy left nothing, as the next lines dereference the pointer. The
    // clipboard owns the data, so it is not deleted.
    ASSERT_NE(data, nullptr);
    const QString mime = qv::mimeTypeForPasteboardType(qv::RichTextPboardType);
    ASSERT_TRUE(data->hasFormat(mime));
    EXPECT_TRUE(data->data(mime).contains("office:document"));

    qv::TextView target;
    target.textChecker().setContinuousSpellCheckingEnabled(false);
    // The paste goes between two existing characters, so the comparison below also shows a stray
    // line break or lost text at either edge.
    target.textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("<>"), plain);
    target.setSelectedRange({ 1, 0 });
    target.doCommandBySelector(QStringLiteral("paste:"));
    EXPECT_EQ(target.string(), QStringLiteral("<plain and a bold word>"));
    // Source position 14 lands at 13 here: two characters were left out before the selection and
    // "<" was added. So 14 is the "o" of "bold", and 3 further down is the "a" of "plain".
    auto* bold = target.textStorage()->attribute(qv::FontAttributeName, 14).object<qv::Font>();
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->traits() & qv::FontTrait::Bold);
    EXPECT_EQ(bold->pointSize(), 18);
    auto* blue = target.textStorage()->attribute(qv::ForegroundColorAttributeName, 14).object<qv::Color>();
    ASSERT_NE(blue, nullptr);
    // QColor::name() gives only red, green and blue, so alpha is not compared.
    EXPECT_EQ(blue->toQColor().name(), QStringLiteral("#0000ff"));
    auto* regular = target.textStorage()->attribute(qv::FontAttributeName, 3).object<qv::Font>();
    ASSERT_NE(regular, nullptr);
    EXPECT_FALSE(regular->traits() & qv::FontTrait::Bold);
}

TEST(QVRichTextPasteboardTests, ADamagedDocumentFallsBackToThePlainText)
{
    QVRichTextPasteboard::registerConverter();
    qv::TextView target;
    // Made with plain new because setMimeData() hands ownership to the clipboard; deleting it here
    // would free it twice.
    auto* data = new QMimeData;
    // The rich type is offered, but its elements are never closed, so it is not well-formed XML.
    // The plain text beside it is what the paste must end up with.
    data->setData(qv::mimeTypeForPasteboardType(qv::RichTextPboardType), QByteArray("<office:document><unclosed"));
    data->setText(QStringLiteral("plain"));
    QApplication::clipboard()->setMimeData(data);
    target.doCommandBySelector(QStringLiteral("paste:"));
    EXPECT_EQ(target.string(), QStringLiteral("plain"));
}

// Copy and paste inside the program goes through the rich text: every character the writer typed
// arrives, format characters (joiners, direction marks, soft hyphens, word joiners, emoji tags) too.
TEST(QVRichTextPasteboardTests, FormatCharactersArriveAsTheyWereCopied)
{
    QVRichTextPasteboard::registerConverter();
    // The invisible characters are written as escapes so that an editor cannot drop them unseen.
    // The flag at the end is one base emoji followed by tag characters, all above U+FFFF, so each
    // takes two QString units.
    const QString words = QStringLiteral("می\u200Cخواهم \U0001F468\u200D\U0001F469\u200D\U0001F467 abc\u200Fdef\u200Eghi Soft\u00ADhyphen Word\u2060joiner "
                                         "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    qv::TextView source;
    source.textChecker().setContinuousSpellCheckingEnabled(false);
    source.textStorage()->replaceCharactersInRange({ 0, 0 }, words, { { qv::FontAttributeName, fontNamed(QStringLiteral("Liberation Serif"), 12) } });
    // The length comes from the storage, since counting visible characters would give too short a
    // range.
    source.setSelectedRange({ 0, source.textStorage()->length() });
    source.doCommandBySelector(QStringLiteral("copy:"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Without this check a copy that offered only plain text could still pass the comparison at
    // the end.
    ASSERT_TRUE(data->hasFormat(qv::mimeTypeForPasteboardType(qv::RichTextPboardType)));

    qv::TextView target;
    target.textChecker().setContinuousSpellCheckingEnabled(false);
    target.doCommandBySelector(QStringLiteral("paste:"));
    EXPECT_EQ(target.string(), words);
}
