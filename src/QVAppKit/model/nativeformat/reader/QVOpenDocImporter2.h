#pragma once

// Reads one native text file (flat ODF) into the word-processing model: the body into a styled text
// storage, office:styles into a style sheet, office:automatic-styles into a second sheet of automatic
// styles (with the page layouts), the font faces into a font table, master pages with their header and
// footer texts, the settings tree, the meta data, and the comments, bookmarks and reference marks as
// text markers by identifier. It dispatches through the element table of QVOpenDocImporter2Hash.
//
// The head of the file is expected in the order the writer produces: font faces, styles, automatic
// styles, master pages, body. Handlers live in QVOpenDocImporter2Head.cpp (everything before the body)
// and QVOpenDocImporter2Body.cpp.
//
// A reader serves one read. `importData` catches every failure of the read (malformed XML, a broken
// structure, a value the style mappings refuse, a marker beyond the text) and answers none with the
// error "Quorvel IO" 100 whose failure reason is the failure's message.
//
// Image references are opened only when they name a regular file inside the confining folder (or below
// it), within a size limit; anything else becomes the missing-image placeholder at the frame's size
// (ODFImageReference.h). Links are kept as URLs and never opened here.

#include "QVAppKit/model/nativeformat/reader/QVXMLImporter.h"

#include "QVAppKit/model/nativeformat/reader/ODFSettingsBuilder.h"
#include "QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/text/RunArray.h"
// NSAuthorDocumentAttribute and NSEditorDocumentAttribute: the keys of meta:initial-creator and dc:creator.
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QHash>
#include <QSet>
#include <QSizeF>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The meta-data key of the generator string.
inline const QString QVODFGeneratorDocumentAttribute = QStringLiteral("QVODFGenerator");

class QVOpenDocImporter2 : public QVXMLImporter {
public:
    QVOpenDocImporter2();
    // A reader that appends the body to `storage` (which must be empty when office:text starts).
    explicit QVOpenDocImporter2(qv::RefPtr<qv::TextStorage> storage);
    ~QVOpenDocImporter2() override;

    // Reads the document; answers the body's text storage (a new QVStyledTextStorage when none was
    // given), or none with the "Quorvel IO" 100 error.
    qv::RefPtr<qv::Object> importData(const QByteArray& data, const QUrl& baseURL, qv::Error* error) override;

    // The four results; none when the document had no such part. References always exist.
    const std::optional<qv::ValueDictionary>& settings() const { return m_settings; }
    const qv::ValueDictionary& references() const { return m_references; }
    const std::optional<qv::ValueDictionary>& masterPages() const { return m_masterPages; }
    const std::optional<qv::ValueDictionary>& metaData() const { return m_metaData; }
    // The meta:generator text, or null.
    QString generator() const;
    // Whether the file is one of ours: our generator, or none (files of earlier versions had none).
    bool isOwnFile() const;

    // With a positive length, the read ends after the first paragraph or heading standing directly in
    // office:text (never one inside a list, table, section or note) that brings the body to that many
    // characters: the body's end is handled as if it came there. Zero reads everything.
    void setStopAfterLength(qint64 length) { m_stopAfterLength = length; }
    // Whether the read ended there, before the end of the body.
    bool stoppedEarly() const { return readingStopped(); }

    // Sheets of office:styles shared with other reads: a head met before gives a copy of the sheet read
    // then instead of being read again (ODFStylesheetCache.h).
    void setStylesheetCache(qv::RefPtr<ODFStylesheetCache> cache) { m_stylesheetCache = std::move(cache); }

    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    // The folder (a file URL) the pictures the text names must lie in: a project gives its working
    // copy, whose texts name the pictures of its "images" folder with "..". Empty (the default): the
    // folder of the base URL.
    const QUrl& confiningFolderURL() const { return m_confiningFolderURL; }
    void setConfiningFolderURL(const QUrl& url) { m_confiningFolderURL = url; }
    const qv::RefPtr<QVStylesheet>& automaticStyles() const { return m_automaticStyles; }
    void setAutomaticStyles(qv::RefPtr<QVStylesheet> styles) { m_automaticStyles = std::move(styles); }

    const QVXMLImporterInfo* infoForLocalName(const QString& localName, const QString& namespaceURI) override;
    // The same record, read from the names libxml2 holds for the element (nothing converted).
    const QVXMLImporterInfo* infoForCurrentElement() override;

