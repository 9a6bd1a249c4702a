/*
 * Turns the bytes of an FCF file into styled text and the document attributes of a screenplay.
 * After the signature and header length are checked, a loop takes one chunk at a time, with
 * readInteger moving the shared m_dataOffset forward, and appends its text with the attributes for
 * its element type. A bad header gives an error and no text, while a bad chunk ends the loop, sets
 * m_truncated and keeps what was read before it.
 */
#include "QVWP/converters/fcf/QVFCFReader.h"

#include "QVWP/controllers/QVCompletionController.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QtEndian>

namespace {

qv::Error readError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, QStringLiteral("The file is corrupted or is not an FCF screenplay."), reason);
}

// Margins are in points, 72 to the inch: 108 on the left is 1.5 inches, the other three sides have
// 1 inch.
qv::Ref<QVMasterPage> screenplayMasterPage()
{
    qv::PrintInfo printInfo = qv::PrintInfo::defaultPrintInfo();
    qv::Ref<QVMasterPage> page = QVMasterPage::masterPageWithPrintInfo(printInfo);
    page->setName(QVStyleStrings::localized("Standard"));
    if (const qv::RefPtr<QVPageLayout>& layout = page->pageLayout()) {
        layout->setLeftMargin(108);
        layout->setRightMargin(72);
        layout->setTopMargin(72);
        layout->setBottomMargin(72);
    }
    return page;
}

} // namespace

bool QVFCFReader::readInteger(quint32* value)
{
    // On failure neither the offset nor the value changes. The offset never passes the end of the
    // data, so the subtraction cannot go below zero.
    if (m_data.size() - m_dataOffset < 4)
        return false;
    *value = qFromBigEndian<quint32>(m_data.constData() + m_dataOffset);
    m_dataOffset += 4;
    return true;
}

// Takes the default completion lists without characters and locations, so a new script starts with
// no names or places. The outline level refers to its style by style name, not by the display name
// "Scene Heading".
qv::ValueDictionary QVFCFReader::defaultScreenplaySettings()
{
    qv::ValueDictionary completions = QVCompletionController::defaultCompletions();
    completions.remove(QStringLiteral("characters"));
    completions.remove(QStringLiteral("locations"));
    return {
        { QStringLiteral("outlineSettings"), qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("defaultStyle"), QStringLiteral("Scene_20_Heading") }, { QStringLiteral("displayName"), QStringLiteral("Scene") } } } } } },
        { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("defaultContentStyle"), QStringLiteral("Action") }, { QStringLiteral("completions"), completions } } },
    };
}

qv::RefPtr<QVStyledTextStorage> QVFCFReader::attributedStringWithData(const QByteArray& data, const qv::ValueDictionary*, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    qv::Ref<QVStylesheet> stylesheet = QVStylesheet::defaultScreenplayStylesheet();
    const qv::Ref<QVStyle> general = stylesheet->defaultParagraphStyle();
    // A style the sheet lacks falls back to the general style, so the table below has no empty
    // entry.
    const auto styleNamed = [&](const char* name) -> qv::Ref<QVStyle> {
        const qv::RefPtr<QVStyle> style = stylesheet->styleForName(QLatin1String(name));
        return style ? qv::Ref<QVStyle>(*style) : general;
    };
    // The sheet may call this style "Dialog" or "Dialogue"; the first is preferred, and if neither
    // exists the general style is used.
    qv::RefPtr<QVStyle> dialog = stylesheet->styleForName(QStringLiteral("Dialog"));
    const qv::Ref<QVStyle> styles[7] = { general, styleNamed("Scene_20_Heading"), styleNamed("Action"), styleNamed("Character"), styleNamed("Parenthetical"),
        dialog ? qv::Ref<QVStyle>(*dialog) : styleNamed("Dialogue"), styleNamed("Transition") };
    // The index is the element type stored in the file, so the order of the styles above must
    // match the numbers QVFCFWriter::elementTypeForPagination returns.
    qv::ValueDictionary attributesByType[7];
    for (int i = 0; i < 7; ++i)
        attributesByType[i] = styles[i]->attributes();

    // The state is reset here, so wasTruncated speaks of the latest call.
    m_data = data;
    m_dataOffset = 0;
    m_truncated = false;
    quint32 magic = 0;
    if (!readInteger(&magic) || magic != FileMagic) {
        qv::setError(error, readError(QStringLiteral("The data does not start with the FCF signature.")));
        return nullptr;
    }
    if (m_data.size() < HeaderLength) {
        qv::setError(error, readError(QStringLiteral("The FCF header is incomplete.")));
        return nullptr;
    }
    // Skips the four numbers after the signature without looking at them: 4 + 4 * 4 = 20 bytes.
    m_dataOffset = HeaderLength;

    qv::Ref<QVStyledTextStorage> result = QVStyledTextStorage::create();
    result->beginEditing();
    while (m_dataOffset < m_data.size()) {
        quint32 chunk = 0, length = 0, type = 0;
        // One to three stray bytes after the last chunk also end up here and mark the file as
        // truncated.
        if (!readInteger(&chunk) || chunk != ChunkMagic) {
            m_truncated = true;
            break;
        }
        // The length counts the type and the text; it must hold the type and stay within the data.
        if (!readInteger(&length) || length < 4 || qsizetype(length) > m_data.size() - m_dataOffset || !readInteger(&type)) {
            m_truncated = true;
            break;
        }
        // A length of 12 means 4 bytes of type and 8 of text. A length of 4 is valid and gives an
        // empty text.
        const qsizetype textLength = qsizetype(length) - 4;
        QString text = QString::fromLatin1(m_data.constData() + m_dataOffset, textLength);
        m_dataOffset += textLength;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Type 0 and unknown types above 6 take entry 0, the general style, which also keeps the
        // index inside the table.
        result->appendString(text, attributesByType[type >= 1 && type <= 6 ? type : 0]);
    }
    result->endEditing();

    if (documentAttributes) {
        *documentAttributes = {
            { QVStylesheetDocumentAttribute, stylesheet },
            { QStringLiteral("settings"), defaultScreenplaySettings() },
            { QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), screenplayMasterPage() } } },
        };
    }
    return result;
}
