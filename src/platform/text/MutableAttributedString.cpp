/*
 * Changes the characters and the attribute runs of a text together, so that the run lengths keep
 * adding up to the string's length. The methods that write m_string or m_runs directly check their
 * range first; the other edits go through these virtual methods, so an overriding subclass takes
 * part. Attribute edits walk the range run by run, let a callback alter a copy of the run's
 * dictionary and write it back only if the callback reports a change. Edits that may take several
 * steps run inside batch, which pairs beginEditing with endEditing.
 */
#include "platform/text/MutableAttributedString.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Paragraphs.h"

namespace qv {

void MutableAttributedString::replaceCharactersInRange(Range range, const QString& string)
{
    checkRange(range, m_string.size(), "replaceCharactersInRange");
    ValueDictionary attributes;
    // The attributes are read while the runs still describe the old text. In "abc" with only c
    // bold, an insert at 2 takes the attributes of b, while replacing {2, 1} takes those of c.
    if (range.length > 0)
        attributes = *m_runs.runAt(range.location).attributes;
    else if (range.location > 0)
        attributes = *m_runs.runAt(range.location - 1).attributes;
    else if (!m_string.isEmpty())
        attributes = *m_runs.runAt(0).attributes;
    replaceCharacters(range, string);
    m_runs.replace(range, { { string.size(), std::move(attributes) } });
}

void MutableAttributedString::replaceCharactersInRange(Range range, const QString& string, const ValueDictionary& attributes)
{
    checkRange(range, m_string.size(), "replaceCharactersInRange");
    replaceCharacters(range, string);
    m_runs.replace(range, { { string.size(), attributes } });
}

void MutableAttributedString::replaceCharactersWithRuns(Range range, const QString& string, std::vector<RunArray::Run> runs)
{
    checkRange(range, m_string.size(), "replaceCharactersInRange");
    // Both checks come before the first change, so a refused call leaves characters and runs in
    // step.
    checkRunsCover(runs, string.size());
    replaceCharacters(range, string);
    m_runs.replace(range, std::move(runs));
}

void MutableAttributedString::checkRunsCover(const std::vector<RunArray::Run>& runs, qint64 length)
{
    qint64 covered = 0;
    bool negative = false;
    for (const RunArray::Run& run : runs) {
        // The sum alone would accept runs of 5 and -2 for a string of 3, so a negative length is
        // noted separately.
        negative = negative || run.length < 0;
        covered += run.length;
    }
    if (negative || covered != length)
        raise(QString::fromLatin1(ExceptionName::InvalidArgument),
            QStringLiteral("replaceCharactersWithRuns: runs cover %1 characters of %2").arg(covered).arg(length));
}

void MutableAttributedString::replaceCharacters(Range range, const QString& string)
{
    // Appending grows a long string in place where it can; an insert at the end copies it into each
    // larger block (a read appends its text piece by piece).
    if (range.length == 0 && range.location == m_string.size())
        m_string.append(string);
    else if (range.length == 0)
        m_string.insert(range.location, string);
    else if (string.isEmpty())
        m_string.remove(range.location, range.length);
    else
        m_string.replace(range.location, range.length, string);
}

void MutableAttributedString::setAttributes(const ValueDictionary& attributes, Range range)
{
    checkRange(range, m_string.size(), "setAttributes");
    if (range.length <= 0)
        return;
    // Text appended with its neighbour's attributes already holds them: leave the runs alone.
    const RunArray::Found found = m_runs.runAt(range.location);
    // Only the run at the start of the range is looked at: with one run over 0 to 10, setting its
    // own attributes on {4, 3} returns here, since 10 is not before 7. A range that reaches into a
    // second run is written anyway.
    if (found.attributes && found.range.end() >= range.end() && *found.attributes == attributes)
        return;
    m_runs.replace(range, { { range.length, attributes } });
}

void MutableAttributedString::batch(const std::function<void()>& changes)
{
    beginEditing();
    try {
        changes();
    } catch (...) {
        // Without this a throwing change would leave a subclass's batch open. Edits made before
        // the throw stay in place.
        endEditing();
        throw;
    }
    endEditing();
}

void MutableAttributedString::replaceCharactersInRange(Range range, const AttributedString& string)
{
    checkRange(range, length(), "replaceCharactersInRange");
    // Read the runs first: `string` may be this text itself.
    std::vector<RunArray::Run> runs = string.runsInRange({ 0, string.length() });
    batch([&] {
        replaceCharactersInRange(range, string.string());
        // The runs are measured from the start of the inserted text, so they are laid out from
        // range.location: runs of 4 and 1 put in place of {3, 2} are set on {3, 4} and {7, 1}.
        qint64 position = range.location;
        for (const auto& run : runs) {
            setAttributes(run.attributes, { position, run.length });
            position += run.length;
        }
    });
}

void MutableAttributedString::changeAttributesOfRuns(Range range, const std::function<bool(ValueDictionary&)>& change)
{
    checkRange(range, length(), "changeAttributes");
    batch([&] {
        qint64 position = range.location;
        while (position < range.end()) {
            Range run;
            ValueDictionary attributes = attributesAtIndex(position, &run);
            // The run is cut to the range, and its end is worked out before setAttributes can
            // reshape the runs. With runs over 0 to 5 and 5 to 10, the range {2, 6} is handled as
            // {2, 3} and then {5, 3}.
            qint64 end = std::min(run.end(), range.end());
            if (change(attributes))
                setAttributes(attributes, { position, end - position });
            position = end;
        }
    });
}

void MutableAttributedString::addAttribute(const QString& name, const Value& value, Range range)
{
    if (value.isNull())
        raise(QString::fromLatin1(ExceptionName::InvalidArgument), QStringLiteral("addAttribute: nil value for %1").arg(name));
    changeAttributesOfRuns(range, [&](ValueDictionary& attributes) {
        auto it = attributes.constFind(name);
        // A value that compares equal but differs in kind or in the object it holds is still
        // stored.
        if (it != attributes.constEnd() && it->kind() == value.kind() && *it == value && it->toObject() == value.toObject())
            return false;
        attributes.insert(name, value);
        return true;
    });
}

void MutableAttributedString::addAttributes(const ValueDictionary& added, Range range)
{
    // All values are checked before the walk starts, so a null one is refused while the text is
    // still unchanged.
    for (auto it = added.begin(); it != added.end(); ++it) {
        if (it->isNull())
            raise(QString::fromLatin1(ExceptionName::InvalidArgument), QStringLiteral("addAttributes: nil value for %1").arg(it.key()));
    }
    changeAttributesOfRuns(range, [&](ValueDictionary& attributes) {
        for (auto it = added.begin(); it != added.end(); ++it)
            attributes.insert(it.key(), it.value());
        return true;
    });
}

void MutableAttributedString::removeAttribute(const QString& name, Range range)
{
    // Runs without the name report no change and are not written, so removing an absent attribute
    // leaves them as they are.
    changeAttributesOfRuns(range, [&](ValueDictionary& attributes) { return attributes.remove(name) > 0; });
}

void MutableAttributedString::insertAttributedString(const AttributedString& string, qint64 index)
{
    replaceCharactersInRange({ index, 0 }, string);
}

void MutableAttributedString::appendAttributedString(const AttributedString& string)
{
    replaceCharactersInRange({ length(), 0 }, string);
}

void MutableAttributedString::appendString(const QString& string, const ValueDictionary& attributes)
{
    // An empty string makes no edit at all, so an overriding subclass is not called for it.
    if (!string.isEmpty())
        replaceCharactersInRange({ length(), 0 }, string, attributes);
}

// The empty string goes to the virtual primitive, which here removes the characters and gives the
// runs a replacement of length zero.
void MutableAttributedString::deleteCharactersInRange(Range range) { replaceCharactersInRange(range, QString()); }

void MutableAttributedString::setAttributedString(const AttributedString& string)
{
    replaceCharactersInRange({ 0, length() }, string);
}

// The result is a plain AttributedString, also for a subclass that does not override this.
Ref<AttributedString> MutableAttributedString::copy() const { return make<AttributedString>(*this); }

} // namespace qv
