// Rich item values as styled text: XHTML paragraphs, breaks, bold, italic and underline read into an
// attributed string and written back; the model's XML literals answer through the installed coder and
// change in place; markup that is no fragment, or that tries to declare entities, reads as nothing.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectXMLLiterals.h"

#include "QVRDF/RDFItem.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"

namespace {

// The text with its styled runs marked: [b]...[/b] for bold, [i] italic, [u] underline.
QString marked(const qv::AttributedString& text)
{
    QString out;
    const QString string = text.string();
    // Walks run by run: a run at 6 with length 4 is copied and the next lookup is at 10. Progress
    // depends on runs not being empty.
    for (qint64 at = 0; at < string.size();) {
        qv::Range run;
        const qv::ValueDictionary attributes = text.attributesAtIndex(at, &run);
        // The cast gives null for a missing font as well as for a value of another class, and the
        // run then counts as neither bold nor italic.
        const auto* font = dynamic_cast<const qv::Font*>(attributes.value(qv::FontAttributeName).objectPointer());
        QString open;
        QString close;
        // Opening marks are appended and closing marks prepended, so they nest: bold and
        // underlined text gives [b][u]...[/u][/b]. Marks are closed at the end of their run, so
        // two adjoining bold runs show as two pairs.
        if (font && (font->traits() & qv::FontTrait::Bold)) {
            open += QStringLiteral("[b]");
            close.prepend(QStringLiteral("[/b]"));
        }
        if (font && (font->traits() & qv::FontTrait::Italic)) {
            open += QStringLiteral("[i]");
            close.prepend(QStringLiteral("[/i]"));
        }
        if (attributes.value(qv::UnderlineStyleAttributeName).toInteger()) {
            open += QStringLiteral("[u]");
            close.prepend(QStringLiteral("[/u]"));
        }
        // The length is counted from the current position, which stays right even if the reported
        // run began earlier.
        out += open + string.mid(at, run.location + run.length - at) + close;
        at = run.location + run.length;
    }
    // A break inside a paragraph is held as U+2028, while "\n" separates paragraphs; showing it as
    // <br> lets the expected strings tell the two apart.
    return out.replace(QChar(0x2028), QStringLiteral("<br>"));
}

TEST(ProjectXMLLiterals, ReadsParagraphsBreaksAndEmphasis)
{
    struct Case {
        const char* markup;
        const char* text;
    };
    // A line break stands between paragraphs, not after the last one, so two paragraphs give one
    // "\n". Loose text beside a paragraph becomes a paragraph of its own. White space between
    // paragraphs is dropped, but the space between two inline elements is kept.
    const std::vector<Case> cases {
        { "<p>Plain <b>bold</b> and <em>leaning</em></p>", "Plain [b]bold[/b] and [i]leaning[/i]" },
        { "<p>One</p><p>Two<br/>lines</p>", "One\nTwo<br>lines" },
        { "<div><strong><u>Both</u></strong></div>", "[b][u]Both[/u][/b]" },
        { "Bare &amp; simple", "Bare & simple" },
        { "", "" },
        // Markup laid out on lines: the line breaks and indentation between paragraphs are no text.
        { "<p><b>all</b></p>\n<p>next</p>", "[b]all[/b]\nnext" },
        { "<div>\n  <p>One</p>\n  <p>Two</p>\n</div>\n", "One\nTwo" },
        { "<p>Kept <b>a</b> <i>b</i></p>", "Kept [b]a[/b] [i]b[/i]" },
        // Empty paragraphs are blank lines of the text.
        { "<p>a</p><p></p><p>b</p>", "a\n\nb" },
        { "<p></p><p>s</p>", "\ns" },
        { "<div><p>One</p></div><p>Two</p>", "One\nTwo" },
        { "loose<p>a</p>after", "loose\na\nafter" },
    };
    for (const Case& c : cases) {
        qv::RefPtr<qv::AttributedString> text = ProjectXMLLiterals::attributedStringWithMarkup(QString::fromUtf8(c.markup));
        // Empty markup must pass here too: it reads as an empty text, which differs from the null
        // given for markup that can't be read.
        ASSERT_TRUE(text) << c.markup;
        EXPECT_EQ(marked(*text), QString::fromUtf8(c.text)) << c.markup;
    }
}

TEST(ProjectXMLLiterals, MarkupThatIsNoFragmentReadsAsNothing)
{
    // In order: an unclosed element, a mismatched end tag, an entity declared in a document type,
    // an undeclared entity, and a reference to character zero, which XML does not allow. The
    // result is null rather than the part read so far.
    for (const char* markup : { "<p>open", "<p>a</b>", "<!DOCTYPE x [<!ENTITY e \"boom\">]><p>&e;</p>", "<p>&e;</p>", "<p>&#0;</p>" })
        EXPECT_FALSE(ProjectXMLLiterals::attributedStringWithMarkup(QString::fromUtf8(markup))) << markup;
}

TEST(ProjectXMLLiterals, MarkupLaidOutOnLinesReadsTheSameAfterSavingAndReopening)
{
    const QString markup = QStringLiteral("<p><b><i><u>all</u></i></b></p>\n<p>next</p>");
    qv::RefPtr<qv::AttributedString> text = ProjectXMLLiterals::attributedStringWithMarkup(markup);
    ASSERT_TRUE(text);
    qv::RefPtr<qv::AttributedString> again = ProjectXMLLiterals::attributedStringWithMarkup(ProjectXMLLiterals::markupWithAttributedString(*text));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->string(), text->string());
    // Pins the actual string, since the comparison above would also hold if both readings were
    // wrong in the same way.
    EXPECT_EQ(text->string(), QStringLiteral("all\nnext"));

