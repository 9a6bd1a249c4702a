// Templates on a shown sheet: for-each copies and default content, value-of display and write-back,
// computed attributes, and which elements get which template.

#include "SheetTestSupport.h"
#include "TemplateTestModel.h"

#include "QVAppKit/editors/sheets/QVAttributeTemplate.h"
#include "QVAppKit/editors/sheets/QVForEachTemplate.h"
#include "QVAppKit/editors/sheets/QVTemplateDelegate.h"
#include "QVAppKit/editors/sheets/QVValueOfTemplate.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLText.h"

using sheettest::contextFor;
using sheettest::QVNS;
using sheettest::SheetItem;

namespace {

// Walks a subtree as the sheet page does: an element with a template is processed by it, others are
// descended into. Keeps the templates it made.
class TemplateWalker : public QVTemplateDelegate {
public:
    // Walks depth first in document order. A template that is found takes over its whole subtree,
    // so the walk stops there; whatever lies inside comes back through this same method, because
    // the template is given this walker as its delegate.
    void processTemplates(QVXMLElement& element, const QVPathContext& context) override
    {
        if (qv::RefPtr<QVTemplate> made = QVTemplate::templateForElement(element, this)) {
            // Stored before it runs: processing can re-enter this method and append nested
            // templates, so front() is the outermost one. The local reference keeps it usable when
            // the vector grows meanwhile.
            templates.emplace_back(*made);
            made->processUsingContext(context);
            return;
        }
        for (const qv::Ref<QVXMLNode>& child : element.childNodes()) {
            if (auto* childElement = dynamic_cast<QVXMLElement*>(child.ptr()))
                processTemplates(*childElement, context);
        }
    }
    // Only counts the call. Templates of removed copies stay in the list, so its size tells how
    // many were ever made, not how many are in use.
    void removeTemplates(QVXMLElement&) override { ++removals; }
    void templateDidAddNode(QVTemplate&, QVXMLNode&) override { ++addedNodes; }

    std::vector<qv::Ref<QVTemplate>> templates;
    int removals { 0 };
    int addedNodes { 0 };
};

// Looks at direct children only and skips those that are not elements, so loose text between the
// copies does not show up in the result.
QStringList childTexts(QVXMLElement& element)
{
    QStringList texts;
    for (const qv::Ref<QVXMLNode>& child : element.childNodes()) {
        if (auto* childElement = dynamic_cast<QVXMLElement*>(child.ptr()))
            texts.append(childElement->innerText());
    }
    return texts;
}

} // namespace

TEST(Template, ForEachRepeatsItsContentAndShowsDefaultContentWhenEmpty)
{
    // The %1 takes the namespace declaration that the qv: prefix needs. The default content is
    // named by id and is authored outside the list, as a sibling after it.
    auto sheet = sheettest::showBody(QStringLiteral("<div id=\"list\"%1 qv:template=\"for-each\" qv:select-keypath=\"$id.points\" qv:default-content=\"none\">"
                                                    "<p qv:template=\"value-of\" qv:select-keypath=\"$current\">point</p></div>"
                                                    "<p id=\"none\">No points yet</p><p>end</p>")
                                         .arg(QVNS));
    QVXMLStorageElement& list = sheettest::element(*sheet, QStringLiteral("list"));
    auto item = qv::make<SheetItem>();
    item->setPoints({ QStringLiteral("one"), QStringLiteral("two") });
    TemplateWalker walker;
    walker.processTemplates(list, contextFor(*item));

    // One for-each plus one value-of for each of the two copies: 1 + 2 = 3.
    ASSERT_EQ(walker.templates.size(), 3u);
    EXPECT_NE(dynamic_cast<QVForEachTemplate*>(walker.templates.front().ptr()), nullptr);
    EXPECT_EQ(childTexts(list), (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
    EXPECT_EQ(walker.addedNodes, 2);
    // The copies flow into the shown text, each processed by its own value-of.
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("one\ntwo\nend\n"));
    // The default content left the place where it was authored.
    EXPECT_FALSE(sheettest::text(*sheet).contains(QStringLiteral("No points yet"))) << sheettest::text(*sheet).toStdString();

    // Counting restarts here, so that the 2 below stands for the two copies dropped when the list
    // empties.
    walker.removals = 0;
    // The setter announces the change of the key, and that alone makes the list rebuild; the test
    // does not call the walker again.
    item->setPoints({});
    EXPECT_EQ(walker.removals, 2);
    EXPECT_EQ(childTexts(list), QStringList { QStringLiteral("No points yet") });
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("No points yet\nend\n"));

    // Going from empty back to filled must also take the default content out again, or two
    // children would be left.
    item->setPoints({ QStringLiteral("three") });
    EXPECT_EQ(childTexts(list), QStringList { QStringLiteral("three") });
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("three\nend\n"));
    // The body has to cover exactly the shown text after the rebuilds: "three\nend\n" is 6 + 4
    // characters, so the range is 0 to 10.
    EXPECT_EQ(sheet->body()->range(), (qv::Range { 0, sheettest::text(*sheet).size() }));
}

