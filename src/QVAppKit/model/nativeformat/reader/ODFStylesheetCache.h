#pragma once

// Style sheets read from office:styles, kept for the next text that starts with the same bytes. The texts
// of a project mostly carry the same head (declaration, root, meta data, settings, font faces and named
// styles, all written by this program); reading and fixing up the same named styles again for each of
// them would cost more than the rest of a short text.
//
// A sheet is found by everything its reader saw up to the end of office:styles: every byte from the
// document's start to that end tag. Two documents sharing those bytes leave the reader in the same state
// there, so the sheet one of them built is the sheet the other would build. Only plain heads are kept
// (`plainHeadLength`); anything else is read as always.
//
// The kept sheets are private deep copies, never handed out: each text gets a copy of its own, which it
// may change without touching the cache or another text. Nothing invalidates an entry, since its key is
// its content; the oldest goes when the cache is full.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

class ODFStylesheetCache : public qv::Object {
public:
    static constexpr std::size_t Capacity = 8;

    // The length of the document's head through the end tag of office:styles, when the head is plain: an
    // optional XML declaration at the very start, then only elements, attributes and text (no comment,
    // CDATA section, document type or processing instruction); the root is office:document declaring the
    // office prefix as the office namespace, no other element declares that prefix, and office:styles is
    // the first such child of the root. None otherwise.
    static std::optional<qsizetype> plainHeadLength(QByteArrayView document);

    // A copy of the sheet kept for the head this document starts with, with `fontTable` as its font
    // table; none when nothing is kept for its head. A kept head is one `plainHeadLength` measured, so a
    // document starting with it has that head: no scan is needed to find it.
    qv::RefPtr<QVStylesheet> copyOfSheet(QByteArrayView document, const qv::RefPtr<QVFontTable>& fontTable);
    // Keeps a copy of `sheet` (as it is now) for the document's head, when the head is plain.
    void keepSheet(QByteArrayView document, const QVStylesheet& sheet);

    // How many sheets were handed out from the cache (for checks that the cache is used).
    qint64 hits() const { return m_hits; }

    QString className() const override { return QStringLiteral("ODFStylesheetCache"); }

private:
    struct Entry {
        QByteArray head;
        qv::Ref<QVStylesheet> sheet;
    };
    std::vector<Entry> m_entries;
    qint64 m_hits { 0 };
};
