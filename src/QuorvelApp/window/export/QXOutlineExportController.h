#pragma once

// The step controller of outline export: the chosen part of the project tree as an outline, either an
// OPML 1.0 file (a destination ending in "opml") or a styled text with one heading per item (its title,
// styled by its depth) and a body paragraph for its summary, converted to the destination's format by the
// action the registry prefers for it (QXActionExport).
//
// Check marks decide what is written, differently in the two forms: the text form writes a folder's own
// heading only when the folder is fully checked, but writes its checked items below a partly checked
// folder as well; OPML leaves out every item that is not fully checked, with everything below it. Below a
// text file, check marks play no part: its headings are written when its outline shows.
//
// Main thread only.

#include "QuorvelApp/window/export/QXExportController.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

class QVActionRegistry;
class QVStyle;
class RDFResource;
struct _xmlNode;

class QXOutlineExportController final : public QXExportController {
public:
    explicit QXOutlineExportController(QuorvelDocument* document = nullptr);
    ~QXOutlineExportController() override;

    // The registry whose actions convert the text form; the shared one unless set (unowned).
    void setActionRegistry(QVActionRegistry* registry) { m_registry = registry; }

    QString preferredFilename() const override;
    // Writes the OPML document or the converted text form; a destination without the format's extension
    // gets it.
    qv::Result<void> exportToURL(const QString& path) override;
    qv::Result<void> exportOPMLToURL(const QString& path);

    // The styled text of the chosen items, built afresh.
    qv::Ref<QVStyledTextStorage> textStorageRepresentation();
    // The style sheet of the text form; the default one until set. It keeps the heading styles made for
    // levels it lacked.
    qv::Ref<QVStylesheet> stylesheet();
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet) { m_stylesheet = std::move(stylesheet); }
    // The heading style of a level (0 is the body style); a level the sheet lacks gets a copy of the
    // nearest lower level's style, named "Heading <level>", added to the sheet once.
    qv::Ref<QVStyle> styleForLevel(qint64 level);

    QString className() const override { return QStringLiteral("QXOutlineExportController"); }

private:
    QVActionRegistry* m_registry { nullptr };
    qv::RefPtr<QVStyledTextStorage> m_outline;
    qint64 m_depth { 0 };
    qv::RefPtr<QVStylesheet> m_stylesheet;

    void addTextForItem(const QXExportItem& item);
    void addTextForResource(const RDFResource& resource);
    void addText(const QString& string, const qv::ValueDictionary& attributes);
    static void addTextForItemToElement(const QXExportItem& item, _xmlNode* element);
    static void recursivelyAddTextForResourceToElement(const RDFResource& resource, _xmlNode* element);
    static void addTextForResourceToElement(const RDFResource& resource, _xmlNode* element);
};
