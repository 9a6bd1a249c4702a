/*
 * Checks intrusive reference counting through objects that bump an outside counter when they are
 * destroyed. The tests follow one object through adoption, moves between Ref and RefPtr,
 * conversion to the base type and release, reading its count after each step. The counter must
 * outlive the objects, so each test declares it before the references. The last test covers the
 * debug assertion macro, in builds with and without it.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace qv;

namespace {

struct Counted : Object {
    explicit Counted(int* deaths)
        : deaths(deaths) { }
    ~Counted() override { ++*deaths; }
    int* deaths;
};

// Hands a reference to itself around while it is being made, as objects that register with others do.
struct SelfReferencing : Object {
    explicit SelfReferencing(int* deaths, int* countInside)
        : deaths(deaths)
    {
        // Without adoption at count one, this temporary would take the count from 0 to 1 and back
        // to 0, destroying the object inside its own constructor. The count read below is
        // therefore 2.
        Ref<SelfReferencing> temporary(*this);
        *countInside = refCount();
    }
    ~SelfReferencing() override { ++*deaths; }
    int* deaths;
};

// These checks run at compile time, so a constructor that loses its explicit keyword breaks the
// build instead of a test.
static_assert(!std::is_convertible_v<Counted*, RefPtr<Counted>>, "a raw pointer never becomes an owner by accident");
static_assert(std::is_constructible_v<RefPtr<Counted>, Counted*>, "but it may be taken explicitly");
static_assert(!std::is_convertible_v<Counted*, Ref<Counted>>);

TEST(Reference, NewObjectsAreAdoptedAtCountOne)
{
    int deaths = 0;
    int countInside = 0;
    {
        Ref<SelfReferencing> object = make<SelfReferencing>(&deaths, &countInside);
        EXPECT_EQ(countInside, 2) << "the creator's reference and the temporary one";
        EXPECT_EQ(deaths, 0) << "dropping the temporary reference must not free an object under construction";
        EXPECT_EQ(object->refCount(), 1);
    }
    EXPECT_EQ(deaths, 1);

    Counted* raw = new Counted(&deaths);
    EXPECT_EQ(raw->refCount(), 1);
    // The object already counts 1 from new, and adoptRef takes that reference over instead of
    // adding one. Clearing the pointer then destroys the object.
    RefPtr<Counted> adopted = adoptRef(raw);
    EXPECT_EQ(adopted->refCount(), 1);
    adopted = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(Reference, MovesPassTheReferenceWithoutCounting)
{
    int deaths = 0;
    Ref<Counted> first = make<Counted>(&deaths);
    // A plain pointer adds nothing to the count and still reaches the object after first has been
    // moved from.
    Counted* object = first.ptr();

    Ref<Counted> second = std::move(first);
    EXPECT_EQ(object->refCount(), 1);
    RefPtr<Counted> third = std::move(second);
    EXPECT_EQ(object->refCount(), 1);
    RefPtr<Object> fourth = std::move(third);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_FALSE(third);
    // Called on an rvalue, releaseNonNull hands the reference over and leaves fourth null. The
    // lvalue call in the next test copies it instead, giving a count of 2.
    Ref<Object> fifth = std::move(fourth).releaseNonNull();
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_FALSE(fourth);

    Ref<Object> other = make<Counted>(&deaths);
    other = std::move(fifth); // the old target dies, the moved one keeps its single count
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(other.ptr(), object);
}

TEST(Reference, ReleaseNonNullOfANullPointerRaises)
{
    RefPtr<Object> empty;
    try {
        Ref<Object> taken = empty.releaseNonNull();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInternalInconsistencyException"));
    }
    EXPECT_THROW(static_cast<void>(RefPtr<Object>().releaseNonNull()), Exception);

    int deaths = 0;
    RefPtr<Counted> held = make<Counted>(&deaths);
    Ref<Counted> copy = held.releaseNonNull();
    EXPECT_EQ(copy->refCount(), 2) << "an lvalue keeps its reference";
    EXPECT_TRUE(held);
}

TEST(DebugAssertion, FailsLoudlyWhereEnabledAndIsNotEvaluatedElsewhere)
{
    int evaluations = 0;
    auto check = [&] {
        ++evaluations;
        return true;
    };
    // The argument has a side effect on purpose: the counter shows whether the macro evaluated it.
    QV_DEBUG_ASSERT(check());
    EXPECT_EQ(evaluations, debugAssertionsEnabled ? 1 : 0);
    if (!debugAssertionsEnabled)
        GTEST_SKIP() << "debug assertions are compiled out of this build";
    // The threadsafe style runs the death test in a freshly started process, not just a fork of
    // this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(QV_DEBUG_ASSERT(evaluations > 5), "Debug assertion failed at .*ReferenceTests.cpp:[0-9]+: evaluations > 5");
}

} // namespace
