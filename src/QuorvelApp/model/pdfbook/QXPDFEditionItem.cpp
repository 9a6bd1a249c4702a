// An entry of a PDF book edition: its stored settings and the build products a change makes stale.

#include "QuorvelApp/model/pdfbook/QXPDFEditionItem.h"

#include "QuorvelApp/model/pdfbook/PDFEditionValues.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/stylesheets/QVStyleMapKeys.h"

#include "platform/foundation/LocalizedString.h"

#include <algorithm>

// Holds one book entry's settings, moves them between a dictionary and fields, and decides which
// build products an edit discards. The undoable setters register the old value for undo first,
// because registering after the assignment would record the new one. They then assign and, except
// for the role, discard what went stale here or notify the edition. The invalidate methods meet in
// dropProducts, which clears the PDF and the chosen products and raises the build flag here and in
// the edition. The edition is held weakly; without one, edits still apply but register no undo.
QXPDFEditionItem::QXPDFEditionItem()
    : m_role(QStringLiteral("text"))
    , m_startingPage(QXPDFEdition::defaultPagination())
    , m_replacementSeparator(QXPDFEdition::defaultSeparator())
{
}

// Fields assigned unconditionally lose their constructor defaults: a dictionary without a role
// does not keep "text", and a missing starting page becomes "next" instead of defaultPagination().
qv::Ref<QXPDFEditionItem> QXPDFEditionItem::createWithDictionaryRepresentation(const qv::ValueDictionary& dictionary)
{
    using PDFEditionValues::booleanReading;
    using PDFEditionValues::optionalString;
    qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
    item->m_replacementStyleMap.reset();
    item->m_title = optionalString(dictionary, Key::title);
    item->m_path = optionalString(dictionary, Key::path);
    item->m_role = optionalString(dictionary, Key::role);
    // Only this switch and hyphenation are guarded by contains, so an absent key keeps their
    // default of true. The other switches take whatever booleanReading makes of a missing value.
    if (dictionary.contains(Key::includeInTOC))
        item->m_shouldIncludeInTOC = booleanReading(dictionary.value(Key::includeInTOC));
    if (dictionary.contains(Key::hyphenateText))
        item->m_hyphenateText = booleanReading(dictionary.value(Key::hyphenateText));
    item->m_templatePath = optionalString(dictionary, Key::templatePath);
    item->m_flushFirstParagraph = booleanReading(dictionary.value(Key::flushFirstParagraph));
    item->m_useSmartQuotes = booleanReading(dictionary.value(Key::smartQuotes));
    item->m_useSmartDashes = booleanReading(dictionary.value(Key::smartDashes));
    item->m_replaceSectionSeparator = booleanReading(dictionary.value(Key::replaceSectionSeparator));
    item->m_shouldReplaceStyles = booleanReading(dictionary.value(Key::replaceStyles));
    if (booleanReading(dictionary.value(Key::generated)))
        item->m_isGeneratedFile = true;
    item->m_replacementSeparator = optionalString(dictionary, Key::replacementSeparator).value_or(QXPDFEdition::defaultSeparator());
    item->m_startingPage = optionalString(dictionary, Key::startingPage).value_or(QStringLiteral("next"));
    // The numbers pass through a signed integer: a stored -3 becomes 18446744073709551613 in the
    // unsigned field, and the cast on writing turns it back into -3.
    item->m_startingPageNumber = static_cast<quint64>(dictionary.value(Key::startingPageNumber).toInteger());
    item->m_startingPDFPageIndex = static_cast<quint64>(dictionary.value(Key::startingPDFPageIndex).toInteger());
    item->m_startingPDFPageNumber = static_cast<quint64>(dictionary.value(Key::startingPDFPageNumber).toInteger());
    item->m_pageCount = static_cast<quint64>(dictionary.value(Key::pageCount).toInteger());
    const qv::Value styleMap = dictionary.value(Key::styleMap);
    if (styleMap.kind() == qv::Value::Kind::Array)
        item->m_replacementStyleMap = styleMap.toArray();
    // Runs after title and role are both read. The translated text becomes an ordinary title, so
    // it is written out with the dictionary from then on.
    if (!item->m_title && item->m_role == QXPDFEditionRoles::TableOfContentsRole)
        item->m_title = qv::localizedString(QStringLiteral("Table of Contents"));
    return item;
}

