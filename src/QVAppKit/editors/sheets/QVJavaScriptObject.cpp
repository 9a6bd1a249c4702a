/*
 * Parses and evaluates in a single pass: recursive descent with one token of lookahead, working on
 * a value stack. evaluateWebScript loads the first token, and parsePath leaves one value on the
 * stack for the path it read. parseMember and parseCall replace the receiver on top of the stack
 * with their result, and call arguments go back through parsePath. Because calls run while the
 * text is still being read, a call made before a later syntax error has already taken effect.
 */
#include "QVAppKit/editors/sheets/QVJavaScriptObject.h"

#include "QVAppKit/editors/sheets/QVSheetKeyValues.h"
#include "QVAppKit/editors/sheets/QVWebScriptObject.h"

#include "platform/foundation/Exception.h"

#include <QScopedValueRollback>

namespace {

const QString ThisName = QStringLiteral("this");

// Objects answer through their own valueForKey; other values, null included, go to the shared key
// path reader. Scanned names hold only letters and digits, so the key is a single step and never a
// dotted path.
qv::Value scriptValueForKey(const qv::Value& object, const QString& key)
{
    if (qv::Object* receiver = object.objectPointer())
        return receiver->valueForKey(key);
    return qvsheets::valueAtKeyPath(object, key);
}

}

qv::Value QVJavaScriptObject::evaluateWebScript(const std::optional<QString>& script)
{
    if (!script)
        return {};
    // An earlier script that raised may have left values on the stack, so all parsing state is
    // reset before an evaluator is used again.
    m_source = *script;
    m_position = 0;
    m_depth = 0;
    m_token = EndToken;
    m_stack.clear();
    nextToken();
    parsePath();
    return m_stack.empty() ? qv::Value() : m_stack.back();
}

bool QVJavaScriptObject::runScript(const QString& script, qv::RefPtr<qv::Object> global, qv::RefPtr<qv::Object> thisObject)
{
    qv::Ref<QVJavaScriptObject> evaluator = qv::make<QVJavaScriptObject>();
    evaluator->setGlobalObject(std::move(global));
    evaluator->setThisObject(std::move(thisObject));
    try {
        (void)evaluator->evaluateWebScript(script);
        return true;
    } catch (const qv::Exception& exception) {
        qWarning("Sheet script failed: %s (%s)", qUtf8Printable(exception.reason()), qUtf8Printable(script));
        return false;
    }
}

qv::Value QVJavaScriptObject::pop()
{
    QV_ASSERT(!m_stack.empty(), QStringLiteral("Script stack is empty"));
    qv::Value top = std::move(m_stack.back());
    m_stack.pop_back();
    return top;
}

// Makes the token at m_position current and moves past it. Blanks before a token are skipped, and
// m_tokenValue is cleared each time, so callers copy a name or literal before they advance.
void QVJavaScriptObject::nextToken()
{
    while (m_position < m_source.size() && m_source.at(m_position).isSpace())
        ++m_position;
    m_tokenValue = qv::Value();
    if (m_position >= m_source.size()) {
        m_token = EndToken;
        return;
    }
    const QChar c = m_source.at(m_position);
    if (c == u')' || c == u',' || c == u'.') {
        m_token = c == u')' ? CloseToken : c == u',' ? CommaToken
                                                     : DotToken;
        ++m_position;
        return;
    }
    if (c == u'"' || c == u'\'') {
        ++m_position;
        // Blanks after the opening quote are not part of the string: ' a' yields "a", while blanks
        // before the closing quote stay.
        while (m_position < m_source.size() && m_source.at(m_position).isSpace())
            ++m_position;
        const qsizetype close = m_source.indexOf(c, m_position);
        // Covers both a missing closing quote (indexOf answers -1) and an empty string, where the
        // closing quote sits at m_position itself.
        if (close <= m_position)
            qv::raiseInternalInconsistency(QStringLiteral("String match failed at \"%1\".").arg(rest()));
        m_token = StringToken;
        m_tokenValue = m_source.mid(m_position, close - m_position);
        m_position = close + 1;
        return;
    }
    // Numbers are tried first, so "3abc" reads as the number 3 followed by the name "abc". On any
    // other character m_position stays put.
    if (scanNumber() || scanName())
        return;
    m_token = EndToken;
}

