/*
 * Turns a path template into a key path on an object, and the value found there into the
 * controller's content. processPath parses the text with a stack of levels, each an object plus
 * the key path collected for it; a braced part gets its own level, whose text value becomes part
 * of the key path outside. Each level with an object and a key path is observed. A change at the
 * outer level only reads the value again, while a change in a braced part parses the whole path
 * anew.
 */
#include "QVAppKit/editors/sheets/QVKeyPathController.h"

#include "QVAppKit/editors/sheets/QVSheetKeyValues.h"

#include "platform/foundation/Exception.h"

namespace {
// Only the address matters: it tells this class's observations from those of the base class.
const int KeyPathContext = 0;
}

QVKeyPathController::~QVKeyPathController()
{
    // The observations are registered with this controller, so they must end before it does.
    removeObservations();
}

// There is no end token: at the end of the text, or before an unknown character, the result is an
// identifier with an empty name and the position stays put. An empty path therefore parses, and
// its content is the root object.
void QVKeyPathController::nextToken()
{
    while (m_position < m_source.size() && m_source.at(m_position).isSpace())
        ++m_position;
    m_tokenString.clear();
    if (m_position < m_source.size()) {
        switch (m_source.at(m_position).unicode()) {
        case u'$':
            m_token = VariableToken;
            ++m_position;
            return;
        case u'{':
            m_token = OpenToken;
            ++m_position;
            return;
        case u'}':
            m_token = CloseToken;
            ++m_position;
            return;
        case u'.':
            m_token = DotToken;
            ++m_position;
            return;
        default:
            break;
        }
    }
    const qsizetype start = m_position;
    while (m_position < m_source.size() && m_source.at(m_position).isLetterOrNumber())
        ++m_position;
    m_token = IdentifierToken;
    m_tokenString = m_source.mid(start, m_position - start);
}

void QVKeyPathController::match(int token)
{
    if (m_token != token)
        qv::raiseInternalInconsistency(QStringLiteral("Match for token %1 failed at \"%2\".").arg(token).arg(rest()));
    nextToken();
}

void QVKeyPathController::parsePath()
{
    parseHead();
    while (m_token == DotToken) {
        match(DotToken);
        // After a variable the key path is still empty and takes no dot: "$item.title" gives the
        // object of "item" and the key path "title", while "a.b" gives "a.b" on the root object.
        if (!m_levels.back().keyPath.isEmpty())
            m_levels.back().keyPath += QLatin1Char('.');
        parseStep();
    }
}

void QVKeyPathController::parseHead()
{
    if (m_token != VariableToken) {
        parseStep();
        return;
    }
    match(VariableToken);
    // Copied first, because match reads the next token and overwrites m_tokenString.
    const QString name = m_tokenString;
    match(IdentifierToken);
    qv::Value value = valueForVariable(name);
    if (value.isNull())
        qv::raiseInternalInconsistency(QStringLiteral("Path variable \"%1\" is not defined.").arg(name));
    // Replaces the root object this level started with, so the steps that follow are read from the
    // variable's value.
    m_levels.back().object = std::move(value);
}

// Adds one step to the current level's key path. In "a.{b.c}" the braces open a level on the root
// object; if its "b.c" holds "title", the outer key path becomes "a.title".
void QVKeyPathController::parseStep()
{
    if (m_token != OpenToken) {
        const QString name = m_tokenString;
        match(IdentifierToken);
        m_levels.back().keyPath += name;
        return;
    }
    match(OpenToken);
    // The outer level counts in the size, so at most MaximumDepth braces can be open at once.
    if (m_levels.size() > size_t(MaximumDepth))
        qv::raiseInternalInconsistency(QStringLiteral("Path nested too deeply at \"%1\".").arg(rest()));
    m_levels.push_back({ pathContext().rootObject, QString() });
    parsePath();
    match(CloseToken);
    // A copy, since the level is popped before its value is read.
    const Level inner = m_levels.back();
    m_levels.pop_back();
    // Observed before the value is checked: if the component is null or not text, the path fails,
    // but a later change of that value still triggers a new parse.
    observeLevel(inner);
    const qv::Value component = inner.keyPath.isEmpty() ? inner.object : qvsheets::valueAtKeyPath(inner.object, inner.keyPath);
    const std::optional<QString> text = qvsheets::stringValue(component);
    if (!text)
        qv::raiseInternalInconsistency(QStringLiteral("Path component %1 does is not a string.").arg(qvsheets::textDescription(component)));
    m_levels.back().keyPath += *text;
}

