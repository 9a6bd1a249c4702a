/*
 * Checks two spans that show a model's list as text: the token span, which writes comma-separated
 * titles and reads edits back into the list, and the list span, which fills a template for each
 * object. Both are bound by key path to the people of one Holder, so a test sets that list, lets
 * the span produce or validate text, then reads the holder or the storage. The delegate supplies
 * objects for new titles and candidates for completion, and counts update requests.
 */
#include "QVWP/textobjects/QVKVOLinkSpan.h"
#include "QVWP/textobjects/QVKVOListItemSpan.h"
#include "QVWP/textobjects/QVKVOListSpan.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/TestTextView.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// A model object with a title and a link target.
class Person : public qv::Object {
public:
    Person(QString title, QString url)
        : m_title(std::move(title)), m_url(std::move(url)) { }
    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        // The assignment runs inside changeValueForKey so that observers of the title hear of it;
        // a plain assignment, as in the two setters below, would leave a bound span unaware of the
        // new title.
        changeValueForKey(QStringLiteral("title"), [&] { m_title = title; });
    }
    QUrl url() const { return QUrl(m_url); }
    void setUrl(const QUrl& url) { m_url = url.toString(); }
    QString summary() const { return m_summary; }
    void setSummary(const QString& summary) { m_summary = summary; }

    // Maps key names to accessors, so that key paths such as person.title can reach them. The
    // spelling here counts: the link target is URL in capitals, though its accessor is url().
    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Person>(qv::Object::keyTable())
                                              .property("title", &Person::title, &Person::setTitle)
                                              .property("URL", &Person::url, &Person::setUrl)
                                              .property("summary", &Person::summary, &Person::setSummary)
                                              .build();
        return table;
    }

private:
    QString m_title;
    QString m_url;
    QString m_summary;
};

// The item that holds the list of linked people.
class Holder : public qv::Object {
public:
    qv::ValueArray people() const { return m_people; }
    void setPeople(const qv::ValueArray& people)
    {
        changeValueForKey(QStringLiteral("people"), [&] { m_people = people; });
    }
    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Holder>(qv::Object::keyTable())
                                              .property("people", &Holder::people, &Holder::setPeople)
                                              .build();
        return table;
    }

private:
    qv::ValueArray m_people;
};

// Makes people for unknown titles and offers the known ones as completions.
class PeopleDelegate : public qv::Object, public QVTextSpanDelegate {
public:
    void textSpanNeedsUpdate(QVTextSpan&) override { ++updates; }
    // Records the title, then makes a person whose address ends in the lower-cased title, so Cleo
    // gets urn:person:cleo. The person also joins everyone, which makes it a candidate in later
    // lookups.
    qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan&, const QString& title) override
    {
        created.append(title);
        auto person = qv::make<Person>(title, QStringLiteral("urn:person:") + title.toLower());
        everyone.append(qv::Value(person));
        return person;
    }
    // Notes the request as type:prefix and returns everyone without looking at the prefix, so a
    // candidate absent from a span's completions was dropped by the span.
    qv::ValueArray textSpanObjectsOfType(QVTextSpan&, const qv::Value& type, const QString& prefix) override
    {
        asked = type.toString() + QStringLiteral(":") + prefix;
        return everyone;
    }
    int updates = 0;
    QStringList created;
    qv::ValueArray everyone;
    QString asked;
};

// Each test starts with an empty holder, two people outside it and a fresh delegate. The members
// keep the delegate alive, which the span receives as a bare pointer.
class TokenSpanTest : public ::testing::Test {
protected:
    qv::Ref<Holder> holder = qv::make<Holder>();
    qv::Ref<Person> anna = qv::make<Person>(QStringLiteral("Anna"), QStringLiteral("urn:person:anna"));
    qv::Ref<Person> bo = qv::make<Person>(QStringLiteral("Bo"), QStringLiteral("urn:person:bo"));
    qv::Ref<PeopleDelegate> delegate = qv::make<PeopleDelegate>();

    // Binds a span to the holder's people. The object comes last, when key path and delegate are
    // already in place, so whatever binding triggers finds both.
    qv::Ref<QVKVOTokenSpan> tokenSpan()
    {
        auto span = qv::make<QVKVOTokenSpan>();
        span->setKeyPath(QStringLiteral("people"));
        span->setDelegate(delegate.ptr());
        span->setObjectValue(holder);
        return span;
    }

    // A storage holding `text` as the span's run.
    qv::Ref<qv::TextStorage> storageWith(const QString& text, QVTextSpan& span)
    {
        auto storage = qv::TextStorage::create(text);
        storage->addAttribute(QVTextSpanAttributeName, qv::Value(qv::RefPtr<qv::Object>(&span)), { 0, text.size() });
        return storage;
    }

