#pragma once

// One entry of a PDF book edition: a project text (or a generated text such as a table of contents) with
// its book role, template text, starting-page rule, page numbering and text transformations, read from
// and written to one dictionary of the edition's "files". It also keeps what the build made for it
// (prepared text, template text, its own PDF, its place in the book) and drops exactly what a change
// makes stale, from least to most: the PDF (layout), the prepared text (source file), the template text
// (a book variable), the style map (template, or everything).
//
// The undoable setters register their own undo on the project's undo manager with the value before the
// change, apply the value and drop what became stale.

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QXPDFEdition;
class QXStyledTextObject;
class RDFResource;

class QXPDFEditionItem : public qv::Object {
public:
    struct Key {
        static inline const QString path = QStringLiteral("path");
        static inline const QString title = QStringLiteral("title");
        static inline const QString role = QStringLiteral("role");
        static inline const QString templatePath = QStringLiteral("templatePath");
        static inline const QString generated = QStringLiteral("generated");
        static inline const QString includeInTOC = QStringLiteral("includeInTOC");
        static inline const QString flushFirstParagraph = QStringLiteral("convertToFlushFirstParagraph");
        static inline const QString smartQuotes = QStringLiteral("convertToTypographersQuotes");
        static inline const QString smartDashes = QStringLiteral("convertToEmDashes");
        static inline const QString hyphenateText = QStringLiteral("hyphenateText");
        static inline const QString replaceSectionSeparator = QStringLiteral("replaceSectionSeparator");
        static inline const QString replacementSeparator = QStringLiteral("replacementSeparator");
        static inline const QString startingPage = QStringLiteral("startingPage");
        static inline const QString startingPageNumber = QStringLiteral("startingPageNumber");
        static inline const QString startingPDFPageIndex = QStringLiteral("startingPDFPageIndex");
        static inline const QString startingPDFPageNumber = QStringLiteral("startingPDFPageNumber");
        static inline const QString replaceStyles = QStringLiteral("replaceStyles");
        static inline const QString pageCount = QStringLiteral("pageCount");
        static inline const QString styleMap = QStringLiteral("styleMap");
    };

    // A new item: role "text", every switch on, the default separator, starting on the next page.
    QXPDFEditionItem();
    // An item read from a dictionary; absent keys read as described beside each field.
    static qv::Ref<QXPDFEditionItem> createWithDictionaryRepresentation(const qv::ValueDictionary& dictionary);
    // The stored dictionary with this relative path (left out for generated items).
    qv::ValueDictionary dictionaryRepresentationWithPath(const std::optional<QString>& path) const;

    QXPDFEdition* pdfEdition() const;
    void setPdfEdition(QXPDFEdition* edition);
    // The project text; while there is one, the item's title follows its title.
    const qv::RefPtr<RDFResource>& resource() const { return m_resource; }
    void setResource(qv::RefPtr<RDFResource> resource);

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(std::optional<QString> title) { m_title = std::move(title); }
    const std::optional<QString>& path() const { return m_path; }
    void setPath(std::optional<QString> path) { m_path = std::move(path); }
    const std::optional<QString>& role() const { return m_role; }
    void setRole(std::optional<QString> role) { m_role = std::move(role); }
    const std::optional<QString>& templatePath() const { return m_templatePath; }
    void setTemplatePath(std::optional<QString> path) { m_templatePath = std::move(path); }
    bool isGeneratedFile() const { return m_isGeneratedFile; }
    void setGeneratedFile(bool generated) { m_isGeneratedFile = generated; }
    // "next", "odd" or "even"; anything else starts on the next page.
    const QString& startingPage() const { return m_startingPage; }
    void setStartingPage(const QString& page) { m_startingPage = page; }
    // 0: numbering continues; otherwise it restarts at this number.
    quint64 startingPageNumber() const { return m_startingPageNumber; }
    void setStartingPageNumber(quint64 number) { m_startingPageNumber = number; }
    quint64 pageCount() const { return m_pageCount; }
    void setPageCount(quint64 count) { m_pageCount = count; }
    bool shouldIncludeInTOC() const { return m_shouldIncludeInTOC; }
    void setShouldIncludeInTOC(bool include) { m_shouldIncludeInTOC = include; }
    bool flushFirstParagraph() const { return m_flushFirstParagraph; }
    void setFlushFirstParagraph(bool flush) { m_flushFirstParagraph = flush; }
    bool useSmartQuotes() const { return m_useSmartQuotes; }
    void setUseSmartQuotes(bool use) { m_useSmartQuotes = use; }
    bool useSmartDashes() const { return m_useSmartDashes; }
    void setUseSmartDashes(bool use) { m_useSmartDashes = use; }
    bool hyphenateText() const { return m_hyphenateText; }
    void setHyphenateText(bool hyphenate) { m_hyphenateText = hyphenate; }
    bool replaceSectionSeparator() const { return m_replaceSectionSeparator; }
    void setReplaceSectionSeparator(bool replace) { m_replaceSectionSeparator = replace; }
    const QString& replacementSeparator() const { return m_replacementSeparator; }
    void setReplacementSeparator(const QString& separator) { m_replacementSeparator = separator; }
    bool shouldReplaceStyles() const { return m_shouldReplaceStyles; }
    void setShouldReplaceStyles(bool replace) { m_shouldReplaceStyles = replace; }
    quint64 startingPDFPageIndex() const { return m_startingPDFPageIndex; }
    void setStartingPDFPageIndex(quint64 index) { m_startingPDFPageIndex = index; }
    quint64 startingPDFPageNumber() const { return m_startingPDFPageNumber; }
    void setStartingPDFPageNumber(quint64 number) { m_startingPDFPageNumber = number; }
    // Rows {"currentStyle", "replacementStyle", "availableStyles"}; absent until made or read.
    const std::optional<qv::ValueArray>& replacementStyleMap() const { return m_replacementStyleMap; }
    void setReplacementStyleMap(std::optional<qv::ValueArray> map) { m_replacementStyleMap = std::move(map); }
    // Remakes the map from the styles the prepared text uses and the template text's style sheet, which
    // first gains a "Heading n" style for every heading level in use that it lacks: a stored map keeps
    // the choices that still fit (rows of styles no longer used go, new styles get default rows), an
    // absent or empty one becomes the default map. Nothing changes without both texts.
    void updateReplacementStyleMap();
    // The template style that the row of a text style names; none without such a row or choice.
    std::optional<QString> replacementStyleForStyle(const QString& currentStyle) const;

