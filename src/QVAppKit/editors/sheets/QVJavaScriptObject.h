#pragma once

// The evaluator of sheet event scripts ("onclick" and the like): one dotted path of property reads and
// method calls, evaluated left to right while it is read, e.g. this.getAttribute('href') or
// popUpContextMenu(this.getAttribute("menu"), 'uri'). There are no statements, operators or assignments;
// text after the path is ignored. Names without a receiver are read from the global object (the sheet
// page), except "this" (the element that carried the script). Properties are read by key-value coding;
// methods are called only through `QVWebScriptObject` (a receiver without it answers null). Nothing a
// script names reaches a file, a process or any other interpreter.
//
// Tokens: 6 ")", 5 ",", 3 ".", 8 a string in single or double quotes (not empty, no escapes), 9 a number
// (a 32-bit float), 4 a name followed by "(", 7 a name; at the end of the script, or before any other
// character, the end token (0).
//
// Errors stop the evaluation where they occur (qv::Exception): "Match for token %1 failed at \"%2\".",
// "String match failed at \"%1\".", "Unexpected step component", "You assumed wrong!" (a path that does
// not begin with a name, a call or a literal, as in a call without arguments), "Script nested too deeply
// at \"%1\".", and key-value coding errors of the objects read. `runScript` logs them instead.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <vector>

class QVJavaScriptObject : public qv::Object {
public:
    enum Token : int { EndToken = 0,
        DotToken = 3,
        FunctionNameToken = 4,
        CommaToken = 5,
        CloseToken = 6,
        IdentifierToken = 7,
        StringToken = 8,
        NumberToken = 9 };
    // How many calls may nest in arguments.
    static constexpr int MaximumDepth = 32;

    QString className() const override { return QStringLiteral("QVJavaScriptObject"); }

    qv::RefPtr<qv::Object> globalObject() const { return m_globalObject; }
    void setGlobalObject(qv::RefPtr<qv::Object> object) { m_globalObject = std::move(object); }
    qv::RefPtr<qv::Object> thisObject() const { return m_thisObject; }
    void setThisObject(qv::RefPtr<qv::Object> object) { m_thisObject = std::move(object); }

    // The script's value; null for no script. Raises on errors (see above).
    qv::Value evaluateWebScript(const std::optional<QString>& script);

    // A sheet event: evaluates `script` with a new evaluator and answers whether it ran to its end; an
    // error is logged ("Sheet script failed: …").
    static bool runScript(const QString& script, qv::RefPtr<qv::Object> global, qv::RefPtr<qv::Object> thisObject);

private:
    void nextToken();
    void match(int token);
    bool scanNumber();
    bool scanName();
    void parsePath();
    void parseMember();
    void parseCall();
    void push(qv::Value value) { m_stack.push_back(std::move(value)); }
    qv::Value pop();
    QString rest() const { return m_source.mid(m_position); }

    qv::RefPtr<qv::Object> m_globalObject;
    qv::RefPtr<qv::Object> m_thisObject;
    std::vector<qv::Value> m_stack;
    QString m_source;
    qsizetype m_position { 0 };
    int m_token { EndToken };
    qv::Value m_tokenValue;
    int m_depth { 0 };
};
