#include "QVWP/converters/rtf/QVRTFTableDestinations.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"

QVRTFFontTableDestination::QVRTFFontTableDestination(QVRTFDocument* document)
    : QVRTFDestination(QVRTFFontTableType, document)
    , m_fontTable(qv::make<QVFontTable>())
{
    m_fontTable->properties().insert(RTFDestinationTypeKey, qint64(QVRTFFontTableType));
}

void QVRTFFontTableDestination::addFont()
{
    if (m_fontTable->fonts().size() < QVRTFDocument::maxTableEntries)
        m_fontTable->addFont(QVFont::font());
}

void QVRTFFontTableDestination::startGroup()
{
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
    if (!m_fontTable->fonts().isEmpty())
        QVStyleRTFAdditions::setFontProperty(*m_fontTable->fonts().last(), word, value);
}

void QVRTFFontTableDestination::setText(const QString& text)
{
    if (!m_fontTable->fonts().isEmpty())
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
    if (m_currentGroup == 0 && m_stylesheet->styles().size() < QVRTFDocument::maxTableEntries) {
        auto style = qv::make<QVStyle>();
        style->setTabStops({});
        m_stylesheet->styles().append(style);
    }
    countGroupStart();
}

void QVRTFStylesheetDestination::endGroup()
{
    countGroupEnd();
}

void QVRTFStylesheetDestination::setProperty(const QVRTFControlWord& word, qint64 value)
{
    if (m_stylesheet->styles().isEmpty() || m_currentGroup == 0)
        return;
    QVStyle& style = *m_stylesheet->styles().last();
    if (word.index == QVRTFFontNumber) {
        const auto& table = m_stylesheet->fontTable();
        if (!table)
            return;
        for (const auto& font : table->fonts()) {
            if (font->fontNumber() == value) {
                style.setFont(font->nsFont());
                break;
            }
        }
        return;
    }
    QVStyleRTFAdditions::setProperty(style, word, value);
}

void QVRTFStylesheetDestination::setText(const QString& text)
{
    if (m_stylesheet->styles().isEmpty() || m_currentGroup == 0)
        return;
    QVStyleRTFAdditions::setText(*m_stylesheet->styles().last(), text);
}
