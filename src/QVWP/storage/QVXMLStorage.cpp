/*
 * Sends the three character-replacing primitives through one private routine, which checks the
 * edit, logs it, tells the delegate, adjusts the word count around the change and then reports
 * through `edited`. Attribute changes take a shorter path: check, change the contents, report. The
 * checks come before the log, the delegate and the change, so an edit they refuse by throwing
 * leaves text and count as they were. Two groups of fields carry state between calls: the deferral
 * fields replace counting per edit by one count at the next read, and the fixed-text flags pass
 * from the replacement through `edited` to the two fix-ups.
 */
#include "QVWP/storage/QVXMLStorage.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "platform/text/Paragraphs.h"

#include <QDebug>
#include <QStringList>

#include <utility>

namespace {

// Renders attributes for the log as "{key = value; key = value}", in the dictionary's own
// iteration order; an empty dictionary gives "{}".
QString describe(const qv::ValueDictionary& attributes)
{
    QStringList pairs;
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        pairs.append(it.key() + QStringLiteral(" = ") + it.value().debugString());
    return u'{' + pairs.join(QStringLiteral("; ")) + u'}';
}

} // namespace

QVXMLStorage::QVXMLStorage()
    : m_contents(qv::MutableAttributedString::create()) { }

QVXMLStorage::QVXMLStorage(const std::optional<QString>& string, const std::optional<qv::ValueDictionary>& attributes)
    : m_contents(string && attributes ? qv::MutableAttributedString::create(*string, *attributes) : qv::MutableAttributedString::create())
{
}

QVXMLStorage::QVXMLStorage(const qv::AttributedString* string)
    : m_contents(string ? string->mutableCopy() : qv::MutableAttributedString::create())
{
}

QVXMLStorage::~QVXMLStorage() = default;

QString QVXMLStorage::string() const { return m_contents->string(); }

qint64 QVXMLStorage::length() const { return m_contents->length(); }

qv::ValueDictionary QVXMLStorage::attributesAtIndex(qint64 index, qv::Range* effectiveRange) const
{
    return m_contents->attributesAtIndex(index, effectiveRange);
}

void QVXMLStorage::forEachRun(qv::Range range, const RunVisitor& visit) const { m_contents->forEachRun(range, visit); }

// The cast gives null when there is no delegate and also when the delegate is a plain
// `qv::TextStorageDelegate`, so callers test the result before each notice.
QVXMLStorageDelegate* QVXMLStorage::xmlDelegate() const { return dynamic_cast<QVXMLStorageDelegate*>(delegate()); }

void QVXMLStorage::replaceCharactersInRange(qv::Range range, const QString& string)
{
    // With neither attributes nor runs, the contents string settles which attributes the new
    // characters take, and the edit is reported as one of characters only.
    replaceCharacters(range, string, nullptr, nullptr);
}

void QVXMLStorage::replaceCharactersInRange(qv::Range range, const QString& string, const qv::ValueDictionary& attributes)
{
    replaceCharacters(range, string, &attributes, nullptr);
}

void QVXMLStorage::replaceCharactersWithRuns(qv::Range range, const QString& string, std::vector<qv::RunArray::Run> runs)
{
    // `runs` is this call's own parameter, so its address can be handed on and its content moved
    // out later.
    replaceCharacters(range, string, nullptr, &runs);
}

void QVXMLStorage::replaceAllWithFixedRuns(const QString& string, std::vector<qv::RunArray::Run> runs)
{
    m_nextEditFixed = true;
    try {
        replaceCharactersWithRuns({ 0, length() }, string, std::move(runs));
    } catch (...) {
        // An edit refused before it reaches `edited` has not used up the flag. Left set, it would
        // mark a later, unrelated replacement of the whole text as fixed.
        m_nextEditFixed = false;
        throw;
    }
    m_nextEditFixed = false;
}

void QVXMLStorage::replaceCharacters(qv::Range range, const QString& string, const qv::ValueDictionary* attributes, std::vector<qv::RunArray::Run>* runs)
{
    const quint64 mask = qv::TextStorageEditActions::EditedCharacters | (attributes || runs ? qv::TextStorageEditActions::EditedAttributes : 0);
    qv::checkRange(range, length(), "replaceCharactersInRange");
    if (runs)
        checkRunsCover(*runs, string.size());
    checkEditAllowed(mask);
    if (m_log) {
        qInfo().noquote() << QStringLiteral("replaceCharactersInRange:<%1, %2> withString:\"%3\"").arg(range.location).arg(range.length).arg(string);
        if (attributes)
            qInfo().noquote() << QStringLiteral("setAttributes:%1 range:<%2, %3>").arg(describe(*attributes)).arg(range.location).arg(string.size());
        // Runs lie end to end from the start of the range, so runs of 3 and 2 characters placed at
        // 10 are logged as <10, 3> and <13, 2>.
        qint64 position = range.location;
        for (const qv::RunArray::Run& run : runs ? *runs : std::vector<qv::RunArray::Run>()) {
            qInfo().noquote() << QStringLiteral("setAttributes:%1 range:<%2, %3>").arg(describe(run.attributes)).arg(position).arg(run.length);
            position += run.length;
        }
    }
    // The delegate is told while the old text is still in place, so it can still read the
    // characters about to go.
    if (auto* delegate = xmlDelegate())
        delegate->textStorageWillReplaceCharactersInRange(*this, range, string);

    // Both counts look only at the stretch of words the edit can split or join; each set of boundaries is
    // dropped before the text changes, so the text's characters are never copied.
    const bool counting = m_wordCountDeferrals == 0 && !m_wordCountPending;
    // Counting is skipped inside a deferral and while a count is pending, because the first read
    // after the deferral counts the whole text anyway. The old words must be counted before the
    // change, when `range` still refers to the old text.
    const QVWPAdditions::WordCountEdit counted = counting ? QVWPAdditions::wordsBeforeEdit(m_contents->string(), range) : QVWPAdditions::WordCountEdit();
    if (runs)
        m_contents->replaceCharactersWithRuns(range, string, std::move(*runs));
    else if (attributes)
        m_contents->replaceCharactersInRange(range, string, *attributes);
    else
        m_contents->replaceCharactersInRange(range, string);
    // Deleting the blank of "one two" gives a delta of -1; two words are counted before the change
    // and one after it, so the running count falls by 1.
    const qint64 delta = string.size() - range.length;
    if (counting)
        m_wordCount += QVWPAdditions::wordsAfterEdit(m_contents->string(), counted, delta) - counted.wordsBefore;
    edited(mask, range, delta);
}

