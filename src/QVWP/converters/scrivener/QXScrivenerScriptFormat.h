#pragma once

// A Scrivener script format: the script elements (Scene Heading, Action, Character, ...) with their
// character and paragraph formatting, the element that follows on Return and on Tab, and completion
// words, read from the XML form ("ScrivenerScriptFormat") or the older property-list form. It becomes a
// style sheet of screenplay styles, and restyles an imported script: each paragraph whose formatting
// equals an element's (indents and spacings compared to the nearest point) gets that element's style,
// and scene headings and character cues are mined for completions.

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QMap>
#include <QStringList>

#include <optional>

struct _xmlNode;

class QXScrivenerScriptFormat {
public:
    // The format, or none when the data is not well-formed XML. XML whose root is neither
    // "ScrivenerScriptFormat" nor "plist" gives a format without a style sheet.
    static std::optional<QXScrivenerScriptFormat> read(const QByteArray& data);
    // The format every script without one of its own uses.
    static QXScrivenerScriptFormat defaultFormat();

    // Restyles the text paragraph by paragraph (dropping keep-with-next markers); with `completions`,
    // fills it with "characters", "extensions", "sceneIntros", "locations", "times" and "transitions",
    // each a list of {"stringValue": word}. A format without a style sheet leaves the text alone.
    void applyToAttributedString(qv::MutableAttributedString& text, qv::ValueDictionary* completions);

    // "INT. HOUSE - DAY" into "INT", "HOUSE", "DAY" (trimmed, upper case; missing parts empty).
    void parseSceneHeading(const QString& heading, QString* intro, QString* location, QString* time) const;
    // "BOB (V.O.)" into "BOB" and "(V.O.)"; true when either was found.
    static bool parseCharacter(const QString& cue, QString* name, QString* extension);
    static qv::ValueArray settingsDictionaryArrayWithStrings(const QStringList& strings);
    // Every length of the paragraph formatting to the nearest integer.
    static void normalizeParagraphStyle(qv::MutableParagraphStyle& style);

    const qv::RefPtr<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    const qv::Ref<QVStyle>& defaultStyle() const { return m_defaultStyle; }
    const QMap<QString, QString>& nextStyles() const { return m_nextStyles; }
    const QMap<QString, QString>& tabStyles() const { return m_tabStyles; }
    const QStringList& sceneIntros() const { return m_sceneIntros; }
    const QStringList& locations() const { return m_locations; }
    const QStringList& times() const { return m_times; }
    const QStringList& characters() const { return m_characters; }
    const QStringList& extensions() const { return m_extensions; }
    const QStringList& transitions() const { return m_transitions; }
    qint32 units() const { return m_units; }

private:
    QXScrivenerScriptFormat();
    void readXMLForm(const _xmlNode* root);
    void readPropertyListForm(const QByteArray& data);
    qv::Ref<QVStyle> newElementStyle(const QString& title);
    void updateCompletions(const QStringList& words, const QVStyle& style);
    void addStyle(const qv::Ref<QVStyle>& style);
    void finish();
    double toPoints(double value) const;

    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::Ref<QVStyle> m_defaultStyle;
    QMap<QString, QString> m_nextStyles;
    QMap<QString, QString> m_tabStyles;
    qint32 m_units { 0 };
    QStringList m_sceneIntros;
    QStringList m_locations;
    QStringList m_times;
    QStringList m_characters;
    QStringList m_extensions;
    QStringList m_transitions;
};