// The path comes from the argument, not from m_path, so the caller decides what the stored entry
// points to.
qv::ValueDictionary QXPDFEditionItem::dictionaryRepresentationWithPath(const std::optional<QString>& path) const
{
    qv::ValueDictionary dictionary;
    const auto putString = [&](const QString& key, const std::optional<QString>& value) {
        if (value)
            dictionary.insert(key, *value);
    };
    putString(Key::path, path);
    putString(Key::title, m_title);
    putString(Key::role, m_role);
    putString(Key::templatePath, m_templatePath);
    // The flag is written only when true, and the path put in above is taken out again, so a
    // generated item stores no path whatever the caller passed.
    if (m_isGeneratedFile) {
        dictionary.insert(Key::generated, true);
        dictionary.remove(Key::path);
    }
    dictionary.insert(Key::includeInTOC, m_shouldIncludeInTOC);
    dictionary.insert(Key::flushFirstParagraph, m_flushFirstParagraph);
    dictionary.insert(Key::smartQuotes, m_useSmartQuotes);
    dictionary.insert(Key::smartDashes, m_useSmartDashes);
    dictionary.insert(Key::hyphenateText, m_hyphenateText);
    dictionary.insert(Key::replaceSectionSeparator, m_replaceSectionSeparator);
    dictionary.insert(Key::replacementSeparator, m_replacementSeparator);
    dictionary.insert(Key::startingPage, m_startingPage);
    dictionary.insert(Key::startingPageNumber, static_cast<qint64>(m_startingPageNumber));
    dictionary.insert(Key::startingPDFPageIndex, static_cast<qint64>(m_startingPDFPageIndex));
    dictionary.insert(Key::startingPDFPageNumber, static_cast<qint64>(m_startingPDFPageNumber));
    dictionary.insert(Key::replaceStyles, m_shouldReplaceStyles);
    dictionary.insert(Key::pageCount, static_cast<qint64>(m_pageCount));
    // An absent map writes no key while an empty one writes an empty array, so the two stay
    // distinct when the dictionary is read back.
    if (m_replacementStyleMap)
        dictionary.insert(Key::styleMap, *m_replacementStyleMap);
    return dictionary;
}

void QXPDFEditionItem::setResource(qv::RefPtr<RDFResource> resource)
{
    // The old observation ends before the resource is replaced; otherwise a title change in the
    // former resource could still overwrite this item's title. Passing null stops here and leaves
    // the last title in place.
    m_resourceTitleObservation.invalidate();
    m_resource = std::move(resource);
    if (!m_resource)
        return;
    // The callback holds the item weakly, so it does not keep the item alive and does nothing once
    // the item is gone.
    const qv::WeakPtr<QXPDFEditionItem> weakSelf(*this);
    m_resourceTitleObservation = m_resource->observe(QStringLiteral("title"), {}, [weakSelf](qv::Object& object, const qv::KeyValueChange&) {
        if (QXPDFEditionItem* item = weakSelf.get())
            item->m_title = static_cast<RDFResource&>(object).title();
    });
}

void QXPDFEditionItem::setStyledTextObject(qv::RefPtr<QXStyledTextObject> text)
{
    m_styledTextObject = std::move(text);
}

void QXPDFEditionItem::setTemplateTextObject(qv::RefPtr<QXStyledTextObject> text)
{
    m_templateTextObject = std::move(text);
}

// The page count changes only when both data and a count are given. Clearing the data, even with a
// count, keeps the previous number, and the build flag is not touched.
void QXPDFEditionItem::setPdfData(std::optional<QByteArray> data, std::optional<quint64> pageCount)
{
    m_pdfData = std::move(data);
    if (m_pdfData && pageCount)
        m_pageCount = *pageCount;
}

// The edition receives the same value, false as well as true. Without an edition only the item's
// own flag changes.
void QXPDFEditionItem::setNeedsBuild(bool needsBuild)
{
    m_needsBuild = needsBuild;
    if (QXPDFEdition* edition = m_pdfEdition.get())
        edition->setNeedsBuild(needsBuild);
}

// The flags choose what goes besides the PDF, which is dropped in every case because each caller
// reports a change that affects the pages.
void QXPDFEditionItem::dropProducts(bool styleMap, bool templateText, bool preparedText)
{
    if (styleMap)
        m_replacementStyleMap.reset();
    if (templateText)
        m_templateTextObject = nullptr;
    if (preparedText)
        m_styledTextObject = nullptr;
    // Dropping the pages keeps the page count: the book's numbering still needs it until the next build.
    m_pdfData.reset();
    setNeedsBuild(true);
}

// The variable's name is not looked at, so a change to any variable drops both texts. The style
// map stays, and with it the chosen replacements.
void QXPDFEditionItem::invalidateVariable(const QString&)
{
    dropProducts(false, true, true);
}

// The style map goes too, since its rows name styles of the template being replaced.
void QXPDFEditionItem::invalidateTemplate()
{
    dropProducts(true, true, true);
}

void QXPDFEditionItem::invalidateSourceFile()
{
    dropProducts(false, false, true);
}