void QVKeyPathController::observeLevel(const Level& level)
{
    qv::Object* object = level.object.objectPointer();
    if (!object || level.keyPath.isEmpty())
        return;
    // Recorded only after the registration succeeded, so removeObservations undoes just what was
    // really added. Both lists grow together and are matched by index.
    object->addObserver(*this, level.keyPath, qv::KeyValueObservingOption::UncheckedKeys, &KeyPathContext);
    m_observedObjects.emplace_back(object);
    m_observedPaths.append(level.keyPath);
}

void QVKeyPathController::removeObservations()
{
    QV_ASSERT(m_observedObjects.size() == size_t(m_observedPaths.size()), QStringLiteral("observedObjects and observedPaths are out of sync."));
    for (size_t i = 0; i < m_observedObjects.size(); ++i)
        m_observedObjects[i]->removeObserver(*this, m_observedPaths.at(qsizetype(i)), &KeyPathContext);
    m_observedObjects.clear();
    m_observedPaths.clear();
}

void QVKeyPathController::processPath()
{
    // Unbound until both the path and a context are set.
    if (!path() || !hasPathContext())
        return;
    m_source = *path();
    m_position = 0;
    m_levels.clear();
    // Must come before parsing, which registers the observations again; otherwise they would pile
    // up with every run.
    removeObservations();
    // A path that fails on the data it reads (a literal where an object belongs) or on its own text is
    // logged and leaves the template unbound: a sheet never fails for what a project holds.
    try {
        nextToken();
        m_levels.push_back({ pathContext().rootObject, QString() });
        parsePath();
        observeLevel(m_levels.front());
        setContentFromOuterLevel();
    } catch (const qv::Exception& exception) {
        reportFailure(exception);
        // With no levels left, setPathValue refuses to write and the next observed change parses
        // again. Observations made before the failure stay in place for that.
        m_levels.clear();
        setContent({});
    }
}

void QVKeyPathController::reportFailure(const qv::Exception& exception) const
{
    qWarning("Sheet path \"%s\" failed: %s", qUtf8Printable(m_source), qUtf8Printable(exception.reason()));
}

// Content is a list: an array supplies its elements, null gives an empty list and any other value
// a single item. Without a key path, as in "$item", the object itself is the item.
void QVKeyPathController::setContentFromOuterLevel()
{
    const Level& outer = m_levels.front();
    if (outer.keyPath.isEmpty()) {
        setContent({ outer.object });
        return;
    }
    const qv::Value value = qvsheets::valueAtKeyPath(outer.object, outer.keyPath);
    if (value.kind() == qv::Value::Kind::Array)
        setContent(value.toArray());
    else if (value.isNull())
        setContent({});
    else
        setContent({ value });
}

// Writes through the outer level only; braced parts merely helped to build its key path. A path
// without keys, or one that failed, has nowhere to write and is logged. If the outer value is not
// an object, nothing happens.
void QVKeyPathController::setPathValue(const qv::Value& value)
{
    if (m_levels.empty() || m_levels.front().keyPath.isEmpty()) {
        qWarning("Unanticipated case in setPathValue");
        return;
    }
    if (qv::Object* object = m_levels.front().object.objectPointer())
        object->setValueForKeyPath(value, m_levels.front().keyPath);
}

void QVKeyPathController::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    if (context != &KeyPathContext) {
        QVPathController::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    try {
        // The outer value changed but the key path did not, so reading again is enough. Other
        // changes may alter the key path itself.
        if (!m_levels.empty() && object == m_levels.front().object.objectPointer() && keyPath == m_levels.front().keyPath)
            setContentFromOuterLevel();
        else
            processPath();
    } catch (const qv::Exception& exception) {
        // processPath handles its own failures, but the direct read above can raise too. The error
        // is logged here instead of reaching the object that sent the change.
        reportFailure(exception);
    }
}
