#pragma once

// Reads FCF, the older binary screenplay format: a 20-byte header (magic "FCF2" and four numbers) and then
// one chunk per paragraph ("FTXT", a big-endian length, the element type and the text, paragraphs ended by
// carriage returns). Paragraphs get the styles of the default screenplay style sheet by element type;
// the document attributes are those of a new screenplay (style sheet, settings with the default
// completion lists, the "Standard" master page).
//
// Every chunk size is checked against the data before it is used: a chunk that runs past the end, or whose
// length is too small to hold its type, ends reading, and the text read so far is the result, marked as
// read in part (`wasTruncated`). Bytes above 0x7F read as Latin-1.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>

class QVStyle;
class QVStylesheet;
class QVStyledTextStorage;

class QVFCFReader {
public:
    static constexpr quint32 FileMagic = 0x46434632; // "FCF2"
    static constexpr quint32 ChunkMagic = 0x46545854; // "FTXT"
    static constexpr qsizetype HeaderLength = 20;

    // None, with an error, when the data does not start with a complete header.
    qv::RefPtr<QVStyledTextStorage> attributedStringWithData(const QByteArray& data, const qv::ValueDictionary* options, qv::ValueDictionary* documentAttributes, qv::Error* error);
    bool wasTruncated() const { return m_truncated; }

    // The settings a new screenplay starts with: outline settings and the default completion lists.
    static qv::ValueDictionary defaultScreenplaySettings();

private:
    bool readInteger(quint32* value);

    QByteArray m_data;
    qsizetype m_dataOffset { 0 };
    bool m_truncated { false };
};
