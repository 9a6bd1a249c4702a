/*
 * Provides an observable model and an observer that writes down what it hears, for tests of
 * key-value coding and observing. Person changes its fields through methods that announce the
 * change, and its key table maps string keys to the same setters, so a write by key notifies like
 * a direct one. Recorder receives the resulting notices and keeps them in a list that tests read
 * afterwards.
 */
#pragma once

// Small observable model classes shared by the key-value coding and observing tests.

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

#include <vector>

namespace qv::test {

class Person : public Object {
public:
    explicit Person(QString name = {})
        : m_name(std::move(name)) { }

    QString name() const { return m_name; }
    void setName(const QString& name)
    {
        // The assignment is passed as a closure so that the old value and any prior notice are
        // taken while the old name still stands.
        changeValueForKey("name", [&] { m_name = name; });
    }
    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        changeValueForKey("title", [&] { m_title = title; });
    }
    // With an empty title the join gives a space and the name, and trimming drops that leading
    // space.
    QString fullName() const { return (m_title + QLatin1Char(' ') + m_name).trimmed(); }
    int age() const { return m_age; }
    void setAge(int age)
    {
        changeValueForKey("age", [&] { m_age = age; });
    }
    Person* buddy() const { return m_buddy.get(); }
    void setBuddy(RefPtr<Person> buddy)
    {
        changeValueForKey("buddy", [&] { m_buddy = std::move(buddy); });
    }

    // The to-many key "items".
    const ValueArray& items() const { return m_items; }
    void insertItems(const ValueArray& objects, const IndexSet& indexes)
    {
        willChange(KeyValueChangeKind::Insertion, indexes, "items");
        qsizetype next = 0;
        // Walks the indexes upwards, each a position in the finished array: adding x and y at 0
        // and 2 to a b gives x a b, then x a y b. Needs one object for each index.
        indexes.forEachIndex([&](qint64 i) { m_items.insert(i, objects.at(next++)); });
        didChange(KeyValueChangeKind::Insertion, indexes, "items");
    }
    void removeItems(const IndexSet& indexes)
    {
        willChange(KeyValueChangeKind::Removal, indexes, "items");
        const std::vector<qint64> all = indexes.indexes();
        // Removes from the back so that the lower indexes stay right: for 0 and 2 of a b c, taking
        // 0 first would leave no index 2.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            m_items.removeAt(*it);
        didChange(KeyValueChangeKind::Removal, indexes, "items");
    }
    void replaceItems(const IndexSet& indexes, const ValueArray& objects)
    {
        willChange(KeyValueChangeKind::Replacement, indexes, "items");
        qsizetype next = 0;
        indexes.forEachIndex([&](qint64 i) { m_items[i] = objects.at(next++); });
        didChange(KeyValueChangeKind::Replacement, indexes, "items");
    }

    const KeyTable& keyTable() const override
    {
        // Built once, on the first call, and shared by all instances. The qualified call fetches
        // the base table; an unqualified one would come back here. fullName has no setter and is
        // tied to name and title, so changing either notifies its observers.
        static const KeyTable table = KeyTableBuilder<Person>(Object::keyTable())
                                          .property("name", &Person::name, &Person::setName)
                                          .property("title", &Person::title, &Person::setTitle)
                                          .property("age", &Person::age, &Person::setAge)
                                          .property("buddy", &Person::buddy, &Person::setBuddy)
                                          .readOnly("items", &Person::items)
                                          .readOnly("fullName", &Person::fullName)
                                          .affectedBy("fullName", { "name", "title" })
                                          .validator("age", [](const Person&, Value& value, Error* error) {
                                              if (value.toInteger() >= 0)
                                                  return true;
                                              setError(error, Error(ErrorDomain::Cocoa, 1024, "The age must not be negative."));
                                              return false;
                                          })
                                          .validator("name", [](const Person&, Value& value, Error*) {
                                              // Rewrites the candidate in place, so " Bea "
                                              // becomes "Bea", and then accepts it. The setter
                                              // itself does not trim.
                                              value = value.toString().trimmed();
                                              return true;
                                          })
                                          .build();
        return table;
    }

private:
    QString m_name;
    QString m_title;
    int m_age { 0 };
    RefPtr<Person> m_buddy;
    ValueArray m_items;
};

// Records what it is told; forwards other contexts to the base class as observers must.
class Recorder : public Object {
public:
    struct Notice {
        QString keyPath;
        Object* object;
        KeyValueChange change;
        const void* context;
    };

    explicit Recorder(const void* context = nullptr)
        : m_context(context) { }

    void observeValueForKeyPath(const QString& keyPath, Object* object, const KeyValueChange& change, const void* context) override
    {
        if (m_context && context != m_context) {
            Object::observeValueForKeyPath(keyPath, object, change, context);
            return;
        }
        // Stored before the callback runs, so the callback already finds its own notice in the
        // list.
        notices.push_back({ keyPath, object, change, context });
        if (onNotice)
            onNotice(notices.back());
    }

    std::vector<Notice> notices;
    // The reference it gets points into notices and holds until that list grows or is cleared.
    std::function<void(const Notice&)> onNotice;

private:
    const void* m_context;
};

} // namespace qv::test
