#pragma once

// Reads a Fountain file (a screenplay, or the novel variant our writer makes with "Type: Novel") into a
// styled text: paragraphs in the styles of the default screenplay or novel style sheet, an outline entry
// over every scene and section, comments for the notes, and document attributes holding the style sheet,
// the settings (outline settings and the screenplay completions), the master page, the markers, the
// title page's title and author and the whole title page (QXFountainTitlePageDocumentAttribute). Dual
// dialogue is marked on its paragraphs (QXDualDialogueAttributeName); a page break ("===") is a paragraph
// holding a form feed.
//
// The completion lists start with their default words and learn, most recent first, the scene intros,
// locations and times of the scene headings, the names and extensions of the character cues and the
// transitions that the script uses.
//
// Any input is read: bytes that are not text fail with the decoder's error; everything else gives a text.
// Backslash escapes ("\*", "\_", "\[", "\]", "\/", "\\") stand for the character itself.
//
// One reader reads one file, on its caller's thread. Comment and scene identifiers ("comment12",
// "scene7") come from two process-wide counters that move only past identifiers already in use in the
// text being read, so a later file goes on from the number where the earlier one stopped.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/RunArray.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

class QVOutline;
class QVStyle;
struct FountainMarkedText;
class QVStylesheet;
class QVStyledTextStorage;

class QXFountainReader {
public:
    QXFountainReader();
    ~QXFountainReader();

    // The text (the storage given with setAttributedString, filled in place, or a new one); none when
    // the data is not text. `documentAttributes`, when given, receives the style sheet ("QVStylesheet"),
    // "settings", the master pages and the references.
    qv::RefPtr<QVStyledTextStorage> attributedStringWithData(const QByteArray& data, const qv::ValueDictionary* options, qv::ValueDictionary* documentAttributes, qv::Error* error);

    const qv::RefPtr<QVStyledTextStorage>& attributedString() const { return m_attributedString; }
    void setAttributedString(qv::RefPtr<QVStyledTextStorage> storage);
    const qv::RefPtr<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(qv::RefPtr<QVStylesheet> sheet);
    bool isNovel() const { return m_isNovel; }
    void setIsNovel(bool novel) { m_isNovel = novel; }
    const QString& baseFontFamily() const { return m_baseFontFamily; }
    void setBaseFontFamily(const QString& family) { m_baseFontFamily = family; }
    const qv::ValueDictionary& references() const { return m_references; }
    const qv::ValueDictionary& currentSceneProperties() const { return m_currentSceneProperties; }
    const qv::Ref<QVOutline>& currentSceneOutline() const { return m_currentSceneOutline; }

    // Screenplay completions.
    const QStringList& sceneIntros() const { return m_sceneIntros; }
    const QStringList& locations() const { return m_locations; }
    const QStringList& times() const { return m_times; }
    const QStringList& characters() const { return m_characters; }
    const QStringList& extensions() const { return m_extensions; }
    const QStringList& transitions() const { return m_transitions; }
    // Parts of a scene heading ("INT. KITCHEN - NIGHT"), trimmed and upper case; the time is null
    // without a " - " separator, the other parts are left alone when absent.
    bool parseSceneHeading(const QString& heading, QString* intro, QString* location, QString* time) const;
    // Name and extension ("(V.O.)", its ")" supplied when missing) of a character cue.
    static bool parseCharacter(const QString& cue, QString* name, QString* extension);
    void updateCompletionsFromSceneHeading(const QString& paragraph);
    void updateCompletionsFromCharacter(const QString& paragraph);
    void updateCompletionsFromTransition(const QString& paragraph);
    // {"characters", "extensions", "sceneIntros", "locations", "times", "transitions"}: lists of
    // {"stringValue": word}, most recent first.
    qv::ValueDictionary completionsDictionary() const;
    static qv::ValueArray settingsDictionaryArrayWithStrings(const QStringList& strings);

