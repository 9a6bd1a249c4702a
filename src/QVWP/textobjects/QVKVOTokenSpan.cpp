/*
 * Keeps three things in step: the bound list in the model, the observed copy in m_propertyValues
 * and the linked titles in the text. From model to text, a change refreshes the copy, and
 * updateRange later replaces the run with freshly built text. From text to model,
 * didChangeTextInRange and endEditingInRange run validateEditingInRange, which matches titles to
 * objects, sets links and writes a changed list back. Two counters stop the echoes: m_internalEdit
 * marks the span's own text edits, and the inherited internalUpdate marks its own model writes.
 */
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"

static const qv::ClassRegistration<QVKVOTokenSpan> QVKVOTokenSpanRegistration(QStringLiteral("QVKVOTokenSpan"));

namespace {

// Differs by address from the base class's context, which tells a changed title of a linked object
// from a change of the bound list.
const char QVKVOTokenSpanObservationContext[] = "QVKVOTokenSpanObservationContext";

// A link given as a string names a web address.
QUrl linkURL(const qv::Value& link)
{
    return link.kind() == qv::Value::Kind::String ? QUrl(link.toString()) : link.toUrl();
}

// Compares identity and order, not content: the same two objects in swapped order count as a
// different list.
bool sameObjects(const QList<qv::Ref<qv::Object>>& a, const QList<qv::Ref<qv::Object>>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].ptr() != b[i].ptr())
            return false;
    }
    return true;
}

// Runs `body` with the counter raised.
template<typename F>
void raised(qint64& counter, F&& body)
{
    // A counter rather than a flag, because calls nest: didChangeTextInRange raises it to 1,
    // ensureToken to 2, and only the return to 0 lets edits count as the user's again. The
    // destructor of Lower lowers it even if the body throws.
    ++counter;
    struct Lower {
        qint64& counter;
        ~Lower() { --counter; }
    } lower { counter };
    std::forward<F>(body)();
}

} // namespace

QVKVOTokenSpan::QVKVOTokenSpan() = default;

QVKVOTokenSpan::~QVKVOTokenSpan()
{
    // The title observations must end here, since the base destructor ends only the observation of
    // the bound value.
    try {
        setPropertyValues({});
    } catch (const qv::Exception& exception) {
        qWarning("WARNING: a token span could not stop observing: %s", exception.what());
    }
}

// An object that raises an exception for the key yields a null value, so one unsuitable object
// does not stop the whole list from being read.
qv::Value QVKVOTokenSpan::valueOf(qv::Object& object, const QString& key) const
{
    try {
        return object.valueForKey(key);
    } catch (const qv::Exception&) {
        return {};
    }
}

QList<qv::Ref<qv::Object>> QVKVOTokenSpan::boundObjects() const
{
    QList<qv::Ref<qv::Object>> objects;
    if (!objectValue() || keyPath().isEmpty())
        return objects;
    const qv::Value value = objectValue()->valueForKeyPath(keyPath());
    if (value.kind() == qv::Value::Kind::Array) {
        // Elements that are not objects are dropped; the others keep their order.
        for (const qv::Value& element : value.toArray()) {
            if (qv::RefPtr<qv::Object> object = element.toObject())
                objects.append(object.releaseNonNull());
        }
    } else if (qv::RefPtr<qv::Object> object = value.toObject()) {
        objects.append(object.releaseNonNull());
    }
    return objects;
}

void QVKVOTokenSpan::setObjectValue(const qv::RefPtr<qv::Object>& object)
{
    // The base call comes first, because boundObjects reads from the object it stores.
    QVKVOTextSpan::setObjectValue(object);
    setPropertyValues(boundObjects());
}

void QVKVOTokenSpan::valueForKeyPathDidChange()
{
    setPropertyValues(boundObjects());
}