    // Pushes the element's state, sets the significant-whitespace flag for text:span only and applies
    // the style named by text:style-name to the state.
    void startElement() override;
    // The file's own characters, their line ends folded into spaces, then gathered as `appendText` does.
    void processText(const QString& string) override;
    // The same, taking ASCII without line ends (what most text nodes hold) as it stands.
    void processTextUTF8(QByteArrayView text) override;
    // Characters are gathered while they go to the same storage with the same attributes (the same
    // values, objects by identity) and appended in one piece when that changes, when an element
    // starts, and before anything looks at a storage. The body's characters go straight into one
    // batch, which the pieces' runs then cover, and which goes into the body storage in a single edit
    // (`commitBodyText`) before anything reads that storage's characters or puts other content into
    // it; only its length is asked sooner (`storedLength`).
    void appendText(const QString& string);
    void flushText();
    // Covers the last `length` characters of the gathered body text with a run.
    void addBodyRun(qint64 length, qv::ValueDictionary attributes);
    // Whether characters for `storage` are gathered into the body's batch.
    bool gathersBodyText(const qv::TextStorage& storage) const { return m_inTextElement && &storage == textStorage().get(); }
    void commitBodyText();
    // The length of the storage with the body text gathered for it.
    qint64 storedLength(const qv::TextStorage* storage) const;
    // Appends the marker text of a list item (to the storage of the item's paragraph).
    void insertListItemPreamble();
    // Puts every recorded marker into the body text (zero-length ones widened to one character).
    void applyReferences();
    // Opens the outline entry of a heading (level > 0) or continues or starts a scene (level 0).
    void beginOutlineEntryForLevel(qint32 level, const QString& identifier);
    // Closes the open entry: its range reaches the end of the text read so far; an untitled entry takes
    // its first paragraph (or "Untitled") as title.
    void endOutlineEntry();

    QString className() const override { return QStringLiteral("QVOpenDocImporter2"); }

private:
    void registerHandlers();
    // The record of an element by its local name (empty when not ASCII) and whether its namespace is
    // the text namespace; notes whether it is a span.
    const QVXMLImporterInfo* infoForName(std::string_view name, bool inText);
    // Where the characters of the top state go now: the body's gathered text or the pending piece
    // (closing the pending piece first when the storage or attributes changed); null when dropped.
    QString* pendingTextOfTopState();
    void registerHeadHandlers();
    void registerBodyHandlers();
    // text:s: its text:c spaces (one when absent or not a positive number).
    void startSpaces();

    // Attribute of the current element in one of the file's namespaces (null when absent).
    QString attribute(const QString& localName, const QString& namespaceURI);
    bool hasAttribute(const QString& localName, const QString& namespaceURI) { return !attribute(localName, namespaceURI).isNull(); }
    // Inside office:text and not inside a comment.
    bool inBody() const { return m_inTextElement && m_inAnnotationElement < 1; }
    // The style of that name in the style sheet, else among the automatic styles.
    qv::RefPtr<QVStyle> styleNamed(const QString& name);
    // The state of the element enclosing the current one, or null at the top.
    QVXMLImporterState* enclosingState() const;

    // Head (QVOpenDocImporter2Head.cpp).
    void startMeta();
    void startMetaItem();
    void startSettings();
    void endSettings();
    void startConfigItemSet();
    void startConfigItemMapNamed();
    void startConfigItemMapIndexed();
    void startConfigItemMapEntry();
    void endSettingsContainer();
    void startConfigItem();
    void startFontFaceDecls();
    void startFontFace();
    void startStyles();
    void endStyles();
    void startAutomaticStyles();
    void endAutomaticStyles();
    void startStyle();
    void endStyle();
    void startDefaultStyle();
    void startPropertiesElement(const QString& key);
    void startTabStops();
    void startTabStop();
    void startOutlineStyle();
    void startOutlineLevelStyle();
    void startListStyle();
    void startListLevelStyleNumber();
    void startListLevelStyleBullet();
    void startListLevelProperties();
    void startPageLayout();
    void endPageLayout();
    void startPageLayoutProperties();
    void startHeaderFooterStyle();
    void startHeaderFooterProperties();
    void endHeaderFooterStyle(bool header);
    void startMasterStyles();
    void startMasterPage();
    void endMasterPage();
    void startHeaderFooter();
    enum class HeaderFooterPart { Header,
        HeaderLeft,
        HeaderFirst,
        Footer,
        FooterLeft,
        FooterFirst };
    void endHeaderFooter(HeaderFooterPart part);
    QVStyle& topStyle();
    QVListStyle* lastListStyle() const;
    void addLevelStyle(const qv::Ref<QVListLevelStyle>& level);

    // Body (QVOpenDocImporter2Body.cpp).
    void startText();
    void endText();
    void startParagraph();
    void endParagraph();
    void startHeading();
    void startList();
    void endList();
    void startListItem();
    void startLink();
    void startField();
    void startUserIndexMark();
    void startUserIndexMarkStart();
    void startUserIndexMarkEnd();
    void startMarkerStart(quint64 type, bool point = false);
    void startMarkerEnd();
    void startAnnotation();
    void endAnnotation();
    void startDate();
    void startFrame();
    void startImage();
    // The text of the top state's storage from `location` to the end of that paragraph's contents.
    QString paragraphTextFrom(qint64 location);
    QUrl resolvedReference(const QString& reference) const;

