#pragma once

// Copy, paste and drop in a project text: a copy carries the text's markers and the properties of its
// project images beside the rich text; a paste puts them back (comments and bookmarks with new
// identifiers, images tied to their project items); project items and files pasted or dropped become
// links or project images. Added by the text editor after the styled editor's own pasteboard feature.

#include "QVAppKit/editors/editor/pasteboard/QXTextMarkerPasteboard.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

#include "platform/text/Forward.h"

class QUrl;
class QXTextEditorContext;

class QXTextPasteboardFeature final : public QVPasteboardHandling, public QVDragHandling {
public:
    explicit QXTextPasteboardFeature(QXTextEditorContext& editor);

    QStringList writablePasteboardTypes() const override;
    QStringList readablePasteboardTypes() const override;
    void writeSelection(QXRolloverTextView& view, QMimeData& data) override;
    bool readSelection(QXRolloverTextView& view, const QMimeData& data, qv::Range range) override;
    void applyCustomTypes(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text) override;
    bool acceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 index) override;

private:
    struct Icon;
    using ImageRun = QXTextMarkerPasteboard::ImageRun;
    using MarkerRun = QXTextMarkerPasteboard::MarkerRun;

    bool ownsText(const QXRolloverTextView& view) const;
    void nameBookmarks(qv::Range range);
    // Markers of this kind are shown in the text.
    bool shown(quint64 type) const;
    QList<Icon> restoreMarkers(const QList<MarkerRun>& runs, qv::MutableAttributedString& text);
    static void insertIcons(QList<Icon> icons, qv::MutableAttributedString& text);
    void extendSurroundingMarker(const qv::TextStorage& storage, qv::Range range, qv::MutableAttributedString& text);
    void restoreImages(const QList<ImageRun>& records, qv::MutableAttributedString& text);
    void restoreImage(qint64 index, const ImageRun* record, qv::MutableAttributedString& text);
    static qv::ValueDictionary insertionAttributes(QXRolloverTextView& view, qv::Range range);
    static void insert(QXRolloverTextView& view, qv::Range range, const qv::AttributedString& text);
    qv::Ref<qv::MutableAttributedString> linkText(const QString& title, const QUrl& url, const qv::ValueDictionary& attributes, bool asSpan);
    bool readResourceIdentifiers(QXRolloverTextView& view, const QMimeData& data, qv::Range range);
    bool readFiles(QXRolloverTextView& view, const QList<QString>& paths, qv::Range range);

    QXTextEditorContext& m_text;
};
