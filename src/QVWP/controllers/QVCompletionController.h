#pragma once

// The six completion lists of a screenplay text (scene intros, locations, times, characters, extensions,
// transitions) and how they learn: the parts of the scene headings and character cues the user writes
// move to the front of their lists (most recent first, each value once). The lists are stored with the
// text's settings as {key: [{"stringValue": text}, ...]}; this controller keeps that dictionary and
// hands it back with `completions()`. The sheet in which the user edits the lists comes with the
// interface layer, which drives this model through the current-list accessors.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>
#include <QStringList>

class QVCompletionController : public qv::Object {
public:
    QVCompletionController();

    // The stored lists; every one of the six keys is present.
    const qv::ValueDictionary& completions() const { return m_completions; }
    // Takes the lists, adds an empty list for every missing key and selects the first list.
    void setCompletions(const qv::ValueDictionary& completions);
    // [{"displayName", "key"}] in display order: the six lists, then other keys by name.
    const qv::ValueArray& completionKeys() const { return m_completionKeys; }

    static qv::ValueArray settingsDictionaryArrayWithStrings(const QStringList& strings);
    // A new dictionary of the six factory lists.
    static qv::ValueDictionary defaultCompletions();
    static QString displayNameForKey(const QString& key);

    QStringList sceneIntros() const { return stringsForKey(QStringLiteral("sceneIntros")); }
    QStringList locations() const { return stringsForKey(QStringLiteral("locations")); }
    QStringList times() const { return stringsForKey(QStringLiteral("times")); }
    QStringList characters() const { return stringsForKey(QStringLiteral("characters")); }
    QStringList extensions() const { return stringsForKey(QStringLiteral("extensions")); }
    QStringList transitions() const { return stringsForKey(QStringLiteral("transitions")); }
    void setSceneIntros(const QStringList& strings) { setStringsForKey(QStringLiteral("sceneIntros"), strings); }
    void setLocations(const QStringList& strings) { setStringsForKey(QStringLiteral("locations"), strings); }
    void setTimes(const QStringList& strings) { setStringsForKey(QStringLiteral("times"), strings); }
    void setCharacters(const QStringList& strings) { setStringsForKey(QStringLiteral("characters"), strings); }
    void setExtensions(const QStringList& strings) { setStringsForKey(QStringLiteral("extensions"), strings); }
    void setTransitions(const QStringList& strings) { setStringsForKey(QStringLiteral("transitions"), strings); }

    // Whether a list is offered while typing (all on for a new controller; not stored).
    bool shouldCompleteSceneIntros() const { return m_completeSceneIntros; }
    bool shouldCompleteLocations() const { return m_completeLocations; }
    bool shouldCompleteTimes() const { return m_completeTimes; }
    bool shouldCompleteCharacters() const { return m_completeCharacters; }
    bool shouldCompleteExtensions() const { return m_completeExtensions; }
    bool shouldCompleteTransitions() const { return m_completeTransitions; }
    void setCompleteSceneIntros(bool on) { m_completeSceneIntros = on; }
    void setCompleteLocations(bool on) { m_completeLocations = on; }
    void setCompleteTimes(bool on) { m_completeTimes = on; }
    void setCompleteCharacters(bool on) { m_completeCharacters = on; }
    void setCompleteExtensions(bool on) { m_completeExtensions = on; }
    void setCompleteTransitions(bool on) { m_completeTransitions = on; }

    // The list selected for editing and its entries ({"stringValue": text}); edits land in the lists. An
    // index past the end keeps the list selected before.
    qint64 currentCompletionsIndex() const { return m_currentIndex; }
    void setCurrentCompletionsIndex(qint64 index);
    qint64 countOfCurrentCompletions() const;
    qv::ValueDictionary objectInCurrentCompletionsAtIndex(qint64 index) const;
    void insertObjectInCurrentCompletionsAtIndex(const qv::ValueDictionary& entry, qint64 index);
    void removeObjectFromCurrentCompletionsAtIndex(qint64 index);
    void replaceObjectInCurrentCompletionsAtIndex(qint64 index, const qv::ValueDictionary& entry);

    // Drops every entry whose text is missing or empty.
    void validateCompletions();

    // The parts of "INT. KITCHEN - NIGHT", trimmed and upper case. The intro is left alone without a ".";
    // the time is null without a "- " separator. Known times are searched first, so that a location may
    // itself hold "- " ("HOUSE - KITCHEN - NIGHT").
    static bool parseSceneHeading(const QString& heading, const QStringList& times, QString* intro, QString* location, QString* time);
    bool parseSceneHeading(const QString& heading, QString* intro, QString* location, QString* time) const { return parseSceneHeading(heading, times(), intro, location, time); }
    // The name and the extension ("(V.O.)", its ")" supplied when missing) of a cue; true when either
    // was found.
    static bool parseCharacter(const QString& cue, QString* name, QString* extension);
    void updateCompletionsFromSceneHeading(const QString& heading);
    void updateCompletionsFromCharacter(const QString& cue);

    QString className() const override { return QStringLiteral("QVCompletionController"); }

private:
    QStringList stringsForKey(const QString& key) const;
    void setStringsForKey(const QString& key, const QStringList& strings);
    void ensureCompletions();
    void processCompletions();
    QString currentKey() const;

    qv::ValueDictionary m_completions;
    qv::ValueArray m_completionKeys;
    qint64 m_currentIndex { 0 };
    QString m_currentKey;
    bool m_completeSceneIntros { true };
    bool m_completeLocations { true };
    bool m_completeTimes { true };
    bool m_completeCharacters { true };
    bool m_completeExtensions { true };
    bool m_completeTransitions { true };
};

// Moves `word` to the front of `list` (it stands there once).
void QVMoveCompletionToFront(QStringList& list, const QString& word);
