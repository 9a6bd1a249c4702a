// The empty line after the last paragraph end: when the style the next paragraph will be typed in breaks
// the page, that line takes the style's spacing before (at the top of a container the caret stands below
// it), in the scrolling view as on pages.

#include "QVAppKit/editors/pages/QVTypesetter.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <gtest/gtest.h>

namespace {

qv::Ref<QVStyle> typesetterTestStyle(bool breaksPage)
{
    auto style = QVStyle::defaultParagraphStyle();
    style->setFont(qv::Font::fontWithName(QStringLiteral("Liberation Serif"), 12));
    style->setPageBreakBefore(breaksPage);
    style->setParagraphSpacingBefore(breaksPage ? 36 : 0);
    return style;
}

// A text in one container shown by a text view, laid out with or without the page controllers' typesetter.
struct TypesetText {
    qv::Ref<qv::TextStorage> storage;
    qv::Ref<qv::LayoutManager> layoutManager = qv::LayoutManager::create();
    qv::Ref<qv::TextContainer> container = qv::TextContainer::create(QSizeF(400, 800));
    std::unique_ptr<qv::TextView> view;

    TypesetText(const QString& text, bool withTypesetter, bool pagesShown, bool typingBreaksPage)
        : storage(qv::TextStorage::create(text, typesetterTestStyle(false)->attributes()))
    {
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(container);
        view = std::make_unique<qv::TextView>(*container);
        if (withTypesetter) {
            auto typesetter = QVTypesetter::create();
            typesetter->setHasMultiplePages(pagesShown);
            layoutManager->setTypesetter(typesetter);
        }
        view->setTypingAttributes(typesetterTestStyle(typingBreaksPage)->attributes());
        layoutManager->invalidateLayoutForCharacterRange({ 0, storage->length() });
        layoutManager->ensureLayoutForTextContainer(*container);
    }
};

TEST(QVTypesetterTests, TheLineAfterTheLastParagraphTakesTheSpacingOfAPageBreakingTypingStyle)
{
    struct Case {
        QString text;
        bool pagesShown;
        bool typingBreaksPage;
        double usedTop; // the caret line's top, relative to the fragment's top as placed without the typesetter
        double growth;
    };
    const Case cases[] = {
        // At the top of the container the caret stands below the spacing.
        { QString(), false, true, 36, 36 },
        { QString(), true, true, 36, 36 },
        // Further down only the fragment grows: the line is pushed on as its paragraph would be.
        { QStringLiteral("Body\n"), false, true, 0, 36 },
        { QStringLiteral("Body\n"), true, true, 0, 36 },
        // A typing style that does not break the page changes nothing.
        { QStringLiteral("Body\n"), true, false, 0, 0 },
        { QString(), true, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text.toStdString() << "\" pages " << c.pagesShown << " breaks " << c.typingBreaksPage);
        TypesetText plain(c.text, false, c.pagesShown, c.typingBreaksPage);
        TypesetText typeset(c.text, true, c.pagesShown, c.typingBreaksPage);
        const QRectF before = plain.layoutManager->extraLineFragmentRect();
        const QRectF after = typeset.layoutManager->extraLineFragmentRect();
        ASSERT_FALSE(before.isNull());
        EXPECT_DOUBLE_EQ(after.top(), before.top());
        EXPECT_DOUBLE_EQ(after.height(), before.height() + c.growth);
        EXPECT_DOUBLE_EQ(typeset.layoutManager->extraLineFragmentUsedRect().top(),
            plain.layoutManager->extraLineFragmentUsedRect().top() + c.usedTop);
    }
}

TEST(QVTypesetterTests, WithoutAViewOrAStyleTheLineIsLeftAlone)
{
    auto storage = qv::TextStorage::create(QStringLiteral("Body\n"), typesetterTestStyle(false)->attributes());
    auto layoutManager = qv::LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = qv::TextContainer::create(QSizeF(400, 800));
    layoutManager->addTextContainer(container);
    layoutManager->ensureLayoutForTextContainer(*container);
    const QRectF plain = layoutManager->extraLineFragmentRect();
    layoutManager->setTypesetter(QVTypesetter::create());
    layoutManager->invalidateLayoutForCharacterRange({ 0, storage->length() });
    layoutManager->ensureLayoutForTextContainer(*container);
    EXPECT_EQ(layoutManager->extraLineFragmentRect(), plain);
}

} // namespace
