#pragma once

// A tab stop: a type, a location in points from the paragraph's leading edge, and options (for example
// the column terminators of a decimal tab). Tab stops are values: equal type, location and options.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace qv {

class TextTab : public Object {
public:
    enum Type : qint64 { Left = 0,
        Right = 1,
        Center = 2,
        Decimal = 3 };

    TextTab(Type type, double location, ValueDictionary options = {});
    static Ref<TextTab> create(Type type, double location, ValueDictionary options = {})
    {
        return make<TextTab>(type, location, std::move(options));
    }

    Type tabStopType() const { return m_type; }
    double location() const { return m_location; }
    const ValueDictionary& options() const { return m_options; }

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("TextTab"); }
    QString description() const override;

private:
    Type m_type;
    double m_location;
    ValueDictionary m_options;
};

using TextTabList = QList<Ref<TextTab>>;

// Element-wise equality of two tab-stop lists.
bool tabStopsEqual(const TextTabList& a, const TextTabList& b);

} // namespace qv
