/*
 * Checks that a link span takes the link attribute off its run when editing begins and puts its
 * own stored link back when editing ends. Archiving drops that stored link, so a decoded span
 * takes the attribute off and has nothing to restore.
 */
#include "QVWP/textobjects/QVLinkSpan.h"

#include "platform/text/AttributeNames.h"
#include "QVWP/storage/TextTestSupport.h"
#include "support/ArchiveTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkSpan, TakesTheLinkOffWhileEditing)
{
    const QUrl target(QStringLiteral("https://example.org/notes"));
    auto storage = qv::TextStorage::create(QStringLiteral("see notes here"));
    auto span = qv::make<QVLinkSpan>(target);
    EXPECT_TRUE(span->isEditable());
    storage->addAttribute(qv::LinkAttributeName, target, { 4, 5 });
    TestTextView view(storage);

    span->beginEditingAtLocation(5, { 4, 5 }, view);
    EXPECT_TRUE(span->isEditing());
    EXPECT_TRUE(storage->attribute(qv::LinkAttributeName, 6).isNull());
    span->endEditingInRange({ 4, 5 }, view);
    EXPECT_FALSE(span->isEditing());
    qv::Range run;
    // Asking for the run with the whole storage as limit shows that the restored link covers
    // exactly the five characters of "notes" and no neighbours.
    EXPECT_EQ(storage->attribute(qv::LinkAttributeName, 4, &run, { 0, storage->length() }).toUrl(), target);
    EXPECT_EQ(run, (qv::Range { 4, 5 }));
    EXPECT_TRUE(view.log.isEmpty()); // the storage is changed directly
}

TEST(LinkSpan, ACopyFromAnArchiveHasNoLink)
{
    auto span = qv::make<QVLinkSpan>(QStringLiteral("urn:item"));
    span->setAutomaticallyUpdates(true);
    auto copy = archiveRoundTrip(span);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->link().isNull());
    EXPECT_TRUE(copy->automaticallyUpdates());
    EXPECT_TRUE(copy->isEditable());

    auto storage = qv::TextStorage::create(QStringLiteral("item"));
    storage->addAttribute(qv::LinkAttributeName, QStringLiteral("urn:item"), { 0, 4 });
    TestTextView view(storage);
    // Beginning removes the link found in the storage; ending cannot bring it back from a span
    // whose link is null.
    copy->beginEditingAtLocation(0, { 0, 4 }, view);
    copy->endEditingInRange({ 0, 4 }, view);
    EXPECT_TRUE(storage->attribute(qv::LinkAttributeName, 0).isNull());
}

} // namespace