void QVKVOTokenSpan::setPropertyValues(const QList<qv::Ref<qv::Object>>& values)
{
    // The key used here must be the one the observers were added with, so change valueTitleKey
    // only while the list is empty. An object in both lists is removed and added again, and one
    // listed twice is observed twice and removed twice.
    for (const qv::Ref<qv::Object>& old : m_propertyValues)
        old->removeObserver(*this, m_valueTitleKey, QVKVOTokenSpanObservationContext);
    m_propertyValues = values;
    for (const qv::Ref<qv::Object>& value : m_propertyValues)
        value->addObserver(*this, m_valueTitleKey, qv::KeyValueObservingOption::UncheckedKeys, QVKVOTokenSpanObservationContext);
}

qv::Ref<qv::AttributedString> QVKVOTokenSpan::attributedStringWithAttributes(const qv::ValueDictionary& attributes)
{
    // Reads the model afresh, so the text follows the bound list even where the copy is behind.
    setPropertyValues(boundObjects());
    qv::ValueDictionary base = attributes;
    // The base attributes may come from a linked first character; without this the separators
    // would carry its link too. Objects titled "Ann" and "Bob" give "Ann, Bob" with only the names
    // linked.
    base.remove(qv::LinkAttributeName);
    auto text = qv::MutableAttributedString::create();
    for (qsizetype i = 0; i < m_propertyValues.size(); ++i) {
        qv::Object& object = *m_propertyValues[i];
        const qv::Value title = valueOf(object, m_valueTitleKey);
        const qv::Value target = valueOf(object, m_valueURLKey);
        if (title.isNull() || target.isNull())
            continue;
        qv::ValueDictionary linked = base;
        linked.insert(qv::LinkAttributeName, target);
        text->appendString(title.toString(), linked);
        if (i + 1 < m_propertyValues.size())
            text->appendString(QStringLiteral(", "), base);
    }
    if (isBlock())
        text->appendString(QStringLiteral("\n"), base);
    return text;
}

// Brings the link over one token in line with href: sets it, or removes it when there is no
// target. Only attributes change, so positions found by the caller stay valid.
void QVKVOTokenSpan::ensureToken(const QString& token, qv::Range tokenRange, const std::optional<QUrl>& href, QVTextViewInterface& textView)
{
    qv::TextStorage* storage = textView.textStorage();
    if (!storage || tokenRange.length <= 0 || tokenRange.end() > storage->length())
        return;
    if (href) {
        qv::Range run;
        const qv::Value link = storage->attribute(qv::LinkAttributeName, tokenRange.location, &run);
        // Nothing is edited if the link already fits. Target and length must both match: a run of
        // 2 at the start of the three-letter "Ann" covers only part of the token, so the link is
        // set again.
        if (!link.isNull() && run.length == token.size() && linkURL(link) == *href)
            return;
        raised(m_internalEdit, [&] {
            if (textView.shouldChangeTextInRange(tokenRange, std::nullopt)) {
                storage->addAttribute(qv::LinkAttributeName, qv::Value(*href), tokenRange);
                textView.didChangeText();
            }
        });
        return;
    }
    raised(m_internalEdit, [&] {
        if (textView.shouldChangeTextInRange(tokenRange, std::nullopt)) {
            storage->removeAttribute(qv::LinkAttributeName, tokenRange);
            textView.didChangeText();
        }
    });
}

