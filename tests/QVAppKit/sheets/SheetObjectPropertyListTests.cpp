// The label and value lines a rebuilt character sheet shows for its item's properties.

#include "PropertyListTestSupport.h"

#include "QVAppKit/editors/sheets/QXSheetObjectPropertyList.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

using namespace sheettest;

namespace {

// An item whose values are set by key, as the sheet reads them.
class ListedItem : public qv::Object {
public:
    // The key asked for is the property's key, not its URI, so the tests store values under keys
    // such as "age".
    qv::Value valueForKey(const QString& key) const override { return values.value(key); }
    QString className() const override { return QStringLiteral("ListedItem"); }
    qv::ValueDictionary values;
};

// The URI is the key behind a fixed prefix. Key and URI thus differ, and a span bound to the URI
// by mistake would fail the key path checks.
qv::Ref<RDFPropertyDescription> datatype(const QString& key, const QString& label)
{
    return qv::make<RDFDatatypeProperty>(QStringLiteral("urn:test#") + key, key, label, XSStringType);
}

// A property that holds several characters. The class given here is the one the token span must
// report as its property class.
qv::Ref<RDFPropertyDescription> objects(const QString& key, const QString& label)
{
    qv::Ref<RDFPropertyDescription> property = qv::make<RDFObjectProperty>(QStringLiteral("urn:test#") + key, key, label, QVCharacterClass);
    property->setToMany(true);
    return property;
}

qv::Value list(std::initializer_list<qv::Value> members)
{
    return qv::Value(qv::ValueArray(members));
}

} // namespace

// Every line: a tab, the label and ":" up to the right tab at 90, a tab, the value from 99 points on
// (wrapped lines too), in the sheet's body attributes.
TEST(SheetObjectPropertyList, RendersLabelAndValueLines)
{
    PropertyListModel model;
    auto item = qv::make<ListedItem>();
    // The second tab and the newline are expected even without a value. A member that is no item
    // adds no name, but the separator before it stays, giving "Tobin, Tolan, ". A lone item
    // outside a list is not taken for a list of one and shows nothing.
    const struct {
        const char* name;
        qv::Ref<RDFPropertyDescription> property;
        qv::Value value;
        QString line;
        QStringList links;
    } cases[] = {
        { "trimmed text", datatype(QStringLiteral("age"), QStringLiteral("Age")), qv::Value(QStringLiteral("\n\n  forty \n")), QStringLiteral("\tAge:\tforty\n"), {} },
        { "no text", datatype(QStringLiteral("eyes"), QStringLiteral("Eye colour")), qv::Value(), QStringLiteral("\tEye colour:\t\n"), {} },
        { "two items", objects(QStringLiteral("allies"), QStringLiteral("Allies")), list({ qv::Value(model.tobin), qv::Value(model.tolan) }), QStringLiteral("\tAllies:\tTobin, Tolan\n"), { QStringLiteral("urn:tobin"), QStringLiteral("urn:tolan") } },
        { "last member no item", objects(QStringLiteral("allies"), QStringLiteral("Allies")), list({ qv::Value(model.tobin), qv::Value(model.tolan), qv::Value(QStringLiteral("stray")) }), QStringLiteral("\tAllies:\tTobin, Tolan, \n"), { QStringLiteral("urn:tobin"), QStringLiteral("urn:tolan") } },
        { "no items", objects(QStringLiteral("allies"), QStringLiteral("Allies")), qv::Value(), QStringLiteral("\tAllies:\t\n"), {} },
        { "not a list", objects(QStringLiteral("allies"), QStringLiteral("Allies")), qv::Value(model.tobin), QStringLiteral("\tAllies:\t\n"), {} },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The item is shared by all cases, and the "allies" cases overwrite one another's value,
        // so the value has to be set before this case's text is built.
        item->values.insert(test.property->key(), test.value);
        QXSheetObjectPropertyList block;
        block.setObjectValue(qv::Value(qv::RefPtr<qv::Object>(item.ptr())));
        block.setProperties({ test.property });
        // An attribute no other code knows, so finding it on a run proves that the attributes
        // given to the block reach that run.
        block.setAttributes({ { QStringLiteral("test-mark"), qv::Value(QStringLiteral("body")) } });
        qv::Ref<qv::AttributedString> text = block.attributedString();
        EXPECT_EQ(text->string(), test.line);

        const auto* paragraph = text->attributesAtIndex(0).value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        ASSERT_NE(paragraph, nullptr);
        EXPECT_EQ(paragraph->headIndent(), 99);
        ASSERT_EQ(paragraph->tabStops().size(), 2);
        EXPECT_EQ(paragraph->tabStops()[0]->tabStopType(), qv::TextTab::Right);
        EXPECT_EQ(paragraph->tabStops()[0]->location(), 90);
        EXPECT_EQ(paragraph->tabStops()[1]->tabStopType(), qv::TextTab::Left);
        EXPECT_EQ(paragraph->tabStops()[1]->location(), 99);

        QStringList links;
        // Searching from 1 skips the tab that opens the line. In "\tAge:\tforty\n" the second tab
        // is at 5, so the value starts at 6.
        const qint64 valueStart = test.line.indexOf(u'\t', 1) + 1;
        // Walks the text run by run. Attributes are the same throughout a run, so checking its
        // first character covers it all, and the next step starts at its end.
        for (qint64 index = 0; index < text->length();) {
            qv::Range run;
            const qv::ValueDictionary attributes = text->attributesAtIndex(index, &run);
            // Compared by address: each run must lead back to this very block.
            EXPECT_EQ(attributes.value(QXSheetObjectAttributeName).object<QXSheetObjectPropertyList>(), &block);
            EXPECT_EQ(attributes.value(QStringLiteral("test-mark")).toString(), QStringLiteral("body"));
            // The label carries no span; the value and its newline carry the property's span.
            auto* span = attributes.value(QVTextSpanAttributeName).object<QVKVOTextSpan>();
            // With an empty value, valueStart is the index of the newline, so the newline alone
            // must carry the span. An empty field thus still has a span.
            EXPECT_EQ(span != nullptr, index >= valueStart);
            if (span) {
                EXPECT_EQ(span->keyPath(), test.property->key());
                // Object properties get a token span and datatype properties some other kind,
                // whether or not there is a value.
                EXPECT_EQ(bool(dynamic_cast<QVKVOTokenSpan*>(span)), test.property->isObjectProperty());
                EXPECT_TRUE(span->isEditable());
            }
            if (const qv::Value link = attributes.value(qv::LinkAttributeName); !link.isNull())
                links.append(link.toUrl().toString());
            index = run.end();
        }
        // Compares order and number as well as targets. For the cases that expect no links, a link
        // anywhere in the line fails here.
        EXPECT_EQ(links, test.links);
    }
}

