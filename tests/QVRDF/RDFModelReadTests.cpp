// Reading a model builds its objects and indexes in bulk; these tests hold the result to what the same
// statements give when made one by one.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItemDepth.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFReferrerCounts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace {

const QUrl readBase(QStringLiteral("file:///work/copy/story.rdf"));

QStringList sortedURIs(const RDFResourceList& resources)
{
    QStringList uris;
    for (const auto& resource : resources)
        uris << resource->stringValue();
    uris.sort();
    return uris;
}

// Everything the indexes answer about one model, by URI, so that two models can be compared.
struct IndexPicture {
    qint64 statements { 0 };
    std::map<QString, QString> kinds;
    std::map<QString, QStringList> backlinks;
    std::map<QString, QStringList> items;
    std::map<QString, QStringList> typed;
    QStringList subjects;

    explicit IndexPicture(const RDFModel& model, const QStringList& uris, const QStringList& types)
        : statements(model.statementCount())
    {
        for (const QString& uri : uris) {
            auto resource = model.findResource(uri);
            if (!resource)
                continue;
            kinds[uri] = resource->className();
            backlinks[uri] = sortedURIs(resource->backlinks());
            EXPECT_EQ(resource->hasBacklinks(), !backlinks[uri].isEmpty()) << uri.toStdString();
            for (const auto& item : resource->items())
                items[uri] << item->stringValue(); // in order
        }
        for (const QString& type : types)
            typed[type] = sortedURIs(model.resourcesOfType(type));
        // Blank nodes may be renamed by a round trip.
        subjects = sortedURIs(model.subjects()).filter(QRegularExpression(QStringLiteral("^(?!_:)")));
    }
    bool operator==(const IndexPicture&) const = default;
};

void PrintTo(const IndexPicture& picture, std::ostream* out)
{
    *out << picture.statements << " statements";
    for (const auto& [uri, referrers] : picture.backlinks)
        *out << "\n  " << uri.toStdString() << " <- " << referrers.join(QStringLiteral(", ")).toStdString();
}

class RDFModelReadTest : public ::testing::Test {
protected:
    qv::Ref<RDFModel> original = qv::make<RDFModel>(readBase);
    const QStringList types { RDFSeqClass, QVNoteClass, QVCharacterClass };
    QStringList uris;

    qv::Ref<RDFResource> make(const QString& uri, const QString& type = {})
    {
        if (!uri.startsWith(QStringLiteral("_:")))
            uris << uri;
        return original->createResource(uri, type);
    }

    qv::Ref<RDFModel> readBack()
    {
        auto data = original->dataRepresentation();
        EXPECT_TRUE(data);
        auto read = RDFModel::modelWithData(data ? *data : QByteArray(), readBase);
        EXPECT_TRUE(read) << (read ? "" : read.error().localizedFailureReason().toStdString());
        return read ? *read : qv::make<RDFModel>(readBase);
    }
};

