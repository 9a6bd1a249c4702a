#pragma once

// An attributed string that changes.
//
// Two primitives change it, `replaceCharactersInRange` and `setAttributes`; every other change (add or
// remove attributes, insert, delete, replace with attributed text) is built on them, so a subclass that
// overrides the two (a text storage) sees every change. A third, `replaceCharactersInRange` with the new
// characters' attributes, does what the two would do in one edit (appending uses it); a subclass that
// keeps its characters elsewhere overrides it too. New characters from
// `replaceCharactersInRange` take the attributes of the first replaced character; when nothing is
// replaced, those of the character before, else of the character after, else none.

#include "platform/text/AttributedString.h"

namespace qv {

class MutableAttributedString : public AttributedString {
public:
    MutableAttributedString() = default;
    explicit MutableAttributedString(const QString& string, const ValueDictionary& attributes = {})
        : AttributedString(string, attributes) { }
    MutableAttributedString(const AttributedString& other)
        : AttributedString(other) { }

    static Ref<MutableAttributedString> create(const QString& string = {}, const ValueDictionary& attributes = {})
    {
        return make<MutableAttributedString>(string, attributes);
    }

    // Primitives.
    virtual void replaceCharactersInRange(Range range, const QString& string);
    virtual void setAttributes(const ValueDictionary& attributes, Range range);
    virtual void replaceCharactersInRange(Range range, const QString& string, const ValueDictionary& attributes);
    // Replaces the characters of `range` by `string`, whose attributes are `runs` (their lengths add up to
    // the string's, else NSInvalidArgumentException), in one change: a reader puts a whole text in this
    // way instead of setting its attributes run by run. A subclass that keeps its characters elsewhere
    // overrides it too.
    virtual void replaceCharactersWithRuns(Range range, const QString& string, std::vector<RunArray::Run> runs);

    // Built on the primitives. A null value is refused (NSInvalidArgumentException): use removeAttribute.
    void replaceCharactersInRange(Range range, const AttributedString& string);
    void addAttribute(const QString& name, const Value& value, Range range);
    void addAttributes(const ValueDictionary& attributes, Range range);
    void removeAttribute(const QString& name, Range range);
    void insertAttributedString(const AttributedString& string, qint64 index);
    void appendAttributedString(const AttributedString& string);
    // The same as appending AttributedString(string, attributes), without building that string's runs.
    void appendString(const QString& string, const ValueDictionary& attributes);
    void deleteCharactersInRange(Range range);
    void setAttributedString(const AttributedString& string);

    // Groups changes; here a no-op, a text storage processes its changes at the outermost end.
    virtual void beginEditing() { }
    virtual void endEditing() { }

    Ref<AttributedString> copy() const override;
    QString className() const override { return QStringLiteral("MutableAttributedString"); }

protected:
    // Raises NSInvalidArgumentException unless `runs` are all of non-negative length and add up to `length`.
    static void checkRunsCover(const std::vector<RunArray::Run>& runs, qint64 length);
    // Runs `changes` between beginEditing and endEditing, closing the batch also when they throw.
    void batch(const std::function<void()>& changes);

private:
    void replaceCharacters(Range range, const QString& string);
    void changeAttributesOfRuns(Range range, const std::function<bool(ValueDictionary&)>& change);
};

} // namespace qv
