#pragma once

// Text with attributes: UTF-16 characters (`QString`) and, over every character, an attribute dictionary
// keyed by attribute name (AttributeNames.h).
//
// Runs: neighbouring characters with equal dictionaries form one run (equality of values is the values'
// `isEqual`: by value for colours, fonts, paragraph styles; by identity for objects that do not override
// it). The run at an index is found in O(log n) and edits cost O(log n + k) (RunArray.h).
//
// Two primitives read the text, `string` and `attributesAtIndex`; every other reading operation is built
// on them, so a subclass that keeps its text elsewhere (a text storage over another string) overrides the
// primitives (and `length`) only. Positions and lengths are UTF-16 code units. An index or range outside
// the text raises NSRangeException.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/RunArray.h"

#include <QString>

#include <functional>

namespace qv {

class MutableAttributedString;
class TextList;

namespace AttributedStringEnumeration {
inline constexpr quint64 Reverse = 1 << 1;
// Hand each stored run as it is instead of joining neighbours with equal values first.
inline constexpr quint64 LongestEffectiveRangeNotRequired = 1 << 20;
}

class AttributedString : public Object {
public:
    AttributedString() = default;
    explicit AttributedString(const QString& string, const ValueDictionary& attributes = {});
    // A copy of the characters and attributes of any attributed string (a storage included).
    AttributedString(const AttributedString& other);
    AttributedString& operator=(const AttributedString&) = delete;

    static Ref<AttributedString> create(const QString& string, const ValueDictionary& attributes = {})
    {
        return make<AttributedString>(string, attributes);
    }

    // Primitives.
    virtual QString string() const { return m_string; }
    virtual qint64 length() const { return m_string.size(); }
    // The attributes at `index` and, when asked, the range of the run holding it.
    virtual ValueDictionary attributesAtIndex(qint64 index, Range* effectiveRange = nullptr) const;

    // The attributes at `index` and the range of the run holding it, as the primitive answers them, for
    // look-ups that walk the text in order: each starts from where the last one through `cursor` ended
    // (RunArray::Cursor), and an edit between them is seen. A subclass that keeps its runs elsewhere is
    // asked through its primitive.
    ValueDictionary attributesAtIndex(qint64 index, Range* effectiveRange, RunArray::Cursor& cursor) const;

    // The attributes at `index` and the longest range around it, inside `rangeLimit`, over which they
    // are equal. The limit must lie inside the text and contain the index.
    ValueDictionary attributesAtIndex(qint64 index, Range* longestEffectiveRange, Range rangeLimit) const;
    // One attribute's value (null when absent) and the run range over which it holds.
    Value attribute(const QString& name, qint64 index, Range* effectiveRange = nullptr) const;
    // One attribute's value and the longest range around `index`, inside `rangeLimit`, over which the
    // value is equal (or absent throughout).
    Value attribute(const QString& name, qint64 index, Range* longestEffectiveRange, Range rangeLimit) const;

    using AttributesBlock = std::function<void(const ValueDictionary& attributes, Range range, bool& stop)>;
    using AttributeBlock = std::function<void(const Value& value, Range range, bool& stop)>;
    // Each stretch of equal attributes inside `range`, clipped to it, first to last (or last to first
    // with Reverse). The block may change attributes of the stretch it is given; in reverse it may also
    // change its characters.
    void enumerateAttributesInRange(Range range, quint64 options, const AttributesBlock& block) const;
    void enumerateAttribute(const QString& name, Range range, quint64 options, const AttributeBlock& block) const;

    using RunVisitor = std::function<void(Range range, const ValueDictionary& attributes)>;
    // Each stored run over `range`, clipped to it, first to last, without looking each one up; `visit`
    // must not change the text. A subclass that keeps its runs elsewhere overrides it with
    // attributesAtIndex.
    virtual void forEachRun(Range range, const RunVisitor& visit) const;

    Ref<AttributedString> attributedSubstringFromRange(Range range) const;
    bool isEqualToAttributedString(const AttributedString& other) const;

    // Paragraphs (Paragraphs.h): LF, CR, CRLF and U+2029 end a paragraph.
    Range paragraphRangeForRange(Range range) const;
    void getParagraphStart(qint64* start, qint64* end, qint64* contentsEnd, Range range) const;

    // Lists: the run of paragraphs around `index` whose paragraph styles carry `list` (by identity),
    // (NotFound, 0) when the paragraph at `index` is not in the list; and the number of that paragraph in
    // the list (the list's starting number for its first item; deeper nested paragraphs are not counted),
    // 0 when it is not in the list.
    Range rangeOfTextList(const TextList& list, qint64 index) const;
    qint64 itemNumberInTextList(const TextList& list, qint64 index) const;

    virtual Ref<AttributedString> copy() const;
    Ref<MutableAttributedString> mutableCopy() const;

    // The runs over a range, clipped to it.
    std::vector<RunArray::Run> runsInRange(Range range) const;
    // The number of stored runs (for tests and benchmarks of this class's own storage).
    qint64 storedRunCount() const { return m_runs.runCount(); }
    bool storedRunsAreConsistent() const { return m_runs.isConsistent(); }

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("AttributedString"); }
    // "text{attributes}" per run, for logs and test failures.
    QString description() const override;

protected:
    QString m_string;
    RunArray m_runs;

private:
    bool listContains(const TextList& list, qint64 paragraphStart, qint64* depth = nullptr) const;
};

} // namespace qv