    qv::RefPtr<QVStylesheet> m_currentStylesheet;
    // The document read, for the cache's key.
    QByteArray m_data;
    qv::RefPtr<ODFStylesheetCache> m_stylesheetCache;
    bool m_stylesMet { false };
    // The sheet of the office:styles being read came from the cache: its end has nothing to fix.
    bool m_stylesFromCache { false };
    // The sheet being read is kept in the cache once it is fixed up.
    bool m_keepsStyles { false };
    // Whether the office:styles starting now is the one a head ends with: the first, a child of the root.
    bool stylesEndTheHead();
    std::optional<qv::ValueDictionary> m_masterPages;
    qv::ValueDictionary m_references;
    std::optional<qv::ValueDictionary> m_settings;
    ODFSettingsBuilder m_settingsBuilder;
    QList<qv::Ref<qv::Object>> m_styleObjects;
    std::optional<qv::ValueDictionary> m_metaData;
    bool m_inTextElement { false };
    qint64 m_stopAfterLength { 0 };
    // The depth of the element stack inside office:text: a body-level paragraph's state lies one above.
    qsizetype m_bodyDepth { 0 };
    // Editing batches this reader opened on the body storage and has not closed.
    int m_openBatches { 0 };
    qint32 m_inAnnotationElement { 0 };
    // Spaces text:s elements may still add to this file's text (see startSpaces).
    qint64 m_spacesLeft { 10'000'000 };
    qv::RefPtr<QVOutline> m_currentOutline;
    qv::RefPtr<QXTextMarker> m_currentAnnotation;
    std::optional<qv::Result<qv::DateFormatter>> m_dateFormatter;
    QSizeF m_currentFrameSize { 0, 0 };
    QUrl m_baseURL;
    QUrl m_confiningFolderURL;
    qv::RefPtr<QVStylesheet> m_automaticStyles;
    // Bookmarks read from a lone text:bookmark: a point whose stored range stays empty, as it was
    // written (the text still carries it over one character).
    QSet<QString> m_pointBookmarks;
    // The character before the next one read into the top state's storage ('\n' at its start).
    QChar lastCharacterRead() const;

    qv::RefPtr<qv::TextStorage> m_pendingStorage;
    qv::ValueDictionary m_pendingAttributes;
    // The pending piece of a storage other than the body's; the body's are the last characters of
    // `m_bodyText`, not yet covered by a run.
    QString m_pendingText;
    qint64 m_pendingBodyLength = 0;
    // The body text gathered and not yet in the body storage, and its runs.
    QString m_bodyText;
    std::vector<qv::RunArray::Run> m_bodyRuns;
    // Whether the gathered body is as the storage's fix-ups would leave it: every paragraph in the
    // paragraph style of its first character throughout, the attachment attribute on U+FFFC only.
    // Followed run by run (`noteBodyRun`) over the paragraphs the reader ends; a separator among the
    // file's characters only splits one of them, whose parts then hold one style each too.
    struct BodyFixing {
        bool needsNone { true };
        bool paragraphOpen { false };
        qv::Value paragraphStyle; // of the first run of the paragraph open at the end of the gathered text
        struct RunFacts {
            qv::ValueDictionary attributes;
            qv::Value paragraphStyle;
            bool hasAttachment { false };
        };
        std::array<RunFacts, 2> recentRuns;
        std::size_t nextRecentRun { 0 };
    };
    BodyFixing m_bodyFixing;
    void noteBodyRun(qint64 length, const qv::ValueDictionary& attributes);
    // The last application of each style in the body: the same style over the same attributes gives
    // the same result, so runs of paragraphs and spans in one style apply it once.
    struct StyleApplication {
        qv::ValueDictionary input;
        qv::ValueDictionary output;
    };
    QHash<const QVStyle*, StyleApplication> m_applications;
    // The last outline entry put into a paragraph's attributes, and the dictionaries before and after.
    struct EntryApplication {
        qv::ValueDictionary input;
        qv::RefPtr<QVOutline> entry;
        qv::ValueDictionary output;
    };
    EntryApplication m_entryApplication;
    // Whether the element whose record was last asked for is a span (its start follows at once).
    bool m_nextElementIsSpan = false;
    // Names already looked up in the body: one scan of the sheets per name.
    QHash<QString, qv::RefPtr<QVStyle>> m_styleCache;
    // The last few names found, compared before the table is hashed: a body takes turns among few styles,
    // and hashing a name costs more than comparing it with a handful.
    struct RecentStyle {
        QString name;
        qv::RefPtr<QVStyle> style;
    };
    std::array<RecentStyle, 4> m_recentStyles;
    std::size_t m_nextRecentStyle = 0;
    void forgetStyleNames();
};
