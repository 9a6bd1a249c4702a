/*
 * Each list is read out as plain strings, changed and written back whole into one dictionary.
 * Setting that dictionary first fills in missing lists, then builds the sorted key table and
 * selects its first row; the current-list accessors reach their list through the key of the
 * selected row. Learning passes a heading or a cue through a parser and moves the parts found to
 * the front of their lists. The known times steer the heading parser, so what was learned affects
 * later parses.
 */
#include "QVWP/controllers/QVCompletionController.h"

#include "QVWP/styles/QVStyleStrings.h"

#include <algorithm>
#include <iterator>

namespace {

const QString StringValueKey = QStringLiteral("stringValue");

// Display order of the six lists. displayNameForKey() pairs its names with this array by index, so
// the two arrays must keep the same order and length.
const char* const OrderedKeys[] = { "sceneIntros", "locations", "times", "characters", "extensions", "transitions" };

qsizetype keyPosition(const QString& key)
{
    for (qsizetype i = 0; i < qsizetype(std::size(OrderedKeys)); ++i) {
        if (key == QLatin1String(OrderedKeys[i]))
            return i;
    }
    return -1;
}

// Lower-cases the whole key before raising the first letter of each word, so inner capitals are
// lost: "stageNOTES" gives "Stagenotes". Only white space starts a word; "x-ray" gives "X-ray".
QString capitalized(const QString& key)
{
    QString result = key.toLower();
    bool start = true;
    for (QChar& c : result) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return result;
}

} // namespace

void QVMoveCompletionToFront(QStringList& list, const QString& word)
{
    list.removeAll(word);
    list.prepend(word);
}

QVCompletionController::QVCompletionController()
{
    setCompletions({});
}

qv::ValueArray QVCompletionController::settingsDictionaryArrayWithStrings(const QStringList& strings)
{
    qv::ValueArray array;
    array.reserve(strings.size());
    for (const QString& string : strings)
        array.append(qv::ValueDictionary { { StringValueKey, string } });
    return array;
}

