/*
 * Compares two ways of getting the image of a card, pixel for pixel: a QVCardPicture built from a
 * prototype's card and asked for an item at a size, and a copy of the prototype container that is
 * given the item and rendered. The tests take their prototype from Prototype, which sizes and
 * profiles it, and their items from a CardCase. The rendered copy serves as the reference, so no
 * stored images are needed and the results follow whatever fonts are present. The badge source is
 * static on QVCardView, so the test that installs one also removes it.
 */
#include "BoardModelSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardPicture.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "platform/layout/TextContainer.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/Color.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using BoardTesting::BoardItem;

struct CardCase {
    const char* what;
    QString title;
    QString summary;
    bool leaf;
    // An invalid colour, which is what {} gives, means no label: makeItem then leaves "color"
    // unset.
    QColor color;
};

qv::Ref<BoardItem> makeItem(const CardCase& c)
{
    auto item = qv::make<BoardItem>(c.title, c.leaf);
    item->setValueForKey(qv::Value(c.summary), QStringLiteral("summary"));
    if (c.color.isValid())
        item->setValueForKey(qv::Value(qv::Color::colorWithQColor(c.color)), QStringLiteral("color"));
    return item;
}

// The card as a text view draws it: a private copy of the prototype showing the item, rendered.
QImage renderedThroughACopy(const QVCardItemContainer& prototype, qv::Object& item)
{
    std::unique_ptr<QVStackViewItemContainer> copy = prototype.makeCopy();
    copy->setObjectValue(&item);
    // QImage's == compares size and format as well as pixels, so a picture in another format would
    // count as different.
    QImage image(prototype.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, those that render() leaves alone or
    // blends onto would differ from run to run.
    image.fill(Qt::transparent);
    copy->render(&image);
    return image;
}

struct Prototype {
    QVCardItemContainer container;
    Prototype()
    {
        container.resize(180, 130);
        // Until this has run the card still needs its profile. Done here, the line metrics are
        // ready for QVCardPicture and go along into the copies.
        container.card().profileAttributes();
    }
};

TEST(QVCardPicture, LooksAsTheCardViewDrawsTheSameItem)
{
    // 87 characters; repeated four times they make 348, for a summary that reaches past the bottom
    // of a 180 by 130 card.
    const QString longSummary = QStringLiteral("The ferry is late, the crowd on the quay grows restless and the gulls have gone quiet. ");
    const CardCase cases[] = {
        { "title and summary", QStringLiteral("Opening"), QStringLiteral("The storm breaks over the quay."), true, {} },
        { "summary of two paragraphs", QStringLiteral("Quay"), QStringLiteral("First they wait.\nThen they board."), true, {} },
        { "summary past the bottom", QStringLiteral("Crowd"), longSummary.repeated(4), true, {} },
        { "colour label", QStringLiteral("Gulls"), QStringLiteral("Quiet."), true, QColor::fromHsvF(0.3, 0.5, 0.9) },
        { "group with a colour", QStringLiteral("Act one"), QStringLiteral("Three scenes."), false, QColor::fromHsvF(0.6, 0.9, 0.9) },
        { "empty", QString(), QString(), true, {} },
    };
    Prototype prototype;
    // One picture object serves all the cases in turn, so anything left over from one item would
    // show as a difference in the next.
    const QVCardPicture picture(prototype.container.card());
    for (const CardCase& c : cases) {
        auto item = makeItem(c);
        EXPECT_EQ(picture.picture(*item, prototype.container.size()), renderedThroughACopy(prototype.container, *item)) << c.what;
    }
}

TEST(QVCardPicture, CarriesTheItemsBadgeInTheCornerAsTheCardViewDoes)
{
    QImage badge(16, 16, QImage::Format_ARGB32);
    badge.fill(Qt::darkMagenta);
    // The source serves the picture and the rendered copy alike. It refers to the local badge, so
    // it must not stay installed after this test.
    QVCardView::setBadgeSource([&](const qv::Value& item) { return item.objectPointer() ? badge : QImage(); });
    Prototype prototype;
    auto item = makeItem({ "badged", QStringLiteral("Opening"), QStringLiteral("Storm."), true, {} });
    const QImage picture = QVCardPicture(prototype.container.card()).picture(*item, prototype.container.size());
    const QImage rendered = renderedThroughACopy(prototype.container, *item);
    QVCardView::setBadgeSource({});
    // Equality alone would also hold if neither image had a badge; this pixel shows that it is
    // there.
    EXPECT_EQ(picture.pixelColor(QVCardView::badgeRectForSize(QSizeF(prototype.container.size())).center().toPoint()), QColor(Qt::darkMagenta));
    EXPECT_EQ(picture, rendered);
}

TEST(QVCardPicture, KeepsALongTitleOnOneLineCutWithAnEllipsisAboveTheSummaryGrid)
{
    Prototype prototype;
    const QVCardPicture picture(prototype.container.card());
    const QString title = QStringLiteral("A title far too long to stay on one line of any card");
    auto item = makeItem({ "long title", title, QStringLiteral("The storm breaks over the quay."), true, {} });

    // What the card shows of it: the title cut to the text's width, on one line.
    QVCardView& card = prototype.container.card();
    // Inset and padding are taken off twice, once for each side.
    const double width = prototype.container.width() - 2 * card.textContainerInset().width() - 2 * card.textContainer()->lineFragmentPadding();
    // Measured with the title's own font on the layout's device, since other metrics could cut the
    // title at another character.
    const QString cut = QFontMetricsF(qv::TextLayoutFormats::fontForAttributes(card.titleAttributes()), qv::TextLayoutFormats::layoutDevice())
                            .elidedText(title, Qt::ElideRight, width);
    // If the title fitted, both items would be the same and the comparison would say nothing about
    // cutting.
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    auto cutItem = makeItem({ "cut title", cut, QStringLiteral("The storm breaks over the quay."), true, {} });
    EXPECT_EQ(picture.picture(*item, prototype.container.size()), renderedThroughACopy(prototype.container, *cutItem));
}

TEST(QVCardPicture, FollowsThePrototypesSwitchesAndRuleColours)
{
    Prototype prototype;
    QVCardView& card = prototype.container.card();
    card.setDrawLines(false);
    card.setDrawBorder(true);
    card.setTitleLineColor(Qt::green);
    auto item = makeItem({ "plain", QStringLiteral("Opening"), QStringLiteral("Storm."), true, {} });
    EXPECT_EQ(QVCardPicture(card).picture(*item, prototype.container.size()), renderedThroughACopy(prototype.container, *item));
    card.setDrawLines(true);
    const QImage ruled = QVCardPicture(card).picture(*item, prototype.container.size());
    EXPECT_EQ(ruled, renderedThroughACopy(prototype.container, *item));
    const auto& m = card.lineMetrics();
    // The offset counts up from the bottom of the line. With an origin of 4, a line height of 30
    // and an offset of 5.5 the baseline is at 28.5, and the rule is looked for in row 29.
    const int titleRule = static_cast<int>(std::ceil(card.textContainerOrigin().y() + m.titleLineHeight - m.titleBaselineOffset));
    EXPECT_EQ(ruled.pixelColor(170, titleRule), QColor(Qt::green));
}

} // namespace
