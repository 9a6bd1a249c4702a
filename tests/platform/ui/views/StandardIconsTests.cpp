// The style's standard icons, made once per style.

#include "platform/ui/views/StandardIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>

namespace {

TEST(StandardIconsTest, AnIconIsMadeOnceAndAgainForANewStyle)
{
    const QIcon first = qv::standardIcon(QStyle::SP_FileIcon);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(qv::standardIcon(QStyle::SP_FileIcon).cacheKey(), first.cacheKey()) << "the same icon, not one made afresh";
    EXPECT_NE(qv::standardIcon(QStyle::SP_DirIcon).cacheKey(), first.cacheKey());

    QStyle* before = QApplication::style();
    const QString name = before->name();
    // The application deletes the style it replaces: the icons it made go with it.
    QApplication::setStyle(QStyleFactory::create(name));
    const QIcon remade = qv::standardIcon(QStyle::SP_FileIcon);
    EXPECT_FALSE(remade.isNull());
    EXPECT_NE(remade.cacheKey(), first.cacheKey()) << "an icon of the replaced style";
    EXPECT_EQ(qv::standardIcon(QStyle::SP_FileIcon).cacheKey(), remade.cacheKey());
}

} // namespace