// Deferrals nest. Only the outermost one counts the text here, and that number is later subtracted
// to leave the base.
void QVXMLStorage::beginDeferringWordCount()
{
    // A count still pending already follows the whole text: it needs no starting count.
    if (m_wordCountDeferrals++ == 0 && !m_wordCountPending)
        m_wordsWhenDeferred = QVWPAdditions::wordsInRange(*m_contents, { 0, m_contents->length() });
}

void QVXMLStorage::endDeferringWordCount()
{
    // An end without a beginning is ignored, and an inner end only lowers the depth. The depth
    // must be lowered before the pending test, or a deferral begun while a count was pending would
    // never close.
    if (m_wordCountDeferrals == 0 || --m_wordCountDeferrals > 0 || m_wordCountPending)
        return;
    // The base keeps whatever the running count held beyond the text's own words. With a count of
    // 10 over a text of 8 words the base is 2, and if the text has 20 words when read, the count
    // becomes 22.
    m_wordCountBase = m_wordCount - m_wordsWhenDeferred;
    m_wordCountPending = true;
}

// Settles a pending count by counting the whole text once and storing the result, after which
// reads are cheap and edits outside a deferral are counted one by one again. Inside a deferral
// with nothing pending it returns the stored count, without that deferral's edits.
qint64 QVXMLStorage::wordCount() const
{
    if (m_wordCountPending) {
        const qint64 words = QVWPAdditions::wordsInRange(*m_contents, { 0, m_contents->length() });
        m_wordCount = m_wordCountBase + words;
        m_wordCountPending = false;
        // Read inside a deferral that began while pending: this is the count that deferral starts from.
        if (m_wordCountDeferrals > 0)
            m_wordsWhenDeferred = words;
    }
    return m_wordCount;
}

void QVXMLStorage::setAttributes(const qv::ValueDictionary& attributes, qv::Range range)
{
    qv::checkRange(range, length(), "setAttributes");
    // No characters change here, so the word count needs no adjustment.
    checkEditAllowed(qv::TextStorageEditActions::EditedAttributes);
    if (m_log)
        qInfo().noquote() << QStringLiteral("setAttributes:%1 range:<%2, %3>").arg(describe(attributes)).arg(range.location).arg(range.length);
    m_contents->setAttributes(attributes, range);
    edited(qv::TextStorageEditActions::EditedAttributes, range, 0);
}

void QVXMLStorage::addAttribute(const QString& name, const qv::Value& value, qv::Range range)
{
    qv::checkRange(range, length(), "addAttribute");
    checkEditAllowed(qv::TextStorageEditActions::EditedAttributes);
    m_contents->addAttribute(name, value, range);
    edited(qv::TextStorageEditActions::EditedAttributes, range, 0);
}

// The text has already changed when this runs, so `length() - changeInLength` is the old length.
// Replacing all 10 characters by 25 gives 25 - 15 = 10, which matches the range and keeps the
// fixed mark. The exchange clears the one-shot flag whatever the outcome.
void QVXMLStorage::edited(quint64 editedMask, qv::Range range, qint64 changeInLength)
{
    // Any other edit, before or after the fixed one, leaves the text to the fix-ups again.
    m_fixedThroughout = std::exchange(m_nextEditFixed, false) && (editedMask & qv::TextStorageEditActions::EditedCharacters)
        && range.location == 0 && range.length == length() - changeInLength;
    if (auto* delegate = xmlDelegate())
        delegate->edited(*this, editedMask, range, changeInLength);
    qv::TextStorage::edited(editedMask, range, changeInLength);
}

void QVXMLStorage::fixParagraphStyleAttributeInRange(qv::Range range)
{
    // Skipping the walk does not skip the bounds check.
    if (m_fixedThroughout)
        qv::checkRange(range, length(), "fixParagraphStyleAttributeInRange");
    else
        qv::TextStorage::fixParagraphStyleAttributeInRange(range);
}

void QVXMLStorage::fixAttachmentAttributeInRange(qv::Range range)
{
    if (m_fixedThroughout)
        qv::checkRange(range, length(), "fixAttachmentAttributeInRange");
    else
        qv::TextStorage::fixAttachmentAttributeInRange(range);
}

void QVXMLStorage::processEditing()
{
    // The fixed text is known fixed for this processing only.
    struct Forget {
        // Holding a reference lets the destructor clear the flag even when processing throws, so
        // later calls of the fix-ups walk the text again.
        bool& fixed;
        ~Forget() { fixed = false; }
    } forget { m_fixedThroughout };
    qv::TextStorage::processEditing();
}