// Answers false without moving m_position unless there is at least one digit before or after the
// point, so a lone sign is no number. A leading "." never arrives here, because nextToken takes it
// as a dot.
bool QVJavaScriptObject::scanNumber()
{
    qsizetype end = m_position;
    auto digits = [&] {
        const qsizetype start = end;
        // isDigit also accepts digits of other scripts, which toFloat does not parse, hence the
        // ASCII limit.
        while (end < m_source.size() && m_source.at(end).isDigit() && m_source.at(end).unicode() < 128)
            ++end;
        return end - start;
    };
    if (end < m_source.size() && (m_source.at(end) == u'+' || m_source.at(end) == u'-'))
        ++end;
    qsizetype count = digits();
    if (end < m_source.size() && m_source.at(end) == u'.') {
        ++end;
        count += digits();
    }
    if (count == 0)
        return false;
    if (end < m_source.size() && (m_source.at(end) == u'e' || m_source.at(end) == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < m_source.size() && (m_source.at(exponent) == u'+' || m_source.at(exponent) == u'-'))
            ++exponent;
        const qsizetype mantissaEnd = end;
        end = exponent;
        // An exponent without digits is given back: in "12e+" the end returns to 2, the number is
        // 12 and "e" is left for the next token.
        if (digits() == 0)
            end = mantissaEnd;
    }
    m_token = NumberToken;
    m_tokenValue = m_source.mid(m_position, end - m_position).toFloat();
    m_position = end;
    return true;
}

bool QVJavaScriptObject::scanName()
{
    qsizetype end = m_position;
    while (end < m_source.size() && m_source.at(end).isLetterOrNumber())
        ++end;
    if (end == m_position)
        return false;
    const QString name = m_source.mid(m_position, end - m_position);
    qsizetype after = end;
    while (after < m_source.size() && m_source.at(after).isSpace())
        ++after;
    // The parenthesis is consumed with the name, blanks between them included, so the next token
    // is already the first argument. There is no separate token for "(".
    if (after < m_source.size() && m_source.at(after) == u'(') {
        m_token = FunctionNameToken;
        m_position = after + 1;
    } else {
        m_token = IdentifierToken;
        m_position = end;
    }
    m_tokenValue = name;
    return true;
}

void QVJavaScriptObject::match(int token)
{
    if (m_token != token)
        qv::raiseInternalInconsistency(QStringLiteral("Match for token %1 failed at \"%2\".").arg(token).arg(rest()));
    nextToken();
}

// Adds exactly one value to the stack. For this.getAttribute('href') it pushes the element, passes
// the dot, and parseCall then swaps the element for the call's result.
void QVJavaScriptObject::parsePath()
{
    switch (m_token) {
    case StringToken:
    case NumberToken:
        // A literal takes no members.
        push(m_tokenValue);
        nextToken();
        return;
    case IdentifierToken: {
        const QString name = m_tokenValue.toString();
        nextToken();
        push(qv::Value(m_globalObject));
        if (name == ThisName) {
            pop();
            push(qv::Value(m_thisObject));
        } else {
            push(scriptValueForKey(pop(), name));
        }
        break;
    }
    case FunctionNameToken:
        push(qv::Value(m_globalObject));
        parseCall();
        break;
    // A blank script lands here too, as its first token is the end token.
    default:
        qv::failAssertion(QStringLiteral("You assumed wrong!"), __FILE__, __LINE__);
    }
    while (m_token == DotToken) {
        match(DotToken);
        parseMember();
    }
}

void QVJavaScriptObject::parseMember()
{
    if (m_token == IdentifierToken) {
        const QString name = m_tokenValue.toString();
        nextToken();
        push(scriptValueForKey(pop(), name));
    } else if (m_token == FunctionNameToken) {
        parseCall();
    } else {
        qv::raiseInternalInconsistency(QStringLiteral("Unexpected step component"));
    }
}

// The receiver is on the stack; it is replaced by the call's value.
void QVJavaScriptObject::parseCall()
{
    // m_depth counts the calls already open, so 32 may nest and the 33rd raises. This bounds the
    // recursion through parsePath.
    if (m_depth >= MaximumDepth)
        qv::raiseInternalInconsistency(QStringLiteral("Script nested too deeply at \"%1\".").arg(rest()));
    // Restores the depth on return and also when an argument raises.
    QScopedValueRollback depth(m_depth, m_depth + 1);
    const QString name = m_tokenValue.toString();
    match(FunctionNameToken);
    qv::ValueArray arguments;
    parsePath();
    // Each argument is popped as soon as it is read, which leaves the receiver on top again for
    // the pop after the closing parenthesis.
    arguments.append(pop());
    while (m_token == CommaToken) {
        match(CommaToken);
        parsePath();
        arguments.append(pop());
    }
    match(CloseToken);
    const qv::Value receiver = pop();
    // The arguments have been evaluated by now, so their calls take effect even if this receiver
    // takes no script calls.
    auto* scriptObject = dynamic_cast<QVWebScriptObject*>(receiver.objectPointer());
    push(scriptObject ? scriptObject->invokeUndefinedMethodFromWebScript(name, arguments) : qv::Value());
}
