// A sheet's content, as export takes it: the prompts shown for empty fields and lists are left out (a
// paragraph of nothing but a prompt goes whole), a token (a field's label) goes as its words, and the
// values and the sheet's own words stay with their attributes.

#include "QVAppKit/editors/sheets/QVSheetContent.h"
#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

namespace {

// A text from pieces: a piece in brackets is a prompt ("[Name the character]"), one in braces a label
// token ("{Age: }").
qv::Ref<qv::AttributedString> sheetText(const QStringList& pieces)
{
    auto text = qv::MutableAttributedString::create();
    for (const QString& piece : pieces) {
        qv::ValueDictionary attributes { { qv::LinkAttributeName, QStringLiteral("urn:mara") } };
        const QString inner = piece.mid(1, piece.size() - 2);
        if (piece.startsWith(u'[') && piece.endsWith(u']')) {
            attributes.insert(QVXMLStorageElement::DefaultTextAttributeName, true);
            text->appendString(inner, attributes);
        } else if (piece.startsWith(u'{') && piece.endsWith(u'}')) {
            auto attachment = qv::TextAttachment::create(nullptr);
            attachment->setAttachmentCell(qv::make<QVTokenAttachmentCell>(qv::AttributedString(inner)));
            attributes.insert(qv::AttachmentAttributeName, qv::Value(attachment));
            text->appendString(QString(QChar(0xFFFC)), attributes);
        } else {
            text->appendString(piece, attributes);
        }
    }
    return text;
}

TEST(SheetContent, PromptsAreLeftOutTokensGoAsWordsAndValuesStay)
{
    const struct {
        const char* name;
        QStringList pieces;
        QString content;
    } cases[] = {
        { "no prompt", { "Name\n", "Mara Quell\n" }, "Name\nMara Quell\n" },
        { "a prompt alone in its paragraph", { "Name\n", "[Name the character]", "\nDescription\n" }, "Name\nDescription\n" },
        { "a prompt paragraph first", { "[No points yet]", "\nAge: 40\n" }, "Age: 40\n" },
        { "a prompt paragraph last, without an end", { "Points\n", "[No points yet]" }, "Points\n" },
        { "a prompt beside words of the sheet", { "Tobin: ", "[What changes for them here?]", "\n" }, "Tobin: \n" },
        { "a prompt holding its paragraph's end", { "Points\n", "[No points yet\n]", "\nAge\n" }, "Points\n\nAge\n" },
        { "two prompts between values", { "[Name]", "\nMara\n", "[Summary]", "\nAge\n" }, "Mara\nAge\n" },
        { "label tokens", { "{Age: }", "\n40\n", "{Gender: }", "\n" }, "Age: \n40\nGender: \n" },
        { "a token after a prompt", { "[Name]", "\n", "{Age: }", "\n" }, "Age: \n" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const qv::Ref<qv::AttributedString> content = QVSheetContent::exportableText(sheetText(each.pieces));
        EXPECT_EQ(content->string(), each.content);
        for (qint64 at = 0; at < content->length(); ++at) {
            EXPECT_FALSE(content->attribute(QVXMLStorageElement::DefaultTextAttributeName, at).toBool()) << at;
            EXPECT_TRUE(content->attribute(qv::AttachmentAttributeName, at).isNull()) << at;
            EXPECT_EQ(content->attribute(qv::LinkAttributeName, at).toString(), QStringLiteral("urn:mara")) << at;
        }
    }
}

} // namespace