    // Reads the holder and not the span, so a match shows that an edit reached the model, and in
    // which order.
    QStringList boundTitles() const
    {
        QStringList titles;
        for (const qv::Value& value : holder->people())
            titles << value.object<Person>()->title();
        return titles;
    }
};

} // namespace

TEST_F(TokenSpanTest, TextFormLinksEveryTitle)
{
    holder->setPeople({ qv::Value(anna), qv::Value(bo) });
    auto span = tokenSpan();
    span->setIsBlock(true);
    qv::ValueDictionary base;
    // A link already in the base attributes must not leak: each title gets its own address, while
    // the comma at 4 and the line break at 8, which the block setting adds, get none.
    base.insert(qv::LinkAttributeName, qv::Value(QUrl(QStringLiteral("urn:stale"))));
    auto text = span->attributedStringWithAttributes(base);
    EXPECT_EQ(text->string(), QStringLiteral("Anna, Bo\n"));
    EXPECT_EQ(text->attribute(qv::LinkAttributeName, 0).toUrl(), QUrl(QStringLiteral("urn:person:anna")));
    EXPECT_TRUE(text->attribute(qv::LinkAttributeName, 4).isNull());
    EXPECT_EQ(text->attribute(qv::LinkAttributeName, 6).toUrl(), QUrl(QStringLiteral("urn:person:bo")));
    EXPECT_TRUE(text->attribute(qv::LinkAttributeName, 8).isNull());
}

TEST_F(TokenSpanTest, TypingMatchesAndACommaCreates)
{
    holder->setPeople({ qv::Value(anna) });
    auto span = tokenSpan();
    auto storage = storageWith(QStringLiteral("Anna, Cleo"), *span);
    TestTextView view(storage);

    // Plain typing only matches: Cleo stays unlinked and out of the list.
    span->didChangeTextInRange({ 0, 10 }, view);
    EXPECT_EQ(boundTitles(), QStringList { QStringLiteral("Anna") });
    EXPECT_EQ(storage->attribute(qv::LinkAttributeName, 0).toUrl(), QUrl(QStringLiteral("urn:person:anna")));
    EXPECT_TRUE(storage->attribute(qv::LinkAttributeName, 6).isNull());
    EXPECT_TRUE(delegate->created.isEmpty());

    // A typed comma lets the next validation create the object.
    span->setSelectionState(QVTextSpan::SelectionInside);
    // Follows the order of a real edit: ask, change the storage, report. The asking step sees the
    // comma and sets the creation flag, which the report then uses to make Cleo.
    EXPECT_TRUE(span->shouldChangeTextInRange({ 10, 0 }, QStringLiteral(","), { 0, 10 }, view));
    EXPECT_TRUE(span->shouldCreateObjectsWhenValidating());
    storage->replaceCharactersInRange({ 10, 0 }, QStringLiteral(","));
    span->didChangeTextInRange({ 0, 11 }, view);
    EXPECT_EQ(delegate->created, QStringList { QStringLiteral("Cleo") });
    EXPECT_EQ(boundTitles(), (QStringList { QStringLiteral("Anna"), QStringLiteral("Cleo") }));
    EXPECT_EQ(storage->attribute(qv::LinkAttributeName, 6).toUrl(), QUrl(QStringLiteral("urn:person:cleo")));
    // The permission lasts for one validation, so further typing does not create objects from
    // half-written titles.
    EXPECT_FALSE(span->shouldCreateObjectsWhenValidating());

    // Deleting a token's text removes its object at once.
    storage->replaceCharactersInRange({ 0, 6 }, QString());
    span->didChangeTextInRange({ 0, storage->length() }, view);
    EXPECT_EQ(boundTitles(), QStringList { QStringLiteral("Cleo") });
}

TEST_F(TokenSpanTest, RepeatedTokensPendingCompletionsAndNoCreation)
{
    holder->setPeople({ qv::Value(anna) });
    auto span = tokenSpan();
    auto storage = storageWith(QStringLiteral("Anna, Anna, Dora"), *span);
    TestTextView view(storage);
    span->setPendingCompletion(QStringLiteral("Dora"));
    // Dora is asked for, since the last argument allows creation, yet the new person enters
    // neither the list nor the links while the completion is pending.
    span->validateEditingInRange({ 0, 16 }, view, true);
    EXPECT_EQ(boundTitles(), QStringList { QStringLiteral("Anna") });
    EXPECT_FALSE(storage->attribute(qv::LinkAttributeName, 0).isNull());
    EXPECT_TRUE(storage->attribute(qv::LinkAttributeName, 6).isNull()); // the repeat gets no link
    EXPECT_TRUE(storage->attribute(qv::LinkAttributeName, 12).isNull()); // the previewed completion neither
    EXPECT_EQ(delegate->created, QStringList { QStringLiteral("Dora") });

    span->setPendingCompletion(QString());
    // With creation refused Dora still stays out of the list, although the delegate now has a
    // person of that name.
    span->validateEditingInRange({ 0, 16 }, view, false);
    EXPECT_EQ(boundTitles(), QStringList { QStringLiteral("Anna") });
}