// Rebuilds the object list from the text, so a title deleted from the text also drops its object
// from the model. Pieces between commas are trimmed and located in the storage from left to right.
// For "Ann, Bob" in range {10, 8}, "Ann" is found at {10, 3}, the search goes on from 13, and "
// Bob" gives the token {15, 3}, which ends at 18, just within the range.
void QVKVOTokenSpan::validateEditingInRange(qv::Range range, QVTextViewInterface& textView, bool shouldCreate)
{
    qv::TextStorage* storage = textView.textStorage();
    if (!storage || range.location < 0 || range.end() > storage->length())
        return;
    const QString characters = storage->string().mid(range.location, range.length);
    QList<qv::Ref<qv::Object>> result;
    qint64 searchFrom = range.location;
    for (const QString& piece : characters.split(QLatin1Char(','))) {
        const QString title = piece.trimmed();
        if (title.isEmpty())
            continue;
        const qint64 found = storage->string().indexOf(title, searchFrom);
        // The search runs through the whole storage, so a hit that reaches past this span's range
        // is rejected.
        if (found < 0 || found + title.size() > range.end())
            continue;
        const qv::Range tokenRange { found, title.size() };
        searchFrom = tokenRange.end();

        qv::RefPtr<qv::Object> match;
        // The comparison is exact, including case, and the first object with the title wins.
        for (const qv::Ref<qv::Object>& candidate : boundObjects()) {
            if (valueOf(*candidate, m_valueTitleKey).toString() == title) {
                match = candidate;
                break;
            }
        }
        // The delegate may return no object; the title then stays in the text without a link.
        if (!match && shouldCreate) {
            if (QVTextSpanDelegate* spanDelegate = delegate())
                match = spanDelegate->textSpanObjectForTitle(*this, allowMultipleLines() ? title : QVWPAdditions::stringByDeletingNewlines(title));
        }
        std::optional<QUrl> target;
        // An object enters the list once: in "Ann, Ann" the second token matches the same object
        // and gets no target, so ensureToken takes its link off. A title equal to the pending
        // completion is likewise left unlinked and out of the list.
        const bool repeated = match && std::any_of(result.begin(), result.end(), [&](const qv::Ref<qv::Object>& o) { return o.ptr() == match.get(); });
        if (match && !repeated && title != m_pendingCompletion) {
            target = linkURL(valueOf(*match, m_valueURLKey));
            result.append(match.releaseNonNull());
        }
        ensureToken(title, tokenRange, target, textView);
    }
    // The model is written only if objects or their order changed. The write runs inside
    // internally, as its echo would otherwise set needsUpdate and request a rebuild of text the
    // user is still typing.
    if (!sameObjects(result, m_propertyValues)) {
        internally([&] {
            setPropertyValues(result);
            qv::ValueArray values;
            for (const qv::Ref<qv::Object>& object : result)
                values.append(qv::Value(object));
            objectValue()->setValueForKeyPath(qv::Value(values), keyPath());
        });
    }
    m_shouldCreateObjectsWhenValidating = false;
}

void QVKVOTokenSpan::validateEditingInRange(qv::Range range, QVTextViewInterface& textView)
{
    validateEditingInRange(range, textView, true);
}

bool QVKVOTokenSpan::insertNewlineInRange(qv::Range range, QVTextViewInterface& textView)
{
    validateEditingInRange(range, textView, true);
    return true;
}

bool QVKVOTokenSpan::shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range range,
    QVTextViewInterface& textView)
{
    // The span's own edits, from ensureToken and updateRange, pass without being taken for typing.
    if (m_internalEdit != 0)
        return true;
    const bool allowed = QVKVOTextSpan::shouldChangeTextInRange(affected, replacement, range, textView);
    // A comma typed on its own completes a title. Objects cannot be created yet, as the text has
    // not changed, so the flag carries the decision to didChangeTextInRange. Pasting "a,b" does
    // not match here.
    if (allowed && !m_isAutocompleting && replacement == QStringLiteral(",")) {
        m_shouldCreateObjectsWhenValidating = true;
        return true;
    }
    if (!replacement || replacement->contains(QLatin1Char('\n')) || replacement->contains(QLatin1Char('\r')))
        m_shouldCreateObjectsWhenValidating = true;
    return allowed;
}

void QVKVOTokenSpan::didChangeTextInRange(qv::Range range, QVTextViewInterface& textView)
{
    if (m_isAutocompleting || m_internalEdit != 0)
        return;
    // Raised around the whole validation, so a change notice caused by a link edit returns at the
    // test above instead of validating again.
    raised(m_internalEdit, [&] { validateEditingInRange(range, textView, m_shouldCreateObjectsWhenValidating); });
}

