/*
 * Checks text spans that are bound to a property of a model object by key path. A change in the
 * model marks the span and calls its delegate; updateRange then writes the new text into the
 * storage through a view, and didChangeTextInRange carries a user's edit the other way. Item
 * serves as the model and CountingDelegate counts the requests for a rebuild. The tests call
 * updateRange themselves, with the range the span's run has at that moment. A link span works the
 * same way but shows the title and address of a linked object.
 */
#include "QVWP/textobjects/QVKVOLinkSpan.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/text/AttributeNames.h"

#include <gtest/gtest.h>

namespace {

// A model item with a title, a link target and a linked item.
class Item : public qv::Object {
public:
    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        // The assignment runs inside changeValueForKey, so observers of "title" are told of it; a
        // plain assignment would leave the span unaware.
        changeValueForKey(QStringLiteral("title"), [&] { m_title = title; });
    }
    QUrl url() const { return m_url; }
    // Assigned without a notice, unlike the other two properties, so the tests set the address
    // before they link the object.
    void setUrl(const QUrl& url) { m_url = url; }
    Item* linked() const { return m_linked.get(); }
    void setLinked(qv::RefPtr<Item> item)
    {
        changeValueForKey(QStringLiteral("linked"), [&] { m_linked = std::move(item); });
    }

    // Key paths are resolved through these strings and not through the method names: the address
    // is reached as "URL". The table is built once and extends the one of the base class.
    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Item>(qv::Object::keyTable())
                                              .property("title", &Item::title, &Item::setTitle)
                                              .property("URL", &Item::url, &Item::setUrl)
                                              .property("linked", &Item::linked, &Item::setLinked)
                                              .build();
        return table;
    }

private:
    QString m_title;
    QUrl m_url;
    qv::RefPtr<Item> m_linked;
};

// Counts the requests for a rebuild and offers no objects for a title or type.
class CountingDelegate : public qv::Object, public QVTextSpanDelegate {
public:
    void textSpanNeedsUpdate(QVTextSpan&) override { ++updates; }
    qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan&, const QString&) override { return nullptr; }
    qv::ValueArray textSpanObjectsOfType(QVTextSpan&, const qv::Value&, const QString&) override { return {}; }
    int updates = 0;
};

class KVOSpanTest : public ::testing::Test {
protected:
    // The fixture's members outlive the spans, which are local to the test bodies. This matters
    // for the delegate, which is handed over as a bare pointer.
    qv::Ref<Item> item = qv::make<Item>();
    qv::Ref<CountingDelegate> delegate = qv::make<CountingDelegate>();

    qv::Ref<QVKVOPlainTextSpan> plainSpan()
    {
        auto span = qv::make<QVKVOPlainTextSpan>();
        // The key path comes before the object, because setting the object starts the observation
        // with the path known then. The delegate comes last, after the binding is complete.
        span->setKeyPath(QStringLiteral("title"));
        span->setObjectValue(item);
        span->setDelegate(delegate.ptr());
        return span;
    }
};

TEST_F(KVOSpanTest, AModelChangeAsksForARebuild)
{
    auto span = plainSpan();
    EXPECT_TRUE(span->isEditable());
    EXPECT_TRUE(span->mouseOverDrawsBackground());
    item->setTitle(QStringLiteral("Anna"));
    EXPECT_EQ(span->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(span->needsUpdate());
    EXPECT_EQ(delegate->updates, 1);

    // "Name: [Old]." rebuilt from the model.
    auto storage = qv::TextStorage::create(QStringLiteral("Name: Old."));
    storage->addAttribute(QVTextSpanAttributeName, span, { 6, 3 });
    TestTextView view(storage);
    span->updateRange({ 6, 3 }, view);
    EXPECT_EQ(storage->string(), QStringLiteral("Name: Anna."));
    // Position 9 is the last letter of "Anna", one past the end of the old run at 6 to 8, so the
    // span attribute covers the longer text too.
    EXPECT_EQ(storage->attribute(QVTextSpanAttributeName, 9).object<QVKVOPlainTextSpan>(), span.ptr());
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("should change {6, 3} to Anna"), QStringLiteral("did change") }));
    EXPECT_FALSE(span->needsUpdate());
    EXPECT_EQ(delegate->updates, 1); // the rebuild's own write is no model change

    // A view that refuses leaves the run; the span is still marked up to date.
    item->setTitle(QStringLiteral("Bo"));
    view.allowsChanges = false;
    // The run has grown from three to four characters, and the caller has to pass its present
    // length.
    span->updateRange({ 6, 4 }, view);
    EXPECT_EQ(storage->string(), QStringLiteral("Name: Anna."));
    EXPECT_FALSE(span->needsUpdate());
}

TEST_F(KVOSpanTest, ABlockKeepsItsParagraphBreak)
{
    auto span = plainSpan();
    span->setIsBlock(true);
    item->setTitle(QStringLiteral("New text"));
    auto storage = qv::TextStorage::create(QStringLiteral("Old\nnext"));
    TestTextView view(storage);
    // The range includes the line break at position 3. The model's text has none, so the rebuild
    // has to put it back, or the next paragraph would join this one.
    span->updateRange({ 0, 4 }, view);
    EXPECT_EQ(storage->string(), QStringLiteral("New text\nnext"));
}

