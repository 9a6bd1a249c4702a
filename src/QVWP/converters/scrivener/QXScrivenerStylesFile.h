#pragma once

// The package-wide styles file of a newer Scrivener package ("Files/styles.xml"): its "Style" elements,
// the style sheet made from its paragraph styles (every text of the import uses it), and the restoring of
// those styles inside an imported text, whose RTF marks styled passages with inline markers.

#include "QXScrivenerStyle.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <QMap>
#include <QStringList>

#include <optional>

class QXScrivenerStylesFile {
public:
    // The styles of the file, or none when the data is not well-formed XML.
    static std::optional<QXScrivenerStylesFile> read(const QByteArray& data);

    const QMap<QString, QXScrivenerStyle>& styles() const { return m_styles; }
    // The default paragraph style followed by one style per paragraph style of the file.
    const qv::Ref<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    // The style made for the identifier; none for unknown identifiers and character styles.
    qv::RefPtr<QVStyle> styleForIdentifier(const QString& identifier) const;

    // Removes the markers from the text and applies what they mark: heading levels to the paragraph
    // formatting, paragraph styles (by index into `stylesMap`) as the named paragraph style. Character
    // style markers only disappear. A stray marker (an end without a start, a start while one of its kind
    // is open) is removed and otherwise ignored.
    void fixStylesInTextStorage(qv::MutableAttributedString& text, const QStringList& stylesMap) const;

private:
    explicit QXScrivenerStylesFile(qv::Ref<QVStylesheet> stylesheet)
        : m_stylesheet(std::move(stylesheet)) { }

    QMap<QString, QXScrivenerStyle> m_styles;
    qv::Ref<QVStylesheet> m_stylesheet;
    QMap<QString, qv::Ref<QVStyle>> m_quorvelStyles;
};