// A shown sheet flows a for-each's copies together once they are all bound, not one by one: the rebuild
// reflows the sheet as often for many copies as for a few, and leaves every copy's range on its own text.
TEST(Template, ForEachFlowsItsCopiesTogetherHoweverManyThereAre)
{
    std::vector<quint64> reflows;
    for (const int count : { 4, 40 }) {
        SCOPED_TRACE(count);
        // Each copy carries its point twice, in a computed title and in the span's text. The title
        // later tells which text the copy's range ought to cover.
        auto sheet = sheettest::showBody(QStringLiteral("<div id=\"list\"%1 qv:template=\"for-each\" qv:select-keypath=\"$id.points\">"
                                                        "<p title=\"{$current}\"><span qv:template=\"value-of\" qv:select-keypath=\"$current\">point</span></p></div>"
                                                        "<p>end</p>")
                                             .arg(QVNS));
        QVXMLStorageElement& list = sheettest::element(*sheet, QStringLiteral("list"));
        auto item = qv::make<SheetItem>();
        TemplateWalker walker;
        // Bound while the item has no points yet, so the single setPoints below makes all the
        // copies in one rebuild.
        walker.processTemplates(list, contextFor(*item));
        qv::ValueArray points;
        QStringList lines;
        for (int index = 1; index <= count; ++index) {
            points.append(QStringLiteral("point %1").arg(index));
            lines.append(QStringLiteral("point %1").arg(index));
        }
        // The count is read right before and after the change, which leaves out the reflows made
        // by showing and binding the sheet.
        const quint64 before = sheet->reflowCount();
        item->setPoints(points);
        reflows.push_back(sheet->reflowCount() - before);

        const QString text = sheettest::text(*sheet);
        EXPECT_EQ(text, lines.join(u'\n') + QStringLiteral("\nend\n"));
        EXPECT_EQ(sheet->body()->range(), (qv::Range { 0, text.size() }));
        QStringList shown;
        for (const qv::Ref<QVXMLNode>& copy : list.childNodes()) {
            auto* paragraph = dynamic_cast<QVXMLElement*>(copy.ptr());
            ASSERT_NE(paragraph, nullptr);
            const qv::Range range = paragraph->range();
            // A paragraph's range includes its closing newline: "point 1" has 7 characters and a
            // range of length 8. Hence the newline added to the title here and the length - 1
            // below.
            EXPECT_EQ(paragraph->getAttribute(QStringLiteral("title")) + u'\n', text.mid(range.location, range.length));
            shown.append(text.mid(range.location, range.length - 1));
        }
        EXPECT_EQ(shown, lines);
    }
    EXPECT_EQ(reflows.front(), reflows.back()) << "a reflow for each copy";
    // Equal counts alone would also pass if both rebuilds reflowed equally often but needlessly,
    // so the number itself is capped too.
    EXPECT_LE(reflows.back(), 2u);
}