// With all flags false only the PDF goes, so the next build can reuse the prepared text.
void QXPDFEditionItem::invalidateLayout()
{
    dropProducts(false, false, false);
}

void QXPDFEditionItem::invalidateAll()
{
    dropProducts(true, true, true);
}

// Without an edition or a host this returns silently, and the calling setter still makes its
// change. Since the action calls a setter, running an undo registers another one holding the value
// it replaces.
void QXPDFEditionItem::registerUndoAction(std::function<void(QXPDFEditionItem&)> action)
{
    QXPDFEdition* edition = m_pdfEdition.get();
    QXDigitalEditionHost* host = edition ? edition->host() : nullptr;
    if (!host)
        return;
    const qv::WeakPtr<QXPDFEditionItem> weakSelf(*this);
    host->editionUndoManager().registerUndo(this, [weakSelf, action = std::move(action)] {
        if (QXPDFEditionItem* item = weakSelf.get())
            action(*item);
    });
}

// V is deduced from the setter alone, because decay_t is not a deduced context; that lets callers
// pass nullopt or a plain value for an optional. The decayed type makes oldValue a copy, so a
// setter taking a const reference does not leave the lambda pointing at the changed field.
template<typename V>
void QXPDFEditionItem::registerUndo(void (QXPDFEditionItem::*setter)(V), std::decay_t<V> oldValue)
{
    registerUndoAction([setter, oldValue](QXPDFEditionItem& item) { (item.*setter)(oldValue); });
}

// An item without a role, or with a role missing from the table, yields an empty string.
QString QXPDFEditionItem::undoableLocalizedRole() const
{
    return m_role ? QXPDFEditionRoles::localizedRolesByRoles().value(*m_role) : QString();
}

void QXPDFEditionItem::setUndoableLocalizedRole(const QString& label)
{
    registerUndo(&QXPDFEditionItem::setUndoableLocalizedRole, undoableLocalizedRole());
    const QHash<QString, QString> roles = QXPDFEditionRoles::rolesByLocalizedRoles();
    // The iterator points into the local hash, which therefore has to outlive the lookup. A label
    // that matches no role clears the role.
    const auto role = roles.constFind(label);
    m_role = role != roles.cend() ? std::optional<QString>(*role) : std::nullopt;
}

// The item's own pages are unaffected, so its products stay and only the edition's table of
// contents is invalidated.
void QXPDFEditionItem::setUndoableIncludeInTOC(bool include)
{
    registerUndo(&QXPDFEditionItem::setUndoableIncludeInTOC, m_shouldIncludeInTOC);
    m_shouldIncludeInTOC = include;
    if (QXPDFEdition* edition = m_pdfEdition.get())
        edition->invalidateTOC();
}

// Only the prepared text and PDF go; the style map survives, so switching styles back on finds the
// earlier choices.
void QXPDFEditionItem::setUndoableApplyTemplateStyles(bool apply)
{
    registerUndo(&QXPDFEditionItem::setUndoableApplyTemplateStyles, m_shouldReplaceStyles);
    m_shouldReplaceStyles = apply;
    invalidateSourceFile();
}

void QXPDFEditionItem::setUndoableTemplatePath(std::optional<QString> path)
{
    registerUndo(&QXPDFEditionItem::setUndoableTemplatePath, m_templatePath);
    m_templatePath = std::move(path);
    invalidateTemplate();
}

// Quote conversion is part of preparing the text, so laying out the old prepared text again would
// not show the change.
void QXPDFEditionItem::setUndoableUseSmartQuotes(bool use)
{
    registerUndo(&QXPDFEditionItem::setUndoableUseSmartQuotes, m_useSmartQuotes);
    m_useSmartQuotes = use;
    invalidateSourceFile();
}

void QXPDFEditionItem::setUndoableUseSmartDashes(bool use)
{
    registerUndo(&QXPDFEditionItem::setUndoableUseSmartDashes, m_useSmartDashes);
    m_useSmartDashes = use;
    invalidateSourceFile();
}

void QXPDFEditionItem::setUndoableFlushFirstParagraph(bool flush)
{
    registerUndo(&QXPDFEditionItem::setUndoableFlushFirstParagraph, m_flushFirstParagraph);
    m_flushFirstParagraph = flush;
    invalidateSourceFile();
}

void QXPDFEditionItem::setUndoableStartingPage(QString page)
{
    registerUndo(&QXPDFEditionItem::setUndoableStartingPage, m_startingPage);
    m_startingPage = std::move(page);
    invalidateLayout();
}

