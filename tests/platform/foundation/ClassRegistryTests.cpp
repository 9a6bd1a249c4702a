/*
 * Covers creating objects from class names, through local registries and through the shared one.
 * Registration ties a name to a C++ type, and create then makes an instance or returns null for an
 * unknown name. The registered name and the object's own className are independent, which lets the
 * tests tell which type was made.
 */
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

class Alpha : public Object {
public:
    QString className() const override { return QStringLiteral("Alpha"); }
};
class Beta : public Object {
public:
    QString className() const override { return QStringLiteral("Beta"); }
};

// Runs during static initialization, before any test body, so the test of the shared registry
// makes no registration call itself.
ClassRegistration<Alpha> alphaRegistration(QStringLiteral("RegistryTestAlpha"));

} // namespace

TEST(ClassRegistry, CreatesRegisteredClassesByName)
{
    ClassRegistry registry;
    registry.registerClass<Alpha>(QStringLiteral("Alpha"));
    RefPtr<Object> made = registry.create(QStringLiteral("Alpha"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->className(), QStringLiteral("Alpha"));
    // The first object is still held by made, so its address can't be reused and the comparison is
    // meaningful.
    EXPECT_NE(made.get(), registry.create(QStringLiteral("Alpha")).get()); // a new object each time

    EXPECT_FALSE(registry.create(QStringLiteral("Beta")));
    EXPECT_FALSE(registry.create(QStringLiteral("alpha"))); // names are exact
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("Beta")));

    registry.registerClass<Beta>(QStringLiteral("Alpha")); // replaces
    // The name stays "Alpha" while the object reports "Beta", which shows that the later
    // registration won.
    EXPECT_EQ(registry.create(QStringLiteral("Alpha"))->className(), QStringLiteral("Beta"));
    EXPECT_EQ(registry.classNames(), QStringList { QStringLiteral("Alpha") });
}

TEST(ClassRegistry, StaticRegistrationReachesTheSharedRegistry)
{
    EXPECT_TRUE(ClassRegistry::shared().isRegistered(QStringLiteral("RegistryTestAlpha")));
    EXPECT_EQ(ClassRegistry::shared().create(QStringLiteral("RegistryTestAlpha"))->className(), QStringLiteral("Alpha"));
}

TEST(ClassRegistry, ReservedAndEmptyNamesAreProgrammingErrors)
{
    ClassRegistry registry;
    EXPECT_THROW(registry.registerClass<Alpha>(QStringLiteral("$array")), Exception);
    EXPECT_THROW(registry.registerClass<Alpha>(QString()), Exception);
}
