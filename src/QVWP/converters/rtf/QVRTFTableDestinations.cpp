/*
 * Builds the font table and the style sheet while the groups, words and text of their RTF groups
 * arrive. A group opened at the table's own level appends an entry, deeper groups are only
 * counted, and words and text are handed to QVStyleRTFAdditions for the last entry. The state both
 * classes share in form is m_currentGroup, which tells the levels apart, and m_ignoringEntry,
 * which stays set until the next entry starts. A style looks up its font through the document
 * while it is being read.
 */
#include "QVWP/converters/rtf/QVRTFTableDestinations.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <QDebug>

#include <utility>

QVRTFFontTableDestination::QVRTFFontTableDestination(QVRTFDocument* document)
    : QVRTFDestination(QVRTFFontTableType, document)
    , m_fontTable(qv::make<QVFontTable>())
{
    m_fontTable->properties().insert(RTFDestinationTypeKey, qint64(QVRTFFontTableType));
}

namespace {

// Whether a table with `size` entries takes one more; the first entry refused is reported.
bool tableTakesEntry(qsizetype size, bool& reported, const char* table)
{
    // The flag belongs to the calling destination, so each table warns once by itself, however
    // many entries it refuses.
    if (size < QVRTFDocument::maxTableEntries)
        return true;
    if (!std::exchange(reported, true))
        qWarning().noquote() << QStringLiteral("WARNING: The RTF %1 holds more than %2 entries; the rest are ignored.").arg(QLatin1String(table)).arg(QVRTFDocument::maxTableEntries);
    return false;
}

} // namespace

void QVRTFFontTableDestination::addFont()
{
    // A refused entry has to be remembered: its words and text still arrive, and without the flag
    // they would overwrite the last font that was kept.
    m_ignoringEntry = !tableTakesEntry(m_fontTable->fonts().size(), m_reportedLimit, "font table");
    if (!m_ignoringEntry)
        m_fontTable->addFont(QVFont::font());
}

void QVRTFFontTableDestination::startGroup()
{
    // The level is tested before this group is counted; the other way round no group would look
    // like the start of an entry.
    if (m_currentGroup == 0)
        addFont();
    countGroupStart();
}

void QVRTFFontTableDestination::endGroup()
{
    countGroupEnd();
}

void QVRTFFontTableDestination::setProperty(const QVRTFControlWord& word, qint64 value)
{
    // A table written without a group per font starts each entry with its number.
    if (word.index == QVRTFFontNumber && m_currentGroup == 0)
        addFont();
    // Words that come before the first font have no entry to go to and are dropped.
    if (!m_ignoringEntry && !m_fontTable->fonts().isEmpty())
        QVStyleRTFAdditions::setFontProperty(*m_fontTable->fonts().last(), word, value);
}

void QVRTFFontTableDestination::setText(const QString& text)
{
    if (!m_ignoringEntry && !m_fontTable->fonts().isEmpty())
        QVStyleRTFAdditions::setFontText(*m_fontTable->fonts().last(), text);
}

QVRTFStylesheetDestination::QVRTFStylesheetDestination(QVRTFDocument* document, qv::RefPtr<QVFontTable> fontTable)
    : QVRTFDestination(QVRTFStylesheetType, document)
    , m_stylesheet(qv::make<QVStylesheet>(std::move(fontTable)))
{
    m_stylesheet->properties().insert(RTFStylesheetTypeKey, qint64(QVRTFStylesheetType));
}

void QVRTFStylesheetDestination::startGroup()
{
    if (m_currentGroup == 0) {
        m_ignoringEntry = !tableTakesEntry(m_stylesheet->styles().size(), m_reportedLimit, "style sheet");
        if (!m_ignoringEntry) {
            auto style = qv::make<QVStyle>();
            // The entry starts with an explicitly empty tab list, so the style's tab stops are
            // those its own words add.
            style->setTabStops({});
            m_stylesheet->styles().append(style);
        }
    }
    countGroupStart();
}

void QVRTFStylesheetDestination::endGroup()
{
    countGroupEnd();
}

void QVRTFStylesheetDestination::setProperty(const QVRTFControlWord& word, qint64 value)
{
    // Unlike the font table, a style needs its own group: words at the sheet's level are dropped
    // instead of changing the style read last.
    if (m_stylesheet->styles().isEmpty() || m_currentGroup == 0 || m_ignoringEntry)
        return;
    QVStyle& style = *m_stylesheet->styles().last();
    if (word.index == QVRTFFontNumber) {
        // A number without a font leaves the style's font as it is.
        if (qv::RefPtr<QVFont> font = document() ? document()->fontAtIndex(value) : nullptr)
            style.setFont(font->nsFont());
        return;
    }
    QVStyleRTFAdditions::setProperty(style, word, value);
}

void QVRTFStylesheetDestination::setText(const QString& text)
{
    if (m_stylesheet->styles().isEmpty() || m_currentGroup == 0 || m_ignoringEntry)
        return;
    QVStyleRTFAdditions::setText(*m_stylesheet->styles().last(), text);
}