TEST_F(KVOSpanTest, UserEditsGoBackToTheModelWithoutEcho)
{
    auto span = plainSpan();
    auto storage = qv::TextStorage::create(QStringLiteral("Two\nlines and"));
    TestTextView view(storage);
    // The nine characters are "Two\nlines"; " and" lies outside the span and must not reach the
    // model.
    span->didChangeTextInRange({ 0, 9 }, view);
    EXPECT_EQ(item->title(), QStringLiteral("Two lines")); // line breaks become blanks
    EXPECT_EQ(span->text(), QStringLiteral("Two lines"));
    // Writing to the model changes the property the span observes. The span must not take its own
    // write for a model change, or typing would cause a rebuild.
    EXPECT_FALSE(span->needsUpdate());
    EXPECT_EQ(delegate->updates, 0);

    span->setIsBlock(true);
    span->setAllowMultipleLines(true);
    auto block = qv::TextStorage::create(QStringLiteral(" word\n"));
    TestTextView blockView(block);
    // The range covers the blank, the word and the closing break; both ends are trimmed before the
    // model is set.
    span->didChangeTextInRange({ 0, 6 }, blockView);
    EXPECT_EQ(item->title(), QStringLiteral("word"));
}

TEST_F(KVOSpanTest, TheBaseClassLeavesRebuildingToSubclasses)
{
    auto span = qv::make<QVKVOTextSpan>();
    // The view can do without a storage because both methods throw before they need one.
    TestTextView view(nullptr);
    for (auto call : { &QVKVOTextSpan::didChangeTextInRange, &QVKVOTextSpan::updateRange }) {
        try {
            (span.ptr()->*call)({ 0, 0 }, view);
            FAIL() << "no exception";
        } catch (const qv::Exception& exception) {
            EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: 0"));
        }
    }
}

TEST_F(KVOSpanTest, StopsObservingWhenUnboundOrGone)
{
    {
        // The inner block ends the span's life while the item lives on, which makes it possible to
        // check that the observation ends with the span.
        auto span = plainSpan();
        EXPECT_TRUE(item->isObserved());
        span->setKeyPath(QStringLiteral("URL")); // a later key path does not move the observation
        span->setObjectValue(nullptr);
        EXPECT_FALSE(item->isObserved());
        span->setObjectValue(item);
        EXPECT_TRUE(item->isObserved());
    }
    EXPECT_FALSE(item->isObserved());
    item->setTitle(QStringLiteral("after")); // nobody left to hear it
}

TEST_F(KVOSpanTest, ALinkSpanShowsTheLinkedObjectsTitle)
{
    auto span = qv::make<QVKVOLinkSpan>();
    span->setKeyPath(QStringLiteral("linked"));
    span->setDelegate(delegate.ptr());
    EXPECT_EQ(span->titleKeyPath(), QStringLiteral("title"));
    EXPECT_EQ(span->urlKeyPath(), QStringLiteral("URL"));

    // With no object bound, the span shows a placeholder text with a placeholder link.
    auto unassigned = span->attributedStringWithAttributes({});
    EXPECT_EQ(unassigned->string(), QStringLiteral("Unassigned"));
    EXPECT_EQ(unassigned->attribute(qv::LinkAttributeName, 0).toUrl(), QUrl(QStringLiteral("urn:com.quorvel.unassigned")));

    auto target = qv::make<Item>();
    target->setTitle(QStringLiteral("Harbour"));
    target->setUrl(QUrl(QStringLiteral("urn:item:7")));
    item->setLinked(target);
    QVKVOTextSpan& asPart = *span; // as a list span holds its parts
    // Goes through the base class, and must still set up the watch on the linked object's title
    // that the renaming below depends on.
    asPart.setObjectValue(item);
    EXPECT_EQ(span->propertyValue().get(), target.ptr());
    auto shown = span->attributedStringWithAttributes({ { QStringLiteral("k"), 1 } });
    EXPECT_EQ(shown->string(), QStringLiteral("Harbour"));
    EXPECT_EQ(shown->attribute(qv::LinkAttributeName, 0).toUrl(), QUrl(QStringLiteral("urn:item:7")));
    EXPECT_EQ(shown->attribute(QStringLiteral("k"), 0).toInteger(), 1);

    // Renaming the linked object asks for a rebuild, which replaces the run.
    target->setTitle(QStringLiteral("Port"));
    // The title changed on the linked object and not on the bound item, so this proves that the
    // span observes both.
    EXPECT_TRUE(span->needsUpdate());
    EXPECT_EQ(delegate->updates, 1);
    auto storage = qv::TextStorage::create(QStringLiteral("At Harbour."));
    storage->addAttribute(QVTextSpanAttributeName, span, { 3, 7 });
    TestTextView view(storage);
    span->updateRange({ 3, 7 }, view);
    EXPECT_EQ(storage->string(), QStringLiteral("At Port."));
    EXPECT_EQ(storage->attribute(qv::LinkAttributeName, 4).toUrl(), QUrl(QStringLiteral("urn:item:7")));

    // Linking another object moves the title observation to it.
    auto other = qv::make<Item>();
    item->setLinked(other);
    EXPECT_EQ(span->propertyValue().get(), other.ptr());
    // The former target has to be let go, or renaming it would still ask for rebuilds of a span
    // that no longer shows it.
    EXPECT_FALSE(target->isObserved());
    EXPECT_TRUE(other->isObserved());
}

} // namespace
