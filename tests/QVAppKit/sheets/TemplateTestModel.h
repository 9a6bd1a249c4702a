#pragma once

// A small observable project item for the template and script tests: a title, a word, a kind (which
// names one of its keys), a list of points and a recorder of the script calls it receives.

#include "QVAppKit/editors/sheets/QVPathContext.h"
#include "QVAppKit/editors/sheets/QVWebScriptObject.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

namespace sheettest {

class SheetItem : public qv::Object, public QVWebScriptObject {
public:
    struct Key {
        static inline const QString title = QStringLiteral("title");
        static inline const QString word = QStringLiteral("word");
        static inline const QString kind = QStringLiteral("kind");
        static inline const QString points = QStringLiteral("points");
        static inline const QString partner = QStringLiteral("partner");
    };

    QString className() const override { return QStringLiteral("SheetItem"); }

    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        ++titleWrites;
        changeValueForKey(Key::title, [&] { m_title = title; });
    }
    QString word() const { return m_word; }
    void setWord(const QString& word)
    {
        changeValueForKey(Key::word, [&] { m_word = word; });
    }
    QString kind() const { return m_kind; }
    void setKind(const QString& kind)
    {
        changeValueForKey(Key::kind, [&] { m_kind = kind; });
    }
    qv::ValueArray points() const { return m_points; }
    void setPoints(const qv::ValueArray& points)
    {
        changeValueForKey(Key::points, [&] { m_points = points; });
    }
    SheetItem* partner() const { return m_partner.get(); }
    void setPartner(qv::RefPtr<SheetItem> partner)
    {
        changeValueForKey(Key::partner, [&] { m_partner = std::move(partner); });
    }

    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<SheetItem>(qv::Object::keyTable())
                                              .property(Key::title, &SheetItem::title, &SheetItem::setTitle)
                                              .property(Key::word, &SheetItem::word, &SheetItem::setWord)
                                              .property(Key::kind, &SheetItem::kind, &SheetItem::setKind)
                                              .property(Key::points, &SheetItem::points, &SheetItem::setPoints)
                                              .property(Key::partner, &SheetItem::partner, &SheetItem::setPartner)
                                              .build();
        return table;
    }

    // Script calls: each is recorded; "echo" answers its arguments.
    qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) override
    {
        calls.append(name);
        lastArguments = arguments;
        return name == QLatin1String("echo") ? qv::Value(arguments) : qv::Value();
    }

    int titleWrites { 0 };
    QStringList calls;
    qv::ValueArray lastArguments;

private:
    QString m_title;
    QString m_word;
    QString m_kind;
    qv::ValueArray m_points;
    qv::RefPtr<SheetItem> m_partner;
};

// The sheet-elements namespace declaration, for a sheet's outermost template element.
inline const QString QVNS = QStringLiteral(" xmlns:qv=\"http://www.quorvel.com/elements/1.0\"");

// A context whose "$id" is the item, as a sheet controller makes it.
inline QVPathContext contextFor(SheetItem& item)
{
    return { { { QStringLiteral("id"), qv::Value(qv::RefPtr<SheetItem>(&item)) } }, {}, qv::Value(qv::ValueDictionary {}) };
}

} // namespace sheettest