qv::ValueDictionary QVCompletionController::defaultCompletions()
{
    return {
        { QStringLiteral("sceneIntros"), settingsDictionaryArrayWithStrings({ QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") }) },
        { QStringLiteral("locations"), qv::ValueArray() },
        { QStringLiteral("times"), settingsDictionaryArrayWithStrings({ QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("AFTERNOON"), QStringLiteral("MORNING"), QStringLiteral("EVENING"), QStringLiteral("LATER"), QStringLiteral("MOMENTS LATER"), QStringLiteral("CONTINUOUS"), QStringLiteral("THE NEXT DAY") }) },
        { QStringLiteral("characters"), qv::ValueArray() },
        { QStringLiteral("extensions"), settingsDictionaryArrayWithStrings({ QStringLiteral("(O.S.)"), QStringLiteral("(CONT'D)"), QStringLiteral("(V.O.)"), QStringLiteral("(O.C.)"), QStringLiteral("(SUBTITLE)") }) },
        { QStringLiteral("transitions"), settingsDictionaryArrayWithStrings({ QStringLiteral("CUT TO:"), QStringLiteral("FADE IN:"), QStringLiteral("FADE OUT."), QStringLiteral("FADE TO:"), QStringLiteral("DISSOLVE TO:"), QStringLiteral("BACK TO:"), QStringLiteral("MATCH CUT TO:"), QStringLiteral("JUMP CUT TO:"), QStringLiteral("FADE TO BLACK.") }) },
    };
}

QString QVCompletionController::displayNameForKey(const QString& key)
{
    static const char* const names[] = { "Scene Intros", "Locations", "Times", "Characters", "Extensions", "Transitions" };
    const qsizetype position = keyPosition(key);
    return position >= 0 ? QVStyleStrings::localized(names[position]) : QString();
}

void QVCompletionController::setCompletions(const qv::ValueDictionary& completions)
{
    m_completions = completions;
    ensureCompletions();
    processCompletions();
}

void QVCompletionController::ensureCompletions()
{
    for (const char* key : OrderedKeys) {
        // A key holding something other than an array is reset to an empty one too; keys beyond
        // the six are left as they are.
        if (m_completions.value(QLatin1String(key)).kind() != qv::Value::Kind::Array)
            m_completions.insert(QLatin1String(key), qv::ValueArray());
    }
}

void QVCompletionController::processCompletions()
{
    QStringList keys = m_completions.keys();
    // Known keys sort by their position, ahead of unknown ones, which sort by text: "zeta",
    // "times", "alpha", "locations" become "locations", "times", "alpha", "zeta".
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const qsizetype pa = keyPosition(a), pb = keyPosition(b);
        if (pa >= 0 && pb >= 0)
            return pa < pb;
        if (pa >= 0 || pb >= 0)
            return pa >= 0;
        return a < b;
    });
    m_completionKeys.clear();
    for (const QString& key : keys) {
        const QString displayName = displayNameForKey(key);
        m_completionKeys.append(qv::ValueDictionary { { QStringLiteral("displayName"), displayName.isNull() ? capitalized(key) : displayName }, { QStringLiteral("key"), key } });
    }
    setCurrentCompletionsIndex(0);
}

QStringList QVCompletionController::stringsForKey(const QString& key) const
{
    QStringList strings;
    for (const qv::Value& entry : m_completions.value(key).toArray()) {
        // An entry without a string is skipped, so positions in the result can differ from those
        // in the stored array.
        const qv::Value value = entry.toDictionary().value(StringValueKey);
        if (value.kind() == qv::Value::Kind::String)
            strings.append(value.toString());
    }
    return strings;
}

void QVCompletionController::setStringsForKey(const QString& key, const QStringList& strings)
{
    m_completions.insert(key, settingsDictionaryArrayWithStrings(strings));
}

void QVCompletionController::setCurrentCompletionsIndex(qint64 index)
{
    // The index is stored even when no row matches, while the key changes only for a valid row:
    // with six rows, index 9 is reported back but edits still go to the list chosen before.
    m_currentIndex = index;
    if (index >= 0 && index < m_completionKeys.size())
        m_currentKey = m_completionKeys.at(index).toDictionary().value(QStringLiteral("key")).toString();
}

QString QVCompletionController::currentKey() const
{
    return m_currentKey;
}

qint64 QVCompletionController::countOfCurrentCompletions() const
{
    return m_completions.value(currentKey()).toArray().size();
}

qv::ValueDictionary QVCompletionController::objectInCurrentCompletionsAtIndex(qint64 index) const
{
    const qv::ValueArray list = m_completions.value(currentKey()).toArray();
    return index >= 0 && index < list.size() ? list.at(index).toDictionary() : qv::ValueDictionary();
}

void QVCompletionController::insertObjectInCurrentCompletionsAtIndex(const qv::ValueDictionary& entry, qint64 index)
{
    const QString key = currentKey();
    if (key.isNull())
        return;
    qv::ValueArray list = m_completions.value(key).toArray();
    // Clamping turns an index past the end into an append and a negative one into an insertion at
    // the front. The change is made on a local array and reaches the dictionary only with the
    // insert below.
    list.insert(std::clamp<qint64>(index, 0, list.size()), entry);
    m_completions.insert(key, list);
}

void QVCompletionController::removeObjectFromCurrentCompletionsAtIndex(qint64 index)
{
    const QString key = currentKey();
    qv::ValueArray list = m_completions.value(key).toArray();
    if (key.isNull() || index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    m_completions.insert(key, list);
}

void QVCompletionController::replaceObjectInCurrentCompletionsAtIndex(qint64 index, const qv::ValueDictionary& entry)
{
    const QString key = currentKey();
    qv::ValueArray list = m_completions.value(key).toArray();
    if (key.isNull() || index < 0 || index >= list.size())
        return;
    list[index] = entry;
    m_completions.insert(key, list);
}

void QVCompletionController::validateCompletions()
{
    for (auto it = m_completions.begin(); it != m_completions.end(); ++it) {
        if (it.value().kind() != qv::Value::Kind::Array)
            continue;
        qv::ValueArray kept;
        for (const qv::Value& entry : it.value().toArray()) {
            const qv::Value text = entry.toDictionary().value(StringValueKey);
            if (text.kind() == qv::Value::Kind::String && !text.toString().isEmpty())
                kept.append(entry);
        }
        it.value() = kept;
    }
}

// For "INT. HOUSE - KITCHEN - NIGHT" the dot is at 3 and the search starts at 4. With NIGHT among
// the known times the separator is the dash at 21, giving "HOUSE - KITCHEN" and "NIGHT"; with no
// known time matching, the first dash, at 11, gives "HOUSE" and "KITCHEN". Any output pointer may
// be null, and the result is true for every heading.
bool QVCompletionController::parseSceneHeading(const QString& heading, const QStringList& times, QString* intro, QString* location, QString* time)
{
    const qint64 n = heading.size();
    const qint64 dot = heading.indexOf(QLatin1Char('.'));
    qint64 start = 0;
    if (dot >= 0) {
        if (intro)
            *intro = heading.left(dot).trimmed().toUpper();
        start = dot + 1;
    }
    qint64 separator = -1;
    // The first word of the list that occurs wins, not the one standing earliest in the heading.
    // The match may be a mere prefix: DAY also finds "- Daybreak", and the time is then read from
    // the heading as "DAYBREAK".
    for (const QString& word : times) {
        separator = heading.indexOf(QStringLiteral("- ") + word, start, Qt::CaseInsensitive);
        if (separator >= 0)
            break;
    }
    if (separator < 0)
        separator = heading.indexOf(QLatin1String("- "), start);
    if (location)
        *location = heading.mid(start, (separator >= 0 ? separator : n) - start).trimmed().toUpper();
    if (time) {
        if (separator >= 0) {
            const qint64 timeStart = separator + 2;
            // The time ends at the next dash, so "NIGHT - FLASHBACK" yields "NIGHT".
            const qint64 dash = heading.indexOf(QLatin1Char('-'), timeStart);
            *time = heading.mid(timeStart, (dash >= 0 ? dash : n) - timeStart).trimmed().toUpper();
        } else {
            *time = QString();
        }
    }
    return true;
}

// For "  Anna (v.o." the scan skips two spaces, finds the parenthesis at 7 and gives "ANNA" and
// "(V.O.)". Without a parenthesis, `extension` is left as the caller set it.
bool QVCompletionController::parseCharacter(const QString& cue, QString* name, QString* extension)
{
    qint64 position = 0;
    while (position < cue.size() && cue[position].isSpace())
        ++position;
    const qint64 paren = cue.indexOf(QLatin1Char('('), position);
    const QString scanned = cue.mid(position, (paren >= 0 ? paren : cue.size()) - position);
    // Null marks a missing name, which the result test below relies on. Leading spaces are already
    // skipped, so a non-empty stretch always has something left after trimming.
    const QString foundName = scanned.isEmpty() ? QString() : scanned.trimmed().toUpper();
    if (name)
        *name = foundName;
    bool found = !foundName.isNull();
    if (paren >= 0) {
        const qint64 close = cue.indexOf(QLatin1Char(')'), paren);
        // The stretch includes "(" but stops before ")", so one is appended below whether or not
        // the cue had it.
        const QString inner = cue.mid(paren, (close >= 0 ? close : cue.size()) - paren).trimmed();
        if (extension)
            *extension = inner.isEmpty() ? QString() : inner.toUpper() + QLatin1Char(')');
        found = found || !inner.isEmpty();
    }
    return found;
}

void QVCompletionController::updateCompletionsFromSceneHeading(const QString& heading)
{
    QString intro, location, time;
    parseSceneHeading(heading, &intro, &location, &time);
    // `list` is a copy, changed here and then stored through the setter. An empty value stores
    // nothing, which keeps a heading without an intro or time from adding blank entries.
    const auto learn = [&](const QString& value, QStringList list, void (QVCompletionController::*store)(const QStringList&)) {
        if (value.isEmpty())
            return;
        QVMoveCompletionToFront(list, value);
        (this->*store)(list);
    };
    learn(intro, sceneIntros(), &QVCompletionController::setSceneIntros);
    learn(location, locations(), &QVCompletionController::setLocations);
    learn(time, times(), &QVCompletionController::setTimes);
}

void QVCompletionController::updateCompletionsFromCharacter(const QString& cue)
{
    QString name, extension;
    parseCharacter(cue, &name, &extension);
    QStringList names = characters();
    QStringList extensionList = extensions();
    if (!name.isEmpty())
        QVMoveCompletionToFront(names, name);
    if (!extension.isEmpty())
        QVMoveCompletionToFront(extensionList, extension);
    setCharacters(names);
    setExtensions(extensionList);
}