TEST_F(TokenSpanTest, EndingEditingRewritesTheRun)
{
    holder->setPeople({ qv::Value(anna), qv::Value(bo) });
    auto span = tokenSpan();
    auto storage = storageWith(QStringLiteral("Anna ,Bo  , Nobody"), *span);
    TestTextView view(storage);
    span->setDelegate(nullptr); // no delegate: unmatched titles are not created
    span->setIsAutocompleting(true);
    // Ending writes the run anew from the matched objects: stray blanks round the commas go,
    // Nobody has no object and is dropped, and the autocompleting flag is cleared.
    span->endEditingInRange({ 0, storage->length() }, view);
    EXPECT_FALSE(span->isAutocompleting());
    EXPECT_EQ(storage->string(), QStringLiteral("Anna, Bo"));
    EXPECT_EQ(boundTitles(), (QStringList { QStringLiteral("Anna"), QStringLiteral("Bo") }));
}

TEST_F(TokenSpanTest, SelectionCoversWholeTokens)
{
    holder->setPeople({ qv::Value(anna), qv::Value(bo) });
    auto span = tokenSpan();
    // Two leading characters shift the run, so positions in the storage differ from positions in
    // the span's text: Anna covers 2 to 5, the separator 6 and 7, Bo 8 and 9.
    auto storage = qv::TextStorage::create(QStringLiteral("x "));
    auto run = span->attributedStringWithAttributes({})->mutableCopy();
    run->addAttribute(QVTextSpanAttributeName, qv::Value(qv::RefPtr<qv::Object>(span.ptr())), { 0, run->length() });
    storage->appendAttributedString(*run);
    TestTextView view(storage);
    const qv::Range spanRun { 2, 8 }; // "Anna, Bo"
    // A caret inside "Anna" selects it; a caret before its first character stays a caret.
    EXPECT_EQ(span->willChangeSelectionToRange({ 4, 0 }, spanRun, view), (qv::Range { 2, 4 }));
    EXPECT_EQ(span->willChangeSelectionToRange({ 2, 0 }, spanRun, view).length, 0);
    // A selection from inside Anna into Bo covers both.
    EXPECT_EQ(span->willChangeSelectionToRange({ 3, 5 }, spanRun, view), (qv::Range { 2, 8 }));
}

TEST_F(TokenSpanTest, CompletionsLeaveOutLinkedObjects)
{
    holder->setPeople({ qv::Value(anna) });
    auto span = tokenSpan();
    // Without a property class there is no type to ask for, so the answer is no list at all, which
    // differs from an empty one.
    EXPECT_FALSE(span->completionsForPrefix(QStringLiteral("A")));
    span->setPropertyClass(qv::Value(QStringLiteral("person")));
    delegate->everyone = { qv::Value(anna), qv::Value(bo) };
    std::optional<qv::ValueArray> completions = span->completionsForPrefix(QStringLiteral("B"));
    ASSERT_TRUE(completions);
    ASSERT_EQ(completions->size(), 1);
    EXPECT_EQ(completions->first().objectPointer(), bo.ptr());
    EXPECT_EQ(delegate->asked, QStringLiteral("person:B"));
}

TEST_F(TokenSpanTest, TitleChangesOfLinkedObjectsAskForARebuild)
{
    holder->setPeople({ qv::Value(anna) });
    auto span = tokenSpan();
    // The span observes the title of a bound person, so a rename marks the span stale and notifies
    // the delegate once, without any text being touched.
    anna->setTitle(QStringLiteral("Annie"));
    EXPECT_TRUE(span->needsUpdate());
    EXPECT_EQ(delegate->updates, 1);
    // Swapping the list must also end the observation of Anna; otherwise the rename that follows
    // would raise the count to 4.
    holder->setPeople({ qv::Value(bo) });
    EXPECT_EQ(delegate->updates, 3); // the bound list reaches the delegate twice
    anna->setTitle(QStringLiteral("Ann"));
    EXPECT_EQ(delegate->updates, 3); // no longer observed
}