TEST(Template, ForEachWithoutDefaultContentIsEmpty)
{
    auto sheet = sheettest::showBody(QStringLiteral("<div id=\"list\"%1 qv:template=\"for-each\" qv:select-keypath=\"$id.points\"><p>point</p></div>").arg(QVNS));
    QVXMLStorageElement& list = sheettest::element(*sheet, QStringLiteral("list"));
    auto item = qv::make<SheetItem>();
    TemplateWalker walker;
    walker.processTemplates(list, contextFor(*item));
    // With no points and no default content named, even the authored paragraph is gone, since it
    // serves only as the pattern for copies.
    EXPECT_FALSE(list.hasChildNodes());
}

TEST(Template, ValueOfShowsTheValueOrItsAuthoredContent)
{
    // The path runs through a second object, so the shown text depends on two links: which partner
    // the item has, and that partner's title.
    auto sheet = sheettest::showBody(QStringLiteral("<p id=\"name\"%1 qv:template=\"value-of\" qv:select-keypath=\"$id.partner.title\">Name</p>").arg(QVNS));
    QVXMLStorageElement& name = sheettest::element(*sheet, QStringLiteral("name"));
    auto item = qv::make<SheetItem>();
    TemplateWalker walker;
    walker.processTemplates(name, contextFor(*item));
    EXPECT_EQ(name.innerText(), QStringLiteral("Name"));

    auto partner = qv::make<SheetItem>();
    partner->setTitle(QStringLiteral("Kit"));
    item->setPartner(partner);
    EXPECT_EQ(name.innerText(), QStringLiteral("Kit"));
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Kit\n"));
    // Only the last key of the path changes here; the item itself announces nothing.
    partner->setTitle(QStringLiteral("Kat"));
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Kat\n"));

    // Breaking the path brings the authored "Name" back, although "Kit" and "Kat" have replaced it
    // in the element since.
    item->setPartner(nullptr);
    EXPECT_EQ(name.innerText(), QStringLiteral("Name"));
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Name\n"));
}

TEST(Template, ValueOfWritesEditsBackOnceWithoutRewritingItself)
{
    auto sheet = sheettest::showBody(QStringLiteral("<p id=\"name\"%1 qv:template=\"value-of\" qv:select-keypath=\"$id.title\">Name</p>").arg(QVNS));
    QVXMLStorageElement& name = sheettest::element(*sheet, QStringLiteral("name"));
    auto item = qv::make<SheetItem>();
    item->setTitle(QStringLiteral("Ann"));
    TemplateWalker walker;
    walker.processTemplates(name, contextFor(*item));
    // The count already includes the setTitle above, so the edit is measured as a difference from
    // here.
    const int writesAfterShowing = item->titleWrites;

    // Holding a reference keeps the node alive, so the pointer comparison further down cannot
    // match a new node placed at a freed address.
    qv::RefPtr<QVXMLNode> textNode = name.firstChild();
    auto* text = dynamic_cast<QVXMLText*>(textNode.get());
    ASSERT_NE(text, nullptr);
    text->setString(QStringLiteral("Anna"));
    // The event is sent by hand once the text has changed, so a listener that reads the element
    // finds "Anna".
    auto event = QVXMLMutationEvent::subtreeModifiedEventWithTarget(&name);
    name.dispatchEvent(event);

    EXPECT_EQ(item->title(), QStringLiteral("Anna"));
    // The setter counts each call, even one with an unchanged title, so writing "Anna" twice would
    // show as + 2.
    EXPECT_EQ(item->titleWrites, writesAfterShowing + 1);
    // The element was not rebuilt under the edit: the same text node is still there.
    EXPECT_EQ(name.firstChild().get(), textNode.get());
    // The editing state must have ended by the time the dispatch returns. The cast to a reference
    // throws if the outermost template is of another type.
    EXPECT_FALSE(dynamic_cast<QVValueOfTemplate&>(*walker.templates.front()).isEditing());
}

