// The reader takes shortcuts on the common case (ASCII text nodes taken as they stand, attributes read
// off the element, a body that needs none of the storage's fix-ups put in as fixed): each case here
// reads as it did without them, the common and the uncommon side by side.

#include "ODFReaderTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"

namespace {

QString styleNameAt(const qv::AttributedString& text, qint64 index)
{
    auto* style = text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    return style ? style->styleName() : QString();
}

} // namespace

TEST(ODFReaderShortcuts, TextNodesReadTheSameWhateverTheirCharacters)
{
    const struct {
        const char16_t* body;
        const char16_t* text;
    } cases[] = {
        { u"<text:p>plain words</text:p>", u"plain words\n" },
        { u"<text:p>caf\u00e9 \u201cquoted\u201d \U0001F600</text:p>", u"caf\u00e9 \u201cquoted\u201d \U0001F600\n" },
        { u"<text:p>a&amp;b &lt;c&gt; &#x41;&#233;</text:p>", u"a&b <c> A\u00e9\n" },
        { u"<text:p>one <text:span text:style-name=\"Emphasis\">t\u00e9o</text:span> three</text:p>", u"one t\u00e9o three\n" },
        { u"<text:p>caf\u00e9\n  next</text:p>", u"caf\u00e9 next\n" },
        { u"<text:p>tab\tkept\u007f</text:p>", u"tab\tkept\u007f\n" },
        { u"<text:p>x<office:annotation><text:p>note</text:p></office:annotation>y</text:p>", u"xy\n" },
    };
    for (const auto& c : cases) {
        const QString body = QString::fromUtf16(c.body);
        ODFRead read = readODF(odfDocument(body, odfTestStyles()));
        ASSERT_TRUE(read.ok) << body.toStdString() << ": " << read.error.message().toStdString();
        EXPECT_EQ(read.text(), QString::fromUtf16(c.text)) << body.toStdString();
    }

    // A comment's ASCII text is gathered apart from the body's, into the comment.
    ODFRead commented = readODF(odfDocument(QStringLiteral("<text:p>x<office:annotation><text:p>note one</text:p><text:p>two</text:p></office:annotation>y</text:p>")));
    ASSERT_TRUE(commented.ok);
    auto* marker = commented.storage->attribute(QXTextMarkerAttributeName, 0).object<QXTextMarker>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->representedObject().toString(), "note one\ntwo");
}

// text:style-name is found by namespace and local name; where a document type could give it a default,
// libxml2's own look-up answers.
TEST(ODFReaderShortcuts, StyleNamesAreFoundInTheTextNamespaceOnlyAndAsTheDocumentTypeGivesThem)
{
    const QString body = QStringLiteral(
        "<text:p style:style-name=\"Scene\">other namespace</text:p>"
        "<text:p xmlns:t2=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" t2:style-name=\"Scene\">other prefix</text:p>"
        "<text:p style:style-name=\"Body_20_Text\" text:style-name=\"Scene\">second attribute</text:p>"
        "<text:p text:style-name=\"Sc&#x65;ne\">referenced</text:p>");
    ODFRead read = readODF(odfDocument(body, odfTestStyles()));
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    const QString text = read.text();
    EXPECT_NE(styleNameAt(*read.storage, text.indexOf(QStringLiteral("other namespace"))), "Scene");
    EXPECT_EQ(styleNameAt(*read.storage, text.indexOf(QStringLiteral("other prefix"))), "Scene");
    EXPECT_EQ(styleNameAt(*read.storage, text.indexOf(QStringLiteral("second attribute"))), "Scene");
    EXPECT_EQ(styleNameAt(*read.storage, text.indexOf(QStringLiteral("referenced"))), "Scene");

    QByteArray typed = odfDocument(QStringLiteral("<text:p>defaulted</text:p><text:p text:style-name=\"Body_20_Text\">given</text:p>"), odfTestStyles());
    const qsizetype root = typed.indexOf("<office:document");
    typed.insert(root, "<!DOCTYPE office:document [<!ATTLIST text:p text:style-name CDATA \"Scene\">]>\n");
    ODFRead defaulted = readODF(typed);
    ASSERT_TRUE(defaulted.ok) << defaulted.error.message().toStdString();
    EXPECT_EQ(styleNameAt(*defaulted.storage, 0), "Scene");
    EXPECT_EQ(styleNameAt(*defaulted.storage, defaulted.text().indexOf(QStringLiteral("given"))), "Body_20_Text");
}

// A body whose paragraphs each hold one paragraph style goes into the storage as fixed; one where a span
// brings another paragraph style is fixed by the storage as before: the first character's style wins,
// in a plain XML storage (the platform's fix-up alone) as in a styled one.
TEST(ODFReaderShortcuts, AParagraphTakesTheStyleOfItsFirstCharacterWhateverItsSpansBring)
{
    const QString body = QStringLiteral(
        "<text:p text:style-name=\"Body_20_Text\">plain <text:span text:style-name=\"Centered\">centered</text:span> end</text:p>"
        "<text:p text:style-name=\"Centered\"><text:span text:style-name=\"Body_20_Text\">body</text:span> after</text:p>"
        "<text:p text:style-name=\"Scene\">whole <text:span text:style-name=\"Emphasis\">emphasis</text:span></text:p>");
    QString styles = odfTestStyles();
    styles.insert(styles.indexOf(QStringLiteral("</office:styles>")),
        QStringLiteral("<style:style style:name=\"Centered\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\">"
                       "<style:paragraph-properties fo:text-align=\"center\" fo:margin-left=\"36pt\"/></style:style>"));
    const QByteArray data = odfDocument(body, styles);
    const qv::Ref<qv::TextStorage> storages[] = { QVStyledTextStorage::create(), QVXMLStorage::create() };
    for (const qv::Ref<qv::TextStorage>& storage : storages) {
        qv::Error error;
        ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, data, { { NSBaseURLDocumentOption, odfTestBaseURL() } }, nullptr, &error))
            << error.message().toStdString();
        const QString text = storage->string();
        const QStringList paragraphs = text.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(paragraphs.size(), 3);
        const char* expected[] = { "Body_20_Text", "Body_20_Text", "Scene" };
        qint64 start = 0;
        for (qsizetype p = 0; p < paragraphs.size(); ++p) {
            const qv::Value first = storage->attribute(qv::ParagraphStyleAttributeName, start);
            EXPECT_FALSE(first.isNull()) << storage->className().toStdString() << " paragraph " << p;
            for (qint64 i = start; i <= start + paragraphs[p].size(); ++i) {
                EXPECT_TRUE(storage->attribute(qv::ParagraphStyleAttributeName, i) == first) << storage->className().toStdString() << " paragraph " << p << " at " << i;
                if (storage->className() == QLatin1String("QVStyledTextStorage")) {
                    EXPECT_EQ(styleNameAt(*storage, i), expected[p]) << "paragraph " << p << " at " << i;
                }
            }
            start += paragraphs[p].size() + 1;
        }
    }
}