// A list span repeats its template per object, each paragraph opening with tab, bullet, tab, so an
// item's own text starts at index 3.
TEST_F(TokenSpanTest, ListSpansShowOneParagraphPerObject)
{
    anna->setSummary(QStringLiteral("leads"));
    auto list = qv::make<QVKVOListSpan>();
    list->setKeyPath(QStringLiteral("people"));
    list->setListItemVariable(QStringLiteral("person"));
    // One placeholder has inner blanks and one names a key that Person lacks. The missing key
    // shows as Untitled, while Bo's unset summary shows as nothing, hence the two blanks after
    // Bo's colon.
    list->setListItemTemplate(QStringLiteral("{{person.title}}: {{ person.summary }} ({{person.nothing}})"));
    list->setObjectValue(holder);
    EXPECT_EQ(list->attributedString()->length(), 0);

    holder->setPeople({ qv::Value(anna), qv::Value(bo) });
    auto text = list->attributedString();
    EXPECT_EQ(text->string(), QStringLiteral("\t•\tAnna: leads (Untitled)\n\t•\tBo:  (Untitled)\n"));
    EXPECT_EQ(text->attribute(QVTextSpanAttributeName, 0).objectPointer(), list.ptr());
    auto* part = text->attribute(QVTextSpanPartAttributeName, 3).object<QVKVOPlainTextSpan>();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->keyPath(), QStringLiteral("person.title"));
    EXPECT_TRUE(text->attribute(QVTextSpanPartAttributeName, 7).isNull()); // the template's own ": "
    auto* item = text->attribute(QVTextSpanListItemAttributeName, 0).object<QVKVOListItemSpan>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->valueForKey(QStringLiteral("person")).objectPointer(), anna.ptr());
    const qv::ParagraphStyle* paragraph = text->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_DOUBLE_EQ(paragraph->paragraphSpacing(), 8.0);
    EXPECT_EQ(paragraph->textLists().size(), 1);
}

// A link type is a class URI, the vocabulary's own ("…quorvel#SectionSheet") included: the placeholder
// becomes a link part. A type that is no such address leaves its placeholder as written and is found
// out at once, so the template's other placeholders are still filled.
TEST_F(TokenSpanTest, ListItemLinkTypesAreClassURIs)
{
    anna->setSummary(QStringLiteral("leads"));
    holder->setPeople({ qv::Value(anna) });
    const QString stray = QStringLiteral("{{person.title | linkOfType:\"http://a.bc/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!\"}}");
    // Each case gives a template, its text for Anna and whether index 3 carries a link part. The
    // accepted cases also differ in their blanks and in a doubled bar before linkOfType, both of
    // which are tolerated.
    const struct {
        QString itemTemplate;
        QString shown;
        bool link;
    } cases[] = {
        { QStringLiteral("{{person | linkOfType:\"http://www.quorvel.com/rdf/2.0/quorvel#SectionSheet\" }} : {{person.summary}}"), QStringLiteral("\t•\tAnna : leads\n"), true },
        { QStringLiteral("{{person||linkOfType:\"https://example.org/rdf-syntax/1.0/Character/\"}}: {{person.summary}}"), QStringLiteral("\t•\tAnna: leads\n"), true },
        { stray + QStringLiteral(" {{person.summary}}"), QStringLiteral("\t•\t") + stray + QStringLiteral(" leads\n"), false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.itemTemplate.toStdString());
        auto list = qv::make<QVKVOListSpan>();
        list->setKeyPath(QStringLiteral("people"));
        list->setListItemVariable(QStringLiteral("person"));
        list->setListItemTemplate(test.itemTemplate);
        list->setObjectValue(holder);
        auto text = list->attributedString();
        EXPECT_EQ(text->string(), test.shown);
        EXPECT_EQ(text->attribute(QVTextSpanPartAttributeName, 3).object<QVKVOLinkSpan>() != nullptr, test.link);
    }
}

TEST_F(TokenSpanTest, ListSpanChangesAndSelections)
{
    holder->setPeople({ qv::Value(anna), qv::Value(bo) });
    auto list = qv::make<QVKVOListSpan>();
    list->setKeyPath(QStringLiteral("people"));
    list->setListItemVariable(QStringLiteral("person"));
    list->setListItemTemplate(QStringLiteral("{{person.title}}"));
    list->setObjectValue(holder);
    auto storage = qv::TextStorage::create();
    storage->appendAttributedString(*list->attributedString()); // "\t•\tAnna\n\t•\tBo\n"
    TestTextView view(storage);
    const qv::Range whole { 0, storage->length() };

    // A change inside one part goes to it; one across two parts is refused.
    EXPECT_FALSE(list->shouldChangeTextInRange({ 4, 8 }, QStringLiteral("x"), whole, view));
    // Selecting from the middle of one item into the next selects both whole paragraphs.
    EXPECT_EQ(list->willChangeSelectionToRange({ 4, 6 }, whole, view), whole);
    EXPECT_EQ(list->rolloverRangesInRange(whole, view).size(), 2);

    // The list as a whole cannot be edited in place, so beginning and ending both throw.
    EXPECT_THROW(list->beginEditingAtLocation(0, whole, view), qv::Exception);
    EXPECT_THROW(list->endEditingInRange(whole, view), qv::Exception);
}