// Items in two containers and twice in one, a resource named by one subject twice and by several
// subjects, a resource of two types, a blank node: the read model answers every index as the one it
// was written from, and keeps doing so through the same edits on both.
TEST_F(RDFModelReadTest, IndexesOfAReadModelMatchTheModelItWasWrittenFrom)
{
    auto root = make(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    auto folder = make(QStringLiteral("urn:quorvel:folder"), RDFSeqClass);
    auto a = make(QStringLiteral("a.xml"), QVNoteClass);
    auto b = make(QStringLiteral("b.xml"), QVNoteClass);
    auto anna = make(QStringLiteral("urn:quorvel:anna"), QVCharacterClass);
    auto blank = make(QStringLiteral("_:b1"));
    anna->addValue(*original->createResource(QVNoteClass), RDFTypeProperty); // a second type
    root->addItem(*folder);
    root->addItem(*a);
    folder->addItem(*a);
    folder->addItem(*b);
    folder->addItem(*a); // twice in one container
    a->setTitle(QStringLiteral("A"));
    a->addValue(*anna, QVRelatedResourceProperty);
    a->addValue(*anna, QVBoundResourceProperty);
    b->addValue(*anna, QVRelatedResourceProperty);
    b->addValue(*blank, QVRelatedResourceProperty);
    blank->setTitle(QStringLiteral("blank"));
    uris << QVNoteClass << RDFSeqClass << QVCharacterClass;

    auto read = readBack();
    ASSERT_EQ(IndexPicture(*read, uris, types), IndexPicture(*original, uris, types));
    EXPECT_EQ(read->findResource(QStringLiteral("a.xml"))->className(), QStringLiteral("RDFNote"));
    EXPECT_EQ(read->findResource(QStringLiteral("urn:quorvel:anna"))->className(), QStringLiteral("RDFQuorvelObject"));

    // The same edits on both: a membership of a twice-held item, one of two links from one subject, a
    // second type, a whole resource.
    const struct {
        const char* what;
        std::function<void(RDFModel&)> edit;
    } edits[] = {
        { "one membership of a twice-held item", [](RDFModel& m) { m.findResource(QStringLiteral("urn:quorvel:folder"))->removeObjectFromItemsAtIndex(0); } },
        { "one of two links", [](RDFModel& m) {
             auto anna = m.findResource(QStringLiteral("urn:quorvel:anna"));
             m.findResource(QStringLiteral("a.xml"))->removeValue(*anna, QVRelatedResourceProperty);
         } },
        { "a second type", [](RDFModel& m) {
             m.findResource(QStringLiteral("urn:quorvel:anna"))->removeValue(*m.createResource(QVNoteClass), RDFTypeProperty);
         } },
        { "a resource", [](RDFModel& m) { (void)m.deleteResource(*m.findResource(QStringLiteral("b.xml"))); } },
        { "the last link", [](RDFModel& m) {
             auto anna = m.findResource(QStringLiteral("urn:quorvel:anna"));
             m.findResource(QStringLiteral("a.xml"))->removeValue(*anna, QVBoundResourceProperty);
         } },
    };
    for (const auto& step : edits) {
        step.edit(*original);
        step.edit(*read);
        ASSERT_EQ(IndexPicture(*read, uris, types), IndexPicture(*original, uris, types)) << step.what;
    }
    EXPECT_FALSE(read->findResource(QStringLiteral("urn:quorvel:anna"))->hasBacklinks());
}

// A resource named before its type is read is made as its first type's kind, and the container holds
// that same object; items come in the order of their positions, a position given twice in document order.
TEST_F(RDFModelReadTest, KindsFollowTheFirstTypeAndItemsTheirPositions)
{
    auto model = RDFModel::modelWithData(R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="urn:root">
    <rdf:type rdf:resource="http://www.w3.org/1999/02/22-rdf-syntax-ns#Seq"/>
    <rdf:_3 rdf:resource="urn:c"/>
    <rdf:_1 rdf:resource="urn:a"/>
    <rdf:_2 rdf:resource="urn:b1"/>
    <rdf:_2 rdf:resource="urn:b2"/>
  </rdf:Description>
  <rdf:Description rdf:about="urn:a">
    <rdf:type rdf:resource="http://www.w3.org/1999/02/22-rdf-syntax-ns#Seq"/>
    <rdf:type rdf:resource="urn:other-type"/>
  </rdf:Description>
  <rdf:Description rdf:about="urn:c">
    <rdf:type rdf:resource="urn:other-type"/>
    <rdf:type rdf:resource="http://www.w3.org/1999/02/22-rdf-syntax-ns#Seq"/>
  </rdf:Description>
</rdf:RDF>)",
        readBase);
    ASSERT_TRUE(model) << model.error().localizedFailureReason().toStdString();
    auto root = (*model)->findResource(QStringLiteral("urn:root"));
    ASSERT_TRUE(root);
    QStringList order;
    for (const auto& item : root->items())
        order << item->stringValue();
    EXPECT_EQ(order, (QStringList { "urn:a", "urn:b1", "urn:b2", "urn:c" }));
    EXPECT_EQ(root->items().first().ptr(), (*model)->findResource(QStringLiteral("urn:a")).get());
    EXPECT_EQ((*model)->findResource(QStringLiteral("urn:a"))->className(), QStringLiteral("RDFContainer"));
    EXPECT_EQ((*model)->findResource(QStringLiteral("urn:c"))->className(), QStringLiteral("RDFResource"));
    EXPECT_EQ(sortedURIs((*model)->resourcesOfType(QStringLiteral("urn:other-type"))), (QStringList { "urn:a", "urn:c" }));
    EXPECT_EQ((*model)->statementCount(), 9);
}