    // The next comment or scene identifier of this reader's text that `references` does not hold.
    QString uniqueCommentID(const qv::ValueDictionary& references);
    QString uniqueSceneID(const qv::ValueDictionary& references);

private:
    enum Kind { SceneHeadingKind,
        ActionKind,
        CharacterKind,
        ParentheticalKind,
        DialogueKind,
        TransitionKind,
        SectionKind,
        KindCount };

    void processTitlePage(const QList<std::pair<QString, QStringList>>& titlePage);
    void chooseAttributes();
    qv::RefPtr<QVStyle> sectionStyle(int level);
    void startOutlineEntry(const QString& title, qint64 level);
    void endOutlineEntryAtLocation(qint64 location);
    void addComment(const QString& text, qint64 location);
    void buildParagraph(const QString& elementText, Kind kind, const qv::ValueDictionary* attributes, bool sectionFlag, bool centered);
    // The attributes of a paragraph of `kind` in the current outline entry (and dual-dialogue group).
    const qv::ValueDictionary& paragraphAttributes(Kind kind, const qv::ValueDictionary& styleAttributes);
    // Those of the outline entry alone, made once per entry and kind.
    const qv::ValueDictionary& entryAttributes(Kind kind, const qv::ValueDictionary& styleAttributes);
    void appendRun(const QString& text, const qv::ValueDictionary& attributes);
    // The run of the last `length` characters of the text.
    void addRun(qint64 length, const qv::ValueDictionary& attributes);
    void updateCompletions(Kind kind, const QString& paragraph);
    void appendMarkedParagraph(const FountainMarkedText& marked, const qv::ValueDictionary& attributes);
    // `font` (held by `value`) with the traits of emphasis (bold, italic or both), converted once per read.
    qv::Ref<qv::Font> convertedFont(const qv::Value& value, const qv::Font& font, quint64 traits);
    void applyReferences();
    qv::ValueDictionary settingsDictionary();
    static void moveToFront(QStringList& list, const QString& word);

    qv::RefPtr<QVStyledTextStorage> m_attributedString;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::ValueDictionary m_masterPages;
    qv::ValueDictionary m_references;
    qv::ValueDictionary m_currentSceneProperties;
    qv::Ref<QVOutline> m_currentSceneOutline;
    QStringList m_sceneIntros;
    QStringList m_locations;
    QStringList m_times;
    QStringList m_characters;
    QStringList m_extensions;
    QStringList m_transitions;
    // Names and extensions of the cues already taken apart in this read.
    QHash<QString, std::pair<QString, QString>> m_characterParts;
    bool m_isNovel { false };
    QString m_baseFontFamily { QStringLiteral("Courier") };
    QString m_title;
    QString m_author;
    qv::ValueArray m_titlePage;

    // Per read. The paragraphs are put together in a string and its runs and go into the storage in one
    // edit at the end: an edit of the storage updates its word count, which paragraph by paragraph costs
    // most of a read, and setting attributes run by run would look up and merge every run again.
    // Paragraphs of one kind in one outline entry share one attribute dictionary. Positions (outline
    // entries, markers) are the storage's: m_textStart plus the offset.
    QString m_string;
    std::vector<qv::RunArray::Run> m_runs;
    qint64 m_textStart { 0 };
    qint64 textLength() const;
    qv::ValueDictionary m_entryAttributes[KindCount];
    bool m_hasEntryAttributes[KindCount] {};
    struct ConvertedFont;
    std::vector<ConvertedFont> m_convertedFonts;
    qv::ValueDictionary m_kindAttributes[KindCount];
    bool m_hasKindAttributes[KindCount] {};
    qv::ValueDictionary m_separatorAttributes;
    qint64 m_dualDialogueSide { 0 };
    qv::ValueDictionary m_dualDialogueAttributes;
    qint64 m_pendingSectionLevel { 0 };
    bool m_previousParagraphOpenedSection { false };
    qint64 m_sceneCount { 0 };
    int m_sceneCounter { 1 };
    int m_commentCounter { 1 };
};