TEST(Template, ComputedAttributesAreWholeBracedValues)
{
    struct Case {
        QString value;
        std::optional<QString> path;
    };
    // The braces must enclose the entire value and hold something: "{a}" gives "a", while "{}" and
    // values with text before or after the braces give no path.
    const Case cases[] = {
        { QStringLiteral("{$id.title}"), QStringLiteral("$id.title") },
        { QStringLiteral("{a}"), QStringLiteral("a") },
        { QStringLiteral("{}"), std::nullopt },
        { QStringLiteral("x{a}"), std::nullopt },
        { QStringLiteral("{a}x"), std::nullopt },
        { QStringLiteral("plain"), std::nullopt },
    };
    for (const Case& c : cases) {
        auto element = qv::make<QVXMLElement>(QStringLiteral("p"));
        element->setAttribute(QStringLiteral("title"), c.value);
        std::vector<qv::Ref<QVXMLNode>> attributes = element->attributes();
        ASSERT_EQ(attributes.size(), 1u);
        EXPECT_EQ(QVAttributeTemplate::selectPathForAttribute(*attributes.front()), c.path) << c.value.toStdString();
        EXPECT_EQ(QVAttributeTemplate::templatedAttributesForElement(*element).size(), c.path ? 1u : 0u);
        // The element has no qv:template attribute, so a computed attribute is the only reason for
        // it to get a template. Nothing is processed, so no delegate is needed.
        EXPECT_EQ(QVTemplate::templateForElement(*element, nullptr) != nullptr, c.path.has_value()) << c.value.toStdString();
    }
}

TEST(Template, ComputedAttributesFollowTheirPathsAndChildrenAreProcessed)
{
    auto sheet = sheettest::showBody(QStringLiteral("<div id=\"field\" title=\"{$id.title}\" lang=\"{$id.partner.title}\"%1>"
                                                    "<p id=\"inner\" qv:template=\"value-of\" qv:select-keypath=\"$id.word\">word</p></div>")
                                         .arg(QVNS));
    QVXMLStorageElement& field = sheettest::element(*sheet, QStringLiteral("field"));
    auto item = qv::make<SheetItem>();
    item->setTitle(QStringLiteral("Ann"));
    item->setWord(QStringLiteral("brave"));
    TemplateWalker walker;
    walker.processTemplates(field, contextFor(*item));
    EXPECT_NE(dynamic_cast<QVAttributeTemplate*>(walker.templates.front().ptr()), nullptr);
    EXPECT_EQ(field.getAttribute(QStringLiteral("title")), QStringLiteral("Ann"));
    // The item has no partner, so this path leads nowhere, and the braced source text must not be
    // left standing. A null QString equals an empty one, so a missing attribute and an empty one
    // both pass.
    EXPECT_EQ(field.getAttribute(QStringLiteral("lang")), QString());
    // The walker stops at the div once it has a template, so the paragraph inside is filled only
    // if the attribute template has the children processed.
    EXPECT_EQ(sheettest::element(*sheet, QStringLiteral("inner")).innerText(), QStringLiteral("brave"));

    item->setTitle(QStringLiteral("Bea"));
    EXPECT_EQ(field.getAttribute(QStringLiteral("title")), QStringLiteral("Bea"));
}

TEST(Template, UnknownTemplateNamesMakeNoTemplate)
{
    auto element = qv::make<QVXMLElement>(QStringLiteral("p"));
    element->setAttribute(QStringLiteral("qv:template"), QuorvelElementsNamespace, QStringLiteral("repeat"));
    // Must exist before the call below to catch the warning it logs.
    sheettest::WarningCapture warnings;
    EXPECT_EQ(QVTemplate::templateForElement(*element, nullptr), nullptr);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Warning: Couldn't create template for template class repeat"))) << warnings.lines().join(u'|').toStdString();
}