    // Blank lines, leading and trailing ones too, survive saving and reopening.
    for (const QString& string : { QStringLiteral("a\n\nb"), QStringLiteral("\nfirst"), QStringLiteral("last\n"), QStringLiteral("\n"), QString() }) {
        qv::Ref<qv::MutableAttributedString> typed = qv::MutableAttributedString::create();
        // The text is built without markup, so the writer meets it first. As "\n" separates
        // paragraphs, "last\n" is two paragraphs with the second empty, and "\n" is two empty
        // ones; a writer that skipped empty paragraphs would lose these line breaks.
        typed->appendString(string, {});
        qv::RefPtr<qv::AttributedString> reopened = ProjectXMLLiterals::attributedStringWithMarkup(ProjectXMLLiterals::markupWithAttributedString(*typed));
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->string(), string) << string.toStdString();
    }

    // A carriage return inside a paragraph stays one character of that paragraph.
    qv::RefPtr<qv::AttributedString> returned = ProjectXMLLiterals::attributedStringWithMarkup(QStringLiteral("<p>one&#13;two</p>"));
    ASSERT_TRUE(returned);
    // An XML parser turns a raw carriage return into a line feed, so the writer has to put it out
    // as a character reference for it to come back as "\r".
    const QString written = ProjectXMLLiterals::markupWithAttributedString(*returned);
    qv::RefPtr<qv::AttributedString> reopened = ProjectXMLLiterals::attributedStringWithMarkup(written);
    ASSERT_TRUE(reopened) << written.toStdString();
    EXPECT_EQ(reopened->string(), QStringLiteral("one\rtwo"));
    // Writing the reopened text gives identical markup, so repeated saving doesn't make it drift.
    EXPECT_EQ(ProjectXMLLiterals::markupWithAttributedString(*reopened), written);
}

TEST(ProjectXMLLiterals, WritingAndReadingBackKeepsTheText)
{
    qv::RefPtr<qv::AttributedString> text = ProjectXMLLiterals::attributedStringWithMarkup(QStringLiteral("<p>A <b>bold <i>and leaning</i></b> &lt;word&gt;</p><p>Next<br/>line <u>under</u></p>"));
    ASSERT_TRUE(text);
    const QString markup = ProjectXMLLiterals::markupWithAttributedString(*text);
    // The markup is a fragment to be stored as an item's value, so it carries no XML declaration.
    EXPECT_FALSE(markup.startsWith(QStringLiteral("<?xml"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;word&gt;"))) << "text is escaped";
    qv::RefPtr<qv::AttributedString> again = ProjectXMLLiterals::attributedStringWithMarkup(markup);
    ASSERT_TRUE(again) << markup.toStdString();
    EXPECT_EQ(marked(*again), marked(*text));
    // The font changes inside the bold stretch, so it reads as two runs, "bold " and "and
    // leaning", both marked bold. The escaped word returns as plain characters, not as an element.
    EXPECT_EQ(marked(*again), QStringLiteral("A [b]bold [/b][b][i]and leaning[/i][/b] <word>\nNext<br>line [u]under[/u]"));
}

using XMLLiteralItems = itemstest::ProjectFixture;

TEST_F(XMLLiteralItems, AnswerAsStyledTextAndChangeInPlace)
{
    qv::Ref<RDFXMLLiteral> literal = qv::make<RDFXMLLiteral>(QStringLiteral("<p>Tall <i>and</i> dark</p>"));
    qv::Ref<RDFResource> character = item(QStringLiteral("Mara"), root());
    character->addValue(literal, QStringLiteral("http://example.com/description"));

    qv::RefPtr<qv::Object> value = literal->attributedStringValue();
    // A plain pointer into the object that value holds, so value must stay alive while text is
    // used.
    auto* text = dynamic_cast<qv::AttributedString*>(value.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(marked(*text), QStringLiteral("Tall [i]and[/i] dark"));

    qv::Ref<qv::MutableAttributedString> changed = qv::MutableAttributedString::create(QStringLiteral("Short"));
    // Passes a text without any attributes; the call reports success, and the literal's markup is
    // replaced rather than a new literal made.
    ASSERT_TRUE(literal->setAttributedStringValue(*changed));
    // The same literal, still the item's value, now holds the new markup.
    EXPECT_EQ(character->valueForProperty(QStringLiteral("http://example.com/description")).get(), literal.ptr());
    // Matches from the ">" onwards, so the paragraph's start tag may carry attributes.
    EXPECT_TRUE(literal->xmlString().contains(QStringLiteral(">Short</p>"))) << literal->xmlString().toStdString();
    // Something that is no styled text changes nothing.
    EXPECT_FALSE(literal->setAttributedStringValue(*character));
    // Still the markup from the successful change, so the refused call neither cleared nor
    // replaced it.
    EXPECT_TRUE(literal->xmlString().contains(QStringLiteral(">Short</p>")));
}

} // namespace
