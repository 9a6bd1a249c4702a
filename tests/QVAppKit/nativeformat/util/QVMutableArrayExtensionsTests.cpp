/*
 * Checks push and pop as a last-in, first-out stack on a plain list, and that pop on an empty list
 * throws a qv::Exception instead of returning a value.
 */
#include "QVAppKit/model/nativeformat/util/QVMutableArrayExtensions.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <vector>

TEST(QVMutableArrayExtensions, PopAnswersTheLastPushedFirst)
{
    QList<QString> stack;
    QVAppKitAdditions::push(stack, QStringLiteral("body"));
    QVAppKitAdditions::push(stack, QStringLiteral("header"));
    EXPECT_EQ(QVAppKitAdditions::pop(stack), QStringLiteral("header"));
    EXPECT_EQ(stack, QList<QString> { QStringLiteral("body") });
    EXPECT_EQ(QVAppKitAdditions::pop(stack), QStringLiteral("body"));
    EXPECT_TRUE(stack.isEmpty());
}

TEST(QVMutableArrayExtensions, PoppingAnEmptyListIsAProgrammingError)
{
    std::vector<int> stack;
    try {
        QVAppKitAdditions::pop(stack);
        // Reached if pop returns normally; without it the test would pass with no exception at
        // all.
        FAIL() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        // The reason is compared whole, including the text of the failed condition.
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: !list.empty()"));
    }
}
