/*
 * Tests reading, writing and validating properties by name, on the Person model and on a bag of
 * loose values. A single key goes to a declared property first, and an undeclared one to the
 * undefined-key hooks, which raise unless a class overrides them. Key paths repeat that step by
 * step, passing through objects, arrays and dictionaries. Misuse shows up as a named exception,
 * while a refused validation returns false and fills in an error.
 */
#include "KeyValueTestModel.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Without a throw it returns a readable placeholder, so a failed comparison says that nothing was
// raised. Exceptions of other types pass through.
QString exceptionName(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.name();
    }
    return QStringLiteral("(none)");
}

// Keeps any key it does not declare, as objects with loose values do.
class LooseBag : public Object {
public:
    // A missing key gives a null value instead of raising.
    Value valueForUndefinedKey(const QString& key) const override { return m_values.value(key); }
    void setValueForUndefinedKey(const Value& value, const QString& key) override
    {
        // Writing null removes the entry, so the bag never stores a null under a key.
        if (value.isNull())
            m_values.remove(key);
        else
            m_values.insert(key, value);
    }
    ValueDictionary m_values;
};

TEST(KeyValueCoding, DeclaredKeysReadAndWriteThroughTheTable)
{
    Ref<Person> person = make<Person>("Ann");
    EXPECT_EQ(person->valueForKey("name"), Value("Ann"));
    person->setValueForKey(QString("Bea"), "name");
    EXPECT_EQ(person->name(), "Bea");
    person->setValueForKey(41, "age");
    EXPECT_EQ(person->age(), 41);
    EXPECT_EQ(person->valueForKey("age"), Value(41));
    person->setValueForKey(QString("Dr."), "title");
    // fullName is never set here; it follows from the title and name written above.
    EXPECT_EQ(person->valueForKey("fullName"), Value("Dr. Bea"));

    Ref<Person> buddy = make<Person>("Cy");
    person->setValueForKey(buddy, "buddy");
    EXPECT_EQ(person->buddy(), buddy.ptr());
    EXPECT_EQ(person->valueForKey("buddy").toObject().get(), buddy.ptr());
    // Null clears an object property, whereas the number age refuses it in the next test.
    person->setValueForKey(Value(), "buddy");
    EXPECT_EQ(person->buddy(), nullptr);
}

TEST(KeyValueCoding, UndefinedReadOnlyAndNilKeysRaise)
{
    Ref<Person> person = make<Person>("Ann");
    EXPECT_EQ(exceptionName([&] { person->valueForKey("shoeSize"); }), "NSUnknownKeyException");
    EXPECT_EQ(exceptionName([&] { person->setValueForKey(1, "shoeSize"); }), "NSUnknownKeyException");
    // A key that can be read but not written raises the same exception as an unknown one.
    EXPECT_EQ(exceptionName([&] { person->setValueForKey(QString("x"), "fullName"); }), "NSUnknownKeyException");
    EXPECT_EQ(exceptionName([&] { person->setValueForKey(Value(), "age"); }), "NSInvalidArgumentException");
    try {
        // The checks above already require the throw; this one looks at the wording, which must
        // name the key.
        person->valueForKey("shoeSize");
    } catch (const Exception& e) {
        EXPECT_TRUE(e.reason().contains("not key value coding-compliant for the key shoeSize")) << e.reason().toStdString();
    }
}

TEST(KeyValueCoding, UndefinedKeyHooksCanKeepLooseValues)
{
    Ref<LooseBag> bag = make<LooseBag>();
    EXPECT_TRUE(bag->valueForKey("colour").isNull());
    bag->setValueForKey(QString("red"), "colour");
    EXPECT_EQ(bag->valueForKeyPath("colour"), Value("red"));
    bag->setValueForKey(Value(), "colour");
    EXPECT_TRUE(bag->m_values.isEmpty());
}

TEST(KeyValueCoding, KeyPathsFollowObjectsArraysAndDictionaries)
{
    Ref<Person> a = make<Person>("A");
    Ref<Person> b = make<Person>("B");
    Ref<Person> c = make<Person>("C");
    // Builds the chain a to b to c and leaves c without a buddy, so a third step reaches null.
    a->setBuddy(b);
    b->setBuddy(c);
    EXPECT_EQ(a->valueForKeyPath("buddy.buddy.name"), Value("C"));
    EXPECT_TRUE(a->valueForKeyPath("buddy.buddy.buddy.name").isNull()) << "a null on the way answers null";

    a->setValueForKeyPath(QString("Cat"), "buddy.buddy.name");
    EXPECT_EQ(c->name(), "Cat");
    c->setValueForKeyPath(QString("nobody"), "buddy.name"); // reaches null: nothing happens
    EXPECT_EQ(c->name(), "Cat");

    a->insertItems({ Value(b), Value(c) }, IndexSet(Range { 0, 2 }));
    // A key applied to an array gathers the answer of each element in order, while @count asks
    // about the array itself.
    EXPECT_EQ(a->valueForKeyPath("items.name"), Value(ValueArray { "B", "Cat" }));
    EXPECT_EQ(a->valueForKeyPath("items.@count"), Value(2));
    // Writing through an array sets the same value on its elements.
    a->setValueForKeyPath(7, "items.age");
    EXPECT_EQ(b->age(), 7);
    EXPECT_EQ(c->age(), 7);

    Ref<LooseBag> bag = make<LooseBag>();
    bag->setValueForKey(ValueDictionary { { "inner", ValueDictionary { { "x", 3 } } } }, "d");
    EXPECT_EQ(bag->valueForKeyPath("d.inner.x"), Value(3));
    EXPECT_TRUE(bag->valueForKeyPath("d.missing.x").isNull());
    // Paths read through dictionaries, but storing into one this way raises, even for an existing
    // entry.
    EXPECT_EQ(exceptionName([&] { bag->setValueForKeyPath(1, "d.inner"); }), "NSUnknownKeyException");
    bag->setValueForKey(QString("text"), "s");
    // A string in the middle of a path has no keys to offer, so this raises instead of answering
    // null.
    EXPECT_EQ(exceptionName([&] { bag->valueForKeyPath("s.length"); }), "NSUnknownKeyException");
}

TEST(KeyValueCoding, ValidationRefusesWithAnErrorOrCoercesTheValue)
{
    Ref<Person> person = make<Person>();
    // The value is passed as a variable because validation may change it in place.
    Value age = -3;
    Error error;
    EXPECT_FALSE(person->validateValueForKey(age, "age", &error));
    EXPECT_EQ(error.code(), 1024);
    EXPECT_EQ(error.localizedDescription(), "The age must not be negative.");
    age = 3;
    // The error pointer may be null when the caller only wants the verdict.
    EXPECT_TRUE(person->validateValueForKey(age, "age", nullptr));

    Value name = QString("  Ann ");
    EXPECT_TRUE(person->validateValueForKey(name, "name"));
    // The surrounding blanks are gone, so the caller should store this variable and not its
    // original text.
    EXPECT_EQ(name, Value("Ann")) << "a validator may replace the value";

    Value anything = QString("x");
    EXPECT_TRUE(person->validateValueForKey(anything, "title")) << "keys without a validator accept";

    Ref<Person> buddy = make<Person>();
    person->setBuddy(buddy);
    // The person's own age is not involved: the path leads to the buddy, whose validator refuses
    // -1.
    age = -1;
    EXPECT_FALSE(person->validateValueForKeyPath(age, "buddy.age", &error));
}

} // namespace
