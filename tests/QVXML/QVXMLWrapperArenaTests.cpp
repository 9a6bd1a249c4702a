#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLText.h"
#include "QVXML/QVXMLWrapperArena.h"

using qv::Ref;
using qv::RefPtr;

namespace {

// A document of `count` elements <i>, each holding the text "text N"; large enough that its wrappers fill
// several of an arena's blocks.
QByteArray manyItems(int count)
{
    QByteArray xml = "<r>";
    for (int i = 0; i < count; ++i)
        xml += "<i>text " + QByteArray::number(i) + "</i>";
    return xml + "</r>";
}

QString itemText(const QVXMLNode& element)
{
    RefPtr<QVXMLNode> child = element.firstChild();
    auto* text = dynamic_cast<QVXMLText*>(child.get());
    return text ? text->string() : QStringLiteral("<none>");
}

} // namespace

// Wrappers of a parse share memory that must stay while any of them lives: removed subtrees kept after
// the document is gone, wrappers whose nodes died with it, released in any order while other documents
// are parsed and freed meanwhile.
TEST(QVXMLWrapperArena, WrappersOfAParseLiveOnAfterTheirDocumentInAnyOrder)
{
    constexpr int Count = 3000;
    std::vector<std::pair<int, Ref<QVXMLNode>>> removed; // still owning their nodes
    std::vector<Ref<QVXMLNode>> orphaned; // their nodes freed with the document
    {
        auto document = QVXMLDocument::createWithData(manyItems(Count), QUrl(), {});
        ASSERT_TRUE(document);
        RefPtr<QVXMLElement> root = document->documentElement();
        std::vector<Ref<QVXMLNode>> items = root->childNodes();
        ASSERT_EQ(items.size(), size_t(Count));
        for (int i = 0; i < Count; i += 3)
            removed.emplace_back(i, root->removeChild(items[size_t(i)]));
        for (int i = 1; i < Count; i += 7) {
            if (i % 3 != 0) // not among the removed
                orphaned.push_back(items[size_t(i)]);
        }
    }
    for (const Ref<QVXMLNode>& wrapper : orphaned)
        EXPECT_EQ(wrapper->nodeType(), QVXMLNode::DetachedNodeType);
    orphaned.clear();

    // Every other kept subtree goes first, then a new parse reuses whatever memory became free.
    for (size_t i = 0; i < removed.size(); i += 2)
        removed[i].second = QVXMLText::textWithString(QStringLiteral("replaced"));
    auto other = QVXMLDocument::createWithData(manyItems(500), QUrl(), {});
    ASSERT_TRUE(other);
    for (size_t i = 1; i < removed.size(); i += 2) {
        const auto& [index, element] = removed[i];
        EXPECT_EQ(element->nodeName(), "i");
        EXPECT_EQ(itemText(*element), QStringLiteral("text %1").arg(index));
    }
    EXPECT_EQ(itemText(*other->documentElement()->lastChild()), "text 499");

    // Once the first parse's wrappers are all gone, its blocks serve the next parse.
    removed.clear();
    auto next = QVXMLDocument::createWithData(manyItems(Count), QUrl(), {});
    ASSERT_TRUE(next);
    std::vector<Ref<QVXMLNode>> items = next->documentElement()->childNodes();
    ASSERT_EQ(items.size(), size_t(Count));
    for (int i = 0; i < Count; i += 499)
        EXPECT_EQ(itemText(*items[size_t(i)]), QStringLiteral("text %1").arg(i));
}

// Scopes nest: wrappers made in either stay valid after both are closed, and ones made outside any scope
// come from the heap.
TEST(QVXMLWrapperArena, NestedScopesKeepTheirWrappers)
{
    std::vector<Ref<QVXMLText>> texts;
    {
        QVXMLWrapperArenaScope outer;
        texts.push_back(QVXMLText::textWithString(QStringLiteral("outer before")));
        {
            QVXMLWrapperArenaScope inner;
            texts.push_back(QVXMLText::textWithString(QStringLiteral("inner")));
        }
        texts.push_back(QVXMLText::textWithString(QStringLiteral("outer after")));
    }
    texts.push_back(QVXMLText::textWithString(QStringLiteral("heap")));
    texts.erase(texts.begin() + 1); // the inner arena's only wrapper: that arena goes
    QStringList strings;
    for (const Ref<QVXMLText>& text : texts)
        strings << text->string();
    EXPECT_EQ(strings, (QStringList { "outer before", "outer after", "heap" }));
}