void QVKVOTokenSpan::endEditingInRange(qv::Range range, QVTextViewInterface& textView)
{
    m_isAutocompleting = false;
    validateEditingInRange(range, textView, true);
    // Forces the rebuild, because validation's own model write does not set needsUpdate. It must
    // follow validation: updateRange builds the text from the model and would discard titles not
    // yet turned into objects.
    setNeedsUpdate(true);
    updateRange(range, textView);
    // The rebuilt run may differ in length from the one given.
    qv::Range rebuilt = range;
    // "Ann,Bob" has 7 characters and is rebuilt as "Ann, Bob" with 8, so the run is looked up
    // again by its span attribute. If another span or none is found at the start, the given range
    // is kept.
    if (qv::TextStorage* storage = textView.textStorage()) {
        qv::Range run;
        const qv::Value span = range.location < storage->length()
            ? storage->attribute(QVTextSpanAttributeName, range.location, &run)
            : qv::Value();
        if (span.objectPointer() == this)
            rebuilt = run;
    }
    QVKVOTextSpan::endEditingInRange(rebuilt, textView);
}

void QVKVOTokenSpan::updateRange(qv::Range range, QVTextViewInterface& textView)
{
    if (!needsUpdate() || internalUpdate() != 0)
        return;
    qv::TextStorage* storage = textView.textStorage();
    if (!storage || range.location < 0 || range.end() > storage->length())
        return;
    // The first character's attributes style the whole new run; an empty range has none to pass
    // on.
    const qv::ValueDictionary base = range.length > 0 ? storage->attributesAtIndex(range.location) : qv::ValueDictionary {};
    qv::Ref<qv::AttributedString> text = attributedStringWithAttributes(base);
    // Equal text and attributes leave the storage alone, which avoids a needless edit.
    if (storage->attributedSubstringFromRange(range)->isEqualToAttributedString(*text))
        return;
    raised(m_internalEdit, [&] {
        if (textView.shouldChangeTextInRange(range, text->string())) {
            storage->replaceCharactersInRange(range, *text);
            textView.didChangeText();
        }
    });
}

qv::Range QVKVOTokenSpan::willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView)
{
    const qv::Range base = QVKVOTextSpan::willChangeSelectionToRange(proposed, range, textView);
    qv::Range result = base;
    qv::TextStorage* storage = textView.textStorage();
    if (!storage)
        return result;
    const qint64 length = storage->length();
    auto unite = [](qv::Range a, qv::Range b) {
        const qint64 start = std::min(a.location, b.location);
        return qv::Range { start, std::max(a.end(), b.end()) - start };
    };
    // A caret at 12 in a link run {10, 5} becomes {10, 5}, while a caret at 10 stays, since it
    // stands before the token.
    if (result.location < length) {
        qv::Range run;
        const qv::Value link = storage->attribute(qv::LinkAttributeName, result.location, &run, qv::Range { 0, length });
        if (!link.isNull() && result.location > run.location)
            result = unite(result, run);
    }
    // Tests the length before growth, so a caret that has just selected one token does not spread
    // to another starting right behind it. A selection {8, 4} ending inside the run {10, 5} grows
    // to {8, 7}.
    if (base.length > 0 && result.end() < length) {
        qv::Range run;
        const qv::Value link = storage->attribute(qv::LinkAttributeName, result.end(), &run, qv::Range { 0, length });
        if (!link.isNull() && run.end() > result.end())
            result = unite(result, run);
    }
    return result;
}

// No class or no delegate gives nullopt, whereas an empty array means that no unlinked candidate
// was found.
std::optional<qv::ValueArray> QVKVOTokenSpan::completionsForPrefix(const QString& prefix)
{
    if (m_propertyClass.isNull())
        return std::nullopt;
    QVTextSpanDelegate* spanDelegate = delegate();
    if (!spanDelegate)
        return std::nullopt;
    qv::ValueArray completions;
    for (const qv::Value& candidate : spanDelegate->textSpanObjectsOfType(*this, m_propertyClass, prefix)) {
        qv::Object* object = candidate.objectPointer();
        const bool linked = std::any_of(m_propertyValues.begin(), m_propertyValues.end(), [&](const qv::Ref<qv::Object>& o) { return o.ptr() == object; });
        if (!linked)
            completions.append(candidate);
    }
    return completions;
}

void QVKVOTokenSpan::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    if (context != QVKVOTokenSpanObservationContext)
        QVKVOTextSpan::observeValueForKeyPath(keyPath, object, change, context);
    noteValueChanged();
}