// A file whose folders hold themselves, directly or through others, reads with each cycle broken where
// it closes: every item keeps the place a walk from the top folders meets first, the places left out are
// listed, and what the model writes back reads without any.
TEST_F(RDFModelReadTest, FoldersThatHoldThemselvesAreReadWithTheirCyclesBroken)
{
    const QByteArray file = R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Seq rdf:about="urn:self"><rdf:_1 rdf:resource="urn:self"/><rdf:_2 rdf:resource="urn:leaf"/></rdf:Seq>
  <rdf:Seq rdf:about="urn:b"><rdf:_1 rdf:resource="urn:a"/></rdf:Seq>
  <rdf:Seq rdf:about="urn:root"><rdf:_1 rdf:resource="urn:a"/><rdf:_2 rdf:resource="urn:self"/></rdf:Seq>
  <rdf:Seq rdf:about="urn:a"><rdf:_1 rdf:resource="urn:b"/><rdf:_2 rdf:resource="urn:leaf"/></rdf:Seq>
  <rdf:Seq rdf:about="urn:x"><rdf:_1 rdf:resource="urn:y"/></rdf:Seq>
  <rdf:Seq rdf:about="urn:y"><rdf:_1 rdf:resource="urn:x"/></rdf:Seq>
</rdf:RDF>)";
    auto model = RDFModel::modelWithData(file, readBase);
    ASSERT_TRUE(model) << model.error().localizedFailureReason().toStdString();
    const auto itemsOf = [&](const RDFModel& read, const char* uri) {
        QStringList names;
        for (const auto& item : read.findResource(QString::fromUtf8(uri))->items())
            names << item->stringValue();
        return names;
    };
    // "root" is held by nobody, so the walk starts there: root > a > b closes at b > a, and "self"
    // closes at once. "x" and "y" hold only each other: the walk starts at the first to appear.
    EXPECT_EQ(itemsOf(**model, "urn:root"), (QStringList { "urn:a", "urn:self" }));
    EXPECT_EQ(itemsOf(**model, "urn:a"), (QStringList { "urn:b", "urn:leaf" }));
    EXPECT_EQ(itemsOf(**model, "urn:b"), QStringList());
    EXPECT_EQ(itemsOf(**model, "urn:self"), QStringList { "urn:leaf" });
    EXPECT_EQ(itemsOf(**model, "urn:x"), QStringList { "urn:y" });
    EXPECT_EQ(itemsOf(**model, "urn:y"), QStringList());
    QStringList leftOut;
    for (const RDFStatement& statement : (*model)->membershipsLeftOut())
        leftOut << statement.subject->stringValue() + " " + statement.predicate.section(u'#', 1) + " " + statement.object->stringValue();
    leftOut.sort();
    EXPECT_EQ(leftOut, (QStringList { "urn:b _1 urn:a", "urn:self _1 urn:self", "urn:y _1 urn:x" }));
    EXPECT_FALSE((*model)->findResource(QStringLiteral("urn:x"))->hasBacklinks());
    EXPECT_EQ(sortedURIs((*model)->findResource(QStringLiteral("urn:a"))->backlinks()), (QStringList { "urn:root" }));

    // Counting walks the whole tree and ends.
    auto root = (*model)->findResource(QStringLiteral("urn:root"));
    root->updateCountOfDescendents();
    EXPECT_EQ(root->countOfDescendents(), 5); // a, b, leaf; self, leaf

    auto data = (*model)->dataRepresentation();
    ASSERT_TRUE(data);
    auto again = RDFModel::modelWithData(*data, readBase);
    ASSERT_TRUE(again);
    EXPECT_TRUE((*again)->membershipsLeftOut().isEmpty());
    EXPECT_EQ((*again)->statementCount(), (*model)->statementCount());
    EXPECT_EQ(itemsOf(**again, "urn:root"), itemsOf(**model, "urn:root"));
}

// A chain of folders as long as the file allows, closed at its end, is read without the walk that finds
// the cycle going deeper into the stack.
TEST_F(RDFModelReadTest, ALongChainOfFoldersClosedAtItsEndLosesOnlyTheClosingPlace)
{
    constexpr int length = 20000;
    QByteArray file = R"(<?xml version="1.0"?><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)";
    for (int i = 0; i < length; ++i)
        file += QStringLiteral(R"(<rdf:Seq rdf:about="urn:f%1"><rdf:_1 rdf:resource="urn:f%2"/></rdf:Seq>)").arg(i).arg((i + 1) % length).toUtf8();
    file += "</rdf:RDF>";
    auto model = RDFModel::modelWithData(file, readBase);
    ASSERT_TRUE(model) << model.error().localizedFailureReason().toStdString();
    ASSERT_EQ((*model)->membershipsLeftOut().size(), 1);
    EXPECT_EQ((*model)->membershipsLeftOut().first().subject->stringValue(), QStringLiteral("urn:f%1").arg(length - 1));
    EXPECT_EQ((*model)->findResource(QStringLiteral("urn:f%1").arg(length - 2))->itemCount(), 1);
    EXPECT_EQ((*model)->findResource(QStringLiteral("urn:f%1").arg(length - 1))->itemCount(), 0);
}