// Several properties follow each other line by line, each span bound to its own key.
TEST(SheetObjectPropertyList, LinesFollowThePropertiesInOrder)
{
    PropertyListModel model;
    auto item = qv::make<ListedItem>();
    item->values.insert(QStringLiteral("age"), qv::Value(QStringLiteral("forty")));
    // A single member, so the line has no separator and its text ends with the name itself.
    item->values.insert(QStringLiteral("allies"), list({ qv::Value(model.tolan) }));
    QXSheetObjectPropertyList block;
    block.setObjectValue(qv::Value(qv::RefPtr<qv::Object>(item.ptr())));
    block.setProperties({ datatype(QStringLiteral("age"), QStringLiteral("Age")), objects(QStringLiteral("allies"), QStringLiteral("Allies of the character")) });
    qv::Ref<qv::AttributedString> text = block.attributedString();
    EXPECT_EQ(text->string(), QStringLiteral("\tAge:\tforty\n\tAllies of the character:\tTolan\n"));
    // Index 6 is the "f" of "forty", the first character after "\tAge:\t".
    auto* age = text->attributesAtIndex(6).value(QVTextSpanAttributeName).object<QVKVOPlainTextSpan>();
    // Two from the end is the "n" of "Tolan", just before the closing newline, so this reads the
    // second line's value.
    auto* allies = text->attributesAtIndex(text->length() - 2).value(QVTextSpanAttributeName).object<QVKVOTokenSpan>();
    ASSERT_NE(age, nullptr);
    ASSERT_NE(allies, nullptr);
    EXPECT_EQ(age->keyPath(), QStringLiteral("age"));
    EXPECT_EQ(allies->propertyClass().toString(), QVCharacterClass);
}
