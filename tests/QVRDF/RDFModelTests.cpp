/*
 * Drives an RDF graph through its public calls and checks the bookkeeping behind them: one live
 * object per URI, statements kept in model order, container membership held as numbered
 * statements, and deletions that return what their undo needs. A typical test builds a few
 * resources with createResource, changes them, then reads the result back from the resource, from
 * the model or from both, so the two views have to agree. Pointer comparisons check object
 * identity, which equal URIs alone would not prove.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "QVRDF/RDFVocabulary.h"

#include <gtest/gtest.h>

namespace {

class RDFModelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no statements carry over. The base ends in
    // a file name, which a relative reference replaces, so such references land inside
    // /work/copy/.
    qv::Ref<RDFModel> model = qv::make<RDFModel>(QUrl(QStringLiteral("file:///work/copy/story.rdf")));
};

TEST_F(RDFModelTest, CreatingWithTypeTwiceGivesOneObjectAndOneTypeStatement)
{
    auto first = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    auto second = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    // Comparing URIs would pass even with two objects. Equal pointers show that the second call
    // found the first object instead of making a rival for the same URI.
    EXPECT_EQ(first.ptr(), second.ptr());
    EXPECT_EQ(first->valuesForProperty(RDFTypeProperty).size(), 1);
    EXPECT_NE(dynamic_cast<RDFContainer*>(first.ptr()), nullptr);
    EXPECT_EQ(model->findResource(QStringLiteral("urn:quorvel:projectItems")).get(), first.ptr());
}

TEST_F(RDFModelTest, KindFollowsTypeWhenMade)
{
    // The type picks the C++ class. A character has no class of its own here and shares
    // RDFQuorvelObject with the general type, while no type at all gives a plain RDFResource.
    const struct {
        QString type;
        QString className;
    } cases[] = {
        { RDFSeqClass, QStringLiteral("RDFContainer") },
        { QVNoteClass, QStringLiteral("RDFNote") },
        { QVSectionSheetClass, QStringLiteral("RDFSection") },
        { QVCharacterClass, QStringLiteral("RDFQuorvelObject") },
        { QVQuorvelObjectClass, QStringLiteral("RDFQuorvelObject") },
        { QString(), QStringLiteral("RDFResource") },
    };
    for (const auto& c : cases) {
        // A null URI makes the model invent one, so the last check in the loop can test only its
        // prefix.
        auto resource = model->createResource(QString(), c.type);
        EXPECT_EQ(resource->className(), c.className) << c.type.toStdString();
        // In the last row both sides are empty: an untyped resource reports an empty type.
        EXPECT_EQ(resource->resourceType(), c.type);
        EXPECT_TRUE(resource->stringValue().startsWith(QStringLiteral("urn:quorvel:")));
    }
}

TEST_F(RDFModelTest, RelativeURIsResolveAgainstTheBase)
{
    auto resource = model->createResource(QStringLiteral("x.xml#outline"), RDFSeqClass);
    // story.rdf is swapped for x.xml and the fragment stays, so two fragments of one file are two
    // different resources.
    EXPECT_EQ(resource->stringValue(), QStringLiteral("file:///work/copy/x.xml#outline"));
    // Lookup resolves its argument the same way as creation, so the short and the full spelling
    // reach one object.
    EXPECT_EQ(model->findResource(QStringLiteral("x.xml#outline")).get(), resource.ptr());
    EXPECT_EQ(model->findResource(QStringLiteral("file:///work/copy/x.xml#outline")).get(), resource.ptr());
    // Looking up never creates here: an unknown URI gives an empty result.
    EXPECT_FALSE(model->findResource(QStringLiteral("y.xml")));
}

TEST_F(RDFModelTest, ValuesKeepModelOrderAndReplaceInPlace)
{
    auto resource = model->createResource(QStringLiteral("urn:a"));
    auto a = model->createLiteral(QStringLiteral("a"));
    auto b = model->createLiteral(QStringLiteral("b"));
    auto c = model->createLiteral(QStringLiteral("c"));
    resource->addValue(*a, QVTitleProperty);
    resource->addValue(*b, QVTitleProperty);
    // c takes over the slot of a, so the order is now c, b. Removing a and appending c would have
    // given b, c.
    resource->replaceValue(a.ptr(), QVTitleProperty, c.ptr());
    auto values = resource->valuesForProperty(QVTitleProperty);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0]->stringValue(), QStringLiteral("c"));
    // With two titles present, title() answers the last one in model order, not the first.
    EXPECT_EQ(resource->title(), QStringLiteral("b"));
    // A null old value adds, a null new value removes; removal compares literals by value.
    resource->replaceValue(nullptr, QVTitleProperty, model->createLiteral(QStringLiteral("d")).ptr());
    // The list is c, b, d at this point. The literal passed in is a new object, yet it matches the
    // stored b by value, which leaves c, d.
    resource->replaceValue(model->createLiteral(QStringLiteral("b")).ptr(), QVTitleProperty, nullptr);
    values = resource->valuesForProperty(QVTitleProperty);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[1]->stringValue(), QStringLiteral("d"));
    // urn:a was made without a type, so the two titles are the only statements: creating an
    // untyped resource adds none.
    EXPECT_EQ(model->statementCount(), 2);
}

TEST_F(RDFModelTest, LiteralsCompareByFormLanguageAndType)
{
    EXPECT_TRUE(model->createLiteral(QStringLiteral("1"))->isEqual(*model->createLiteral(QStringLiteral("1"))));
    // The text is the same in this pair and in the next. A datatype on one side, or a language tag
    // on one side, is enough to make two literals differ.
    EXPECT_FALSE(model->createLiteral(QStringLiteral("1"))->isEqual(*model->createLiteral(QStringLiteral("1"), {}, XSIntegerType)));
    EXPECT_FALSE(model->createLiteral(QStringLiteral("a"), QStringLiteral("en"), {})->isEqual(*model->createLiteral(QStringLiteral("a"))));
    auto xml = model->createLiteral(QStringLiteral("<b>x</b>"), {}, RDFXMLLiteralType);
    EXPECT_TRUE(xml->isXMLLiteral());
    EXPECT_TRUE(xml->isLiteral());
    EXPECT_FALSE(xml->isResource());
}

TEST_F(RDFModelTest, DeleteReturnsSubjectObjectAndMembershipStatementsAndAddRestoresThem)
{
    auto root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    auto a = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVNoteClass);
    auto c = model->createResource(QStringLiteral("urn:c"), QVNoteClass);
    auto sheet = model->createResource(QStringLiteral("urn:sheet"), QVSectionSheetClass);
    // Membership is written as numbered predicates counted from 1, so b in the middle gets rdf:_2,
    // the predicate searched for below.
    root->setItems({ a, b, c });
    b->setTitle(QStringLiteral("B"));
    sheet->setBoundResource(b.ptr());
    // Taken once all setup is done, so the later comparison catches both a lost statement and one
    // restored twice.
    const qint64 before = model->statementCount();

    // The local ref b keeps the object alive after it leaves the model, so the checks below can
    // still ask it questions.
    const RDFStatementList removed = model->deleteResource(*b);
    // Type, title, its membership at position 2 and the sheet's reference.
    EXPECT_EQ(removed.size(), 4);
    // The search leaves the order of the returned list open. What matters is that the membership
    // statement still carries its number, since that is what puts b back between a and c.
    EXPECT_TRUE(std::any_of(removed.begin(), removed.end(), [&](const RDFStatement& s) {
        return s.subject.ptr() == root.ptr() && s.predicate == RDFNamespace::RDF + QStringLiteral("_2") && s.object.ptr() == b.ptr();
    }));
    EXPECT_FALSE(b->hasBacklinks());
    EXPECT_FALSE(model->findResource(QStringLiteral("urn:b")));
    // Readers of the container see no hole where b was.
    EXPECT_EQ(root->items(), (RDFResourceList { a, c }));
    EXPECT_FALSE(sheet->boundResource());
    EXPECT_TRUE(model->resourcesOfType(QVNoteClass).size() == 2);

    // This is the undo. It has to register the same object under urn:b again, not a second one
    // with equal content, or refs held by callers would point at a stranger.
    model->addStatements(removed);
    EXPECT_EQ(root->items(), (RDFResourceList { a, b, c }));
    EXPECT_EQ(sheet->boundResource().get(), b.ptr());
    EXPECT_EQ(b->title(), QStringLiteral("B"));
    EXPECT_EQ(model->findResource(QStringLiteral("urn:b")).get(), b.ptr());
    EXPECT_EQ(model->statementCount(), before);
    // Backlinks name the subjects that refer to b, so both the membership and the sheet's
    // reference are known from b's side again.
    EXPECT_EQ(b->backlinks(), (RDFResourceList { root, sheet }));
}

TEST_F(RDFModelTest, UndoingTwoDeletionsInReverseRestoresBothPositions)
{
    auto folder = model->createResource(QStringLiteral("urn:folder"), RDFSeqClass);
    RDFResourceList items;
    for (int i = 0; i < 7; ++i)
        items.append(model->createResource(QStringLiteral("urn:item%1").arg(i), QVNoteClass));
    folder->setItems(items);
    // items[2] is at position 3 and items[5] at position 6, so the two deletions touch different
    // places in one numbering.
    const auto first = model->deleteResource(*items[2]);
    const auto second = model->deleteResource(*items[5]);
    // The newest deletion is undone first, so each list meets the folder in the state it was taken
    // from: 0 1 3 4 6, then 0 1 3 4 5 6, then all seven.
    model->addStatements(second);
    model->addStatements(first);
    EXPECT_EQ(folder->items(), items);
}

TEST_F(RDFModelTest, ConvertGivesTheTypesKindAndKeepsOneObjectPerURI)
{
    auto root = model->createResource(QStringLiteral("urn:root"), RDFSeqClass);
    auto item = model->createResource(QStringLiteral("file:///work/copy/a.xml"));
    item->setTitle(QStringLiteral("A"));
    root->addItem(*item);
    // A C++ object cannot change its class, so conversion builds a new object and hands the URI
    // and the statements over to it.
    auto note = model->convertResource(*item, QVNoteClass);
    EXPECT_NE(dynamic_cast<RDFNote*>(note.ptr()), nullptr);
    EXPECT_NE(note.ptr(), item.ptr());
    EXPECT_EQ(model->findResource(QStringLiteral("file:///work/copy/a.xml")).get(), note.ptr());
    EXPECT_EQ(model->createResource(QStringLiteral("file:///work/copy/a.xml")).ptr(), note.ptr());
    EXPECT_EQ(note->title(), QStringLiteral("A"));
    EXPECT_EQ(note->resourceType(), QVNoteClass);
    EXPECT_EQ(note->valuesForProperty(RDFTypeProperty).size(), 1);
    // The membership statement belongs to root and only points at the item, so conversion must
    // redirect statements about the item as well as the item's own.
    EXPECT_EQ(root->items(), (RDFResourceList { note }));
    // A caller may still hold the old object, as this test does. Its null model tells that it no
    // longer belongs to the graph.
    EXPECT_EQ(item->model(), nullptr);
}

TEST_F(RDFModelTest, MoveKeepsObjectStatementsAndMembership)
{
    auto root = model->createResource(QStringLiteral("urn:root"), RDFSeqClass);
    auto item = model->createResource(QStringLiteral("urn:old"), QVNoteClass);
    item->setTitle(QStringLiteral("T"));
    root->addItem(*item);
    // Unlike conversion, a move keeps the object and changes its URI, so refs taken before the
    // move stay valid.
    auto moved = model->moveResourceWithURI(QStringLiteral("urn:old"), QStringLiteral("urn:new"));
    ASSERT_EQ(moved.get(), item.ptr());
    EXPECT_EQ(item->stringValue(), QStringLiteral("urn:new"));
    EXPECT_FALSE(model->findResource(QStringLiteral("urn:old")));
    EXPECT_EQ(model->findResource(QStringLiteral("urn:new")).get(), item.ptr());
    EXPECT_EQ(root->items(), (RDFResourceList { item }));
    EXPECT_EQ(item->title(), QStringLiteral("T"));

    auto other = model->createResource(QStringLiteral("urn:other"), QVNoteClass);
    // urn:new already belongs to item, so the move is refused with an empty result instead of
    // merging two resources.
    EXPECT_FALSE(model->moveResourceWithURI(QStringLiteral("urn:other"), QStringLiteral("urn:new")));
    // Without a target the model picks the URI. That this call still finds urn:other also shows
    // that the refused move changed nothing.
    auto fresh = model->moveResourceWithURI(QStringLiteral("urn:other"));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->stringValue(), QStringLiteral("urn:other"));
}

TEST_F(RDFModelTest, ShredDropsEveryStatementNamingTheURI)
{
    auto a = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVNoteClass);
    const QString odd = QuorvelNamespace + QStringLiteral("odd");
    a->addValue(*model->createLiteral(QStringLiteral("x")), odd);
    b->addValue(*model->createLiteral(QStringLiteral("y")), odd);
    a->addValue(*b, QVRelatedResourceProperty);
    // odd occurs only as a predicate, while urn:b below is the subject of one statement and the
    // object of another, so the two calls cover all three places.
    model->shredURI(odd);
    EXPECT_TRUE(a->valuesForProperty(odd).isEmpty());
    EXPECT_TRUE(b->valuesForProperty(odd).isEmpty());
    model->shredURI(QStringLiteral("urn:b"));
    EXPECT_FALSE(model->findResource(QStringLiteral("urn:b")));
    EXPECT_TRUE(a->valuesForProperty(QVRelatedResourceProperty).isEmpty());
    // Two types, two odd values and one relation make five. The first call drops two, the second
    // drops b's type and the relation, and a's type is left.
    EXPECT_EQ(model->statementCount(), 1);
}

TEST_F(RDFModelTest, CreateFromResourceCopiesTypeAndValuesButNotItems)
{
    auto folder = model->createResource(QStringLiteral("urn:f"), RDFSeqClass);
    folder->setTitle(QStringLiteral("Chapter"));
    folder->addItem(*model->createResource(QStringLiteral("urn:child")));
    auto copy = model->createResource(QString(), *folder);
    EXPECT_TRUE(copy->isContainer());
    EXPECT_EQ(copy->title(), QStringLiteral("Chapter"));
    // The type both chooses the copy's class and stands among the source's statements, so it could
    // easily be written twice.
    EXPECT_EQ(copy->valuesForProperty(RDFTypeProperty).size(), 1);
    // Had the items been copied, urn:child would be listed by two folders.
    EXPECT_EQ(copy->itemCount(), 0);
}

TEST_F(RDFModelTest, ResourcesOfTypeAndTitleAndSubjectsInModelOrder)
{
    auto a = model->createResource(QStringLiteral("urn:a"), QVCharacterClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVCharacterClass);
    // The returned ref is dropped at once. The model keeps the resource itself, as the count of
    // three subjects shows.
    model->createResource(QStringLiteral("urn:c"), QVSettingClass);
    a->setTitle(QStringLiteral("Anna"));
    b->setTitle(QStringLiteral("Ben"));
    EXPECT_EQ(model->resourcesOfType(QVCharacterClass), (RDFResourceList { a, b }));
    EXPECT_EQ(model->resourcesOfType(QVCharacterClass, QStringLiteral("Ben")), (RDFResourceList { b }));
    // Setting a type replaces the old one, so b must leave the character list as well as gain the
    // new type.
    b->setResourceType(QVSettingClass);
    EXPECT_EQ(model->resourcesOfType(QVCharacterClass), (RDFResourceList { a }));
    EXPECT_EQ(model->subjects().size(), 3);
    EXPECT_EQ(model->subjects().first().ptr(), a.ptr());
}

} // namespace