// The index is stored as the number itself: 0 continues numbering, 1 restarts at 1. With 7 stored,
// choosing 0 registers 7 for undo, and undoing calls setUndoableStartingPageNumber(7); undoing
// through the index would bring back only 1.
void QXPDFEditionItem::setUndoablePageNumberingMatrixIndex(quint64 index)
{
    // Undone to the number itself: switching numbering back on brings back the number it restarted at.
    registerUndo(&QXPDFEditionItem::setUndoableStartingPageNumber, m_startingPageNumber != 0 ? std::optional<quint64>(m_startingPageNumber) : std::nullopt);
    m_startingPageNumber = index;
    invalidateLayout();
}

std::optional<quint64> QXPDFEditionItem::undoableStartingPageNumber() const
{
    if (m_startingPageNumber == 0)
        return std::nullopt;
    // A stored -3 is a huge unsigned number whose signed cast is negative, so 1 is returned while
    // the field keeps its value.
    return static_cast<qint64>(m_startingPageNumber) < 0 ? 1 : m_startingPageNumber;
}

// An empty value and 0 both store 0, so either one makes numbering continue and reads back as
// empty.
void QXPDFEditionItem::setUndoableStartingPageNumber(std::optional<quint64> number)
{
    registerUndo(&QXPDFEditionItem::setUndoableStartingPageNumber, undoableStartingPageNumber());
    m_startingPageNumber = number.value_or(0);
    invalidateLayout();
}

// Hyphenation counts as layout here, so unlike the quote and dash switches it keeps the prepared
// text.
void QXPDFEditionItem::setUndoableHyphenateText(bool hyphenate)
{
    registerUndo(&QXPDFEditionItem::setUndoableHyphenateText, m_hyphenateText);
    m_hyphenateText = hyphenate;
    invalidateLayout();
}

void QXPDFEditionItem::setUndoableReplaceSectionSeparator(bool replace)
{
    registerUndo(&QXPDFEditionItem::setUndoableReplaceSectionSeparator, m_replaceSectionSeparator);
    m_replaceSectionSeparator = replace;
    invalidateSourceFile();
}

void QXPDFEditionItem::setUndoableReplacementSeparator(QString separator)
{
    registerUndo(&QXPDFEditionItem::setUndoableReplacementSeparator, m_replacementSeparator);
    m_replacementSeparator = std::move(separator);
    invalidateSourceFile();
}

// Works on a copy of the map, starting from an empty one if absent. With no map, choosing "B" for
// style "A" creates one row holding both; undo passes nullopt, which removes the choice but leaves
// the row for "A".
void QXPDFEditionItem::setUndoableReplacementStyle(const QString& currentStyle, std::optional<QString> replacement)
{
    registerUndoAction([currentStyle, old = replacementStyleForStyle(currentStyle)](QXPDFEditionItem& item) { item.setUndoableReplacementStyle(currentStyle, old); });
    qv::ValueArray map = m_replacementStyleMap.value_or(qv::ValueArray());
    auto row = std::find_if(map.begin(), map.end(), [&](const qv::Value& value) { return value.toDictionary().value(QXStyleMapCurrentStyleKey).toString() == currentStyle; });
    if (row == map.end()) {
        map.append(qv::ValueDictionary { { QXStyleMapCurrentStyleKey, currentStyle } });
        // Appending may move the array's storage, so the iterator is taken again from the new end.
        row = map.end() - 1;
    }
    // The row is edited as a separate dictionary and written back whole, so its other keys are
    // kept.
    qv::ValueDictionary changed = row->toDictionary();
    if (replacement)
        changed.insert(QXStyleMapReplacementStyleKey, *replacement);
    else
        changed.remove(QXStyleMapReplacementStyleKey);
    *row = changed;
    m_replacementStyleMap = std::move(map);
    // invalidateTemplate would reset the map just stored; this call drops only the prepared text
    // and PDF.
    invalidateSourceFile();
}

std::optional<QString> QXPDFEditionItem::replacementStyleForStyle(const QString& currentStyle) const
{
    if (!m_replacementStyleMap)
        return std::nullopt;
    for (const qv::Value& value : *m_replacementStyleMap) {
        const qv::ValueDictionary row = value.toDictionary();
        // A row without a replacement key does not count as a match, so a style that is listed but
        // has no choice gives nullopt, like an unlisted one.
        if (row.value(QXStyleMapCurrentStyleKey).toString() == currentStyle && row.contains(QXStyleMapReplacementStyleKey))
            return row.value(QXStyleMapReplacementStyleKey).toString();
    }
    return std::nullopt;
}

// Null when no edition was set or the edition is gone, so callers have to check the result.
QXPDFEdition* QXPDFEditionItem::pdfEdition() const
{
    return m_pdfEdition.get();
}

void QXPDFEditionItem::setPdfEdition(QXPDFEdition* edition)
{
    m_pdfEdition = edition;
}