// The referrer table against a plain map, through random additions and removals of a few referrers.
TEST(RDFReferrerCounts, MatchesAPlainCountingMap)
{
    std::mt19937 random(5);
    RDFResource* referrers[4];
    for (size_t i = 0; i < 4; ++i)
        referrers[i] = reinterpret_cast<RDFResource*>(quintptr(0x1000 * (i + 1)));
    RDFReferrerCounts counts;
    std::map<RDFResource*, int> expected;
    for (int step = 0; step < 2000; ++step) {
        RDFResource* referrer = referrers[random() % 4];
        const int delta = int(random() % 5) - 2; // -2 ... 2
        counts.add(referrer, delta);
        if (expected.contains(referrer) || delta > 0) {
            if ((expected[referrer] += delta) <= 0)
                expected.erase(referrer);
        }
        QList<RDFResource*> listed = counts.referrers();
        std::sort(listed.begin(), listed.end());
        QList<RDFResource*> wanted;
        for (const auto& entry : expected)
            wanted << entry.first;
        ASSERT_EQ(listed, wanted) << "step " << step;
        ASSERT_EQ(counts.isEmpty(), expected.empty());
    }
}

// Every walk over the items costs their depth, so a file whose items nest deeper than the bound along any
// chain of memberships is refused as unsafe, like deep XML; as deep as the bound reads.
TEST_F(RDFModelReadTest, ItemsNestedDeeperThanTheBoundAlongAnyChainAreRefused)
{
    constexpr qint64 bound = QVRDF::MaximumItemDepth;
    const auto seq = [](const QString& uri, const QStringList& items) {
        QByteArray element = "<rdf:Seq rdf:about=\"" + uri.toUtf8() + "\">";
        for (qsizetype i = 0; i < items.size(); ++i)
            element += "<rdf:_" + QByteArray::number(i + 1) + " rdf:resource=\"" + items[i].toUtf8() + "\"/>";
        return element + "</rdf:Seq>";
    };
    // "urn:root" holds a chain of `length` folders, the last holding `end` (none when empty).
    const auto chain = [&](qint64 length, const QString& end) {
        QByteArray file = R"(<?xml version="1.0"?><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)";
        file += seq(QStringLiteral("urn:root"), { QStringLiteral("urn:c0") });
        for (qint64 i = 0; i < length; ++i) {
            const bool last = i + 1 == length;
            file += seq(QStringLiteral("urn:c%1").arg(i), last ? (end.isEmpty() ? QStringList() : QStringList { end }) : QStringList { QStringLiteral("urn:c%1").arg(i + 1) });
        }
        return file;
    };
    struct Case {
        const char* name;
        QByteArray file;
        bool reads;
    };
    // The shortcut: the root holds "urn:x" (which holds "urn:y") before the chain, so a walk meets x near
    // the top; the chain's end holds x too, which makes the longest chain two levels longer.
    QByteArray shortcut = chain(bound - 1, QStringLiteral("urn:x"));
    shortcut.replace(seq(QStringLiteral("urn:root"), { QStringLiteral("urn:c0") }), seq(QStringLiteral("urn:root"), { QStringLiteral("urn:x"), QStringLiteral("urn:c0") }));
    shortcut += seq(QStringLiteral("urn:x"), { QStringLiteral("urn:y") }) + "</rdf:RDF>";
    const Case cases[] = {
        { "as deep as the bound", chain(bound, QString()) + "</rdf:RDF>", true },
        { "one level deeper", chain(bound + 1, QString()) + "</rdf:RDF>", false },
        { "deeper through a shortcut", shortcut, false },
    };
    for (const Case& test : cases) {
        auto model = RDFModel::modelWithData(test.file, readBase);
        ASSERT_EQ(bool(model), test.reads) << test.name;
        if (!model) {
            EXPECT_EQ(model.error().domain(), RDFErrorDomain) << test.name;
            EXPECT_EQ(model.error().code(), RDFErrorCode::UnsafeDocument) << test.name;
            EXPECT_TRUE(model.error().localizedFailureReason().contains(QStringLiteral("nested more than %1 levels deep").arg(bound)))
                << test.name << ": " << model.error().localizedFailureReason().toStdString();
            continue;
        }
        auto root = (*model)->findResource(QStringLiteral("urn:root"));
        root->updateCountOfDescendents();
        EXPECT_EQ(root->countOfDescendents(), bound) << test.name;
    }
}

} // namespace
