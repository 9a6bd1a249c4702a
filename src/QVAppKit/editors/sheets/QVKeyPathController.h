#pragma once

// A path controller for template key paths: "$id.title", "current.name", "$id.{$id.kind}Notes". It reads
// the path once per processing, observes every object and key path it read, and follows their changes:
// a change of the outer object's key path replaces the content; any other (a braced component's value)
// reads the whole path again.
//
// Tokens: 1 "$", 2 "{", 3 "}", 4 ".", 5 identifier (a run of letters and digits; where none follows, an
// empty identifier and the scanner stays). A key therefore holds only letters and digits, and the path
// ends silently at the first character that is no token ("$id.word_count" reads "$id.word").
//
// Errors stop the processing and are logged as "Sheet path \"<path>\" failed: <reason>", at the first
// binding as after a change (a change comes from a model setter that must not fail for a sheet's sake, and
// a path reads project data that may hold anything): "Match for token %1 failed at \"%2\".", "Path
// variable \"%1\" is not defined.", "Path component %1 does is not a string.", "Path nested too deeply at
// \"%1\"." (braces beyond a fixed depth, so that no path can exhaust the stack), or a key read on a value
// that has none. A processing that fails leaves the content empty.

#include "QVAppKit/editors/sheets/QVPathController.h"

#include <vector>

namespace qv {
class Exception;
}

class QVKeyPathController : public QVPathController {
public:
    enum Token : int { VariableToken = 1,
        OpenToken = 2,
        CloseToken = 3,
        DotToken = 4,
        IdentifierToken = 5 };
    // How many braced paths may nest.
    static constexpr int MaximumDepth = 32;

    ~QVKeyPathController() override;
    QString className() const override { return QStringLiteral("QVKeyPathController"); }

    void processPath() override;
    qv::ValueArray pathValue() const override { return arrangedObjects(); }
    // Sets the outer key path on the outer object; a path that is only a variable writes nothing and logs
    // "Unanticipated case in setPathValue".
    void setPathValue(const qv::Value& value) override;

    // The observations now registered, object i observed for key path i.
    const std::vector<qv::RefPtr<qv::Object>>& observedObjects() const { return m_observedObjects; }
    const QStringList& observedPaths() const { return m_observedPaths; }
    // After a processing: the outer level's object and key path.
    qv::Value outerObject() const { return m_levels.empty() ? qv::Value() : m_levels.front().object; }
    QString outerKeyPath() const { return m_levels.empty() ? QString() : m_levels.front().keyPath; }

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

private:
    struct Level {
        qv::Value object;
        QString keyPath;
    };

    void nextToken();
    void match(int token);
    void parsePath();
    void parseHead();
    void parseStep();
    void observeLevel(const Level& level);
    void removeObservations();
    void setContentFromOuterLevel();
    void reportFailure(const qv::Exception& exception) const;
    QString rest() const { return m_source.mid(m_position); }

    QString m_source;
    qsizetype m_position { 0 };
    int m_token { 0 };
    QString m_tokenString;
    std::vector<Level> m_levels;
    std::vector<qv::RefPtr<qv::Object>> m_observedObjects;
    QStringList m_observedPaths;
};