    // Products of the build.
    const qv::RefPtr<QXStyledTextObject>& styledTextObject() const { return m_styledTextObject; }
    void setStyledTextObject(qv::RefPtr<QXStyledTextObject> text);
    const qv::RefPtr<QXStyledTextObject>& templateTextObject() const { return m_templateTextObject; }
    void setTemplateTextObject(qv::RefPtr<QXStyledTextObject> text);
    // The item's own rendered pages (PDF bytes); setting them with a page count also sets `pageCount`.
    const std::optional<QByteArray>& pdfData() const { return m_pdfData; }
    void setPdfData(std::optional<QByteArray> data, std::optional<quint64> pageCount = std::nullopt);
    bool needsBuild() const { return m_needsBuild; }
    // Also marks the edition.
    void setNeedsBuild(bool needsBuild);

    // Dropping products.
    void invalidateVariable(const QString& name);
    void invalidateTemplate();
    void invalidateSourceFile();
    void invalidateLayout();
    void invalidateAll();

    // Undoable properties (the inspector's bindings).
    QString undoableLocalizedRole() const;
    void setUndoableLocalizedRole(const QString& label);
    bool undoableIncludeInTOC() const { return m_shouldIncludeInTOC; }
    void setUndoableIncludeInTOC(bool include);
    bool undoableApplyTemplateStyles() const { return m_shouldReplaceStyles; }
    void setUndoableApplyTemplateStyles(bool apply);
    std::optional<QString> undoableTemplatePath() const { return m_templatePath; }
    void setUndoableTemplatePath(std::optional<QString> path);
    bool undoableUseSmartQuotes() const { return m_useSmartQuotes; }
    void setUndoableUseSmartQuotes(bool use);
    bool undoableUseSmartDashes() const { return m_useSmartDashes; }
    void setUndoableUseSmartDashes(bool use);
    bool undoableFlushFirstParagraph() const { return m_flushFirstParagraph; }
    void setUndoableFlushFirstParagraph(bool flush);
    QString undoableStartingPage() const { return m_startingPage; }
    void setUndoableStartingPage(QString page);
    // 1: numbering restarts (at 1 when chosen), 0: it continues.
    quint64 undoablePageNumberingMatrixIndex() const { return m_startingPageNumber != 0 ? 1 : 0; }
    void setUndoablePageNumberingMatrixIndex(quint64 index);
    // Empty while numbering continues; a number that reads negative as a signed integer shows as 1.
    std::optional<quint64> undoableStartingPageNumber() const;
    void setUndoableStartingPageNumber(std::optional<quint64> number);
    bool undoableHyphenateText() const { return m_hyphenateText; }
    void setUndoableHyphenateText(bool hyphenate);
    bool undoableReplaceSectionSeparator() const { return m_replaceSectionSeparator; }
    void setUndoableReplaceSectionSeparator(bool replace);
    QString undoableReplacementSeparator() const { return m_replacementSeparator; }
    void setUndoableReplacementSeparator(QString separator);
    // The replacement of one row of the style map (a text style without a row gets one); the text is
    // prepared again with it. Undo brings back the row's earlier choice.
    void setUndoableReplacementStyle(const QString& currentStyle, std::optional<QString> replacement);

    QString className() const override { return QStringLiteral("QXPDFEditionItem"); }

private:
    // Registers the undo of an undoable setter with the value before the change.
    template<typename V>
    void registerUndo(void (QXPDFEditionItem::*setter)(V), std::decay_t<V> oldValue);
    // Registers an undo on the project's undo manager; it runs only while the item lives.
    void registerUndoAction(std::function<void(QXPDFEditionItem&)> action);
    void dropProducts(bool styleMap, bool templateText, bool preparedText);

    qv::RefPtr<RDFResource> m_resource;
    qv::KeyValueObservation m_resourceTitleObservation;
    std::optional<QByteArray> m_pdfData;
    bool m_needsBuild { false };
    std::optional<qv::ValueArray> m_replacementStyleMap;
    qv::WeakPtr<QXPDFEdition> m_pdfEdition;
    std::optional<QString> m_title;
    std::optional<QString> m_path;
    std::optional<QString> m_role;
    std::optional<QString> m_templatePath;
    bool m_isGeneratedFile { false };
    QString m_startingPage;
    quint64 m_startingPageNumber { 0 };
    quint64 m_pageCount { 0 };
    bool m_shouldIncludeInTOC { true };
    bool m_flushFirstParagraph { true };
    bool m_useSmartQuotes { true };
    bool m_useSmartDashes { true };
    bool m_hyphenateText { true };
    bool m_replaceSectionSeparator { true };
    QString m_replacementSeparator;
    bool m_shouldReplaceStyles { true };
    quint64 m_startingPDFPageIndex { 0 };
    quint64 m_startingPDFPageNumber { 0 };
    qv::RefPtr<QXStyledTextObject> m_styledTextObject;
    qv::RefPtr<QXStyledTextObject> m_templateTextObject;
};
