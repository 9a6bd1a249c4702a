#pragma once

// The base of the export step controllers: the export panel gives it the tree of project items and the
// chosen format's extension, and a subclass per export type writes the chosen items. The base answers
// which items will be exported (the checked leaves, in tree order, skipping what `canExportItem` refuses
// and all below it) and records that choice as settings; everything else is a subclass's.
//
// Main thread only.

#include "QuorvelApp/model/export/QXExportSettings.h"
#include "QuorvelApp/model/goals/QXExportItem.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

#include <functional>
#include <limits>

class QWidget;
class QuorvelDocument;

class QXExportController : public qv::Object {
public:
    using Items = QList<qv::Ref<QXExportItem>>;
    // The step index `willDisplayStep` gets when the panel goes back to its first page.
    static constexpr quint64 FirstPageStep = std::numeric_limits<quint64>::max();

    explicit QXExportController(QuorvelDocument* document = nullptr);
    ~QXExportController() override;

    QuorvelDocument* document() const;

    // The destination is a folder rather than a file.
    virtual bool wantsDirectoryURL() const { return false; }
    // The name the save panel proposes, or a null string.
    virtual QString preferredFilename() const { return {}; }
    QString exportFormatExtension() const { return m_exportFormatExtension; }
    virtual void setExportFormatExtension(const QString& extension) { m_exportFormatExtension = extension; }
    qv::RefPtr<QXExportSettings> settings() const { return m_settings; }
    void setSettings(qv::RefPtr<QXExportSettings> settings) { m_settings = std::move(settings); }

    const Items& exportableItems() const { return m_exportableItems; }
    virtual void setExportableItems(const Items& items) { m_exportableItems = items; }
    // Assembled afresh on every read, so it always follows the latest check marks.
    Items itemsToExport() const { return assembleItemsToExport(); }

    // The choice as a record (the chosen items' paths relative to the working copy); a preset to apply.
    virtual qv::Ref<QXExportSettings> currentSettings() const;
    virtual void setCurrentSettings(const QXExportSettings&) { }
    virtual void willDisplayStep(quint64) { }
    virtual bool canExportItem(const QXExportItem&) const { return true; }
    virtual bool canGoForward() const { return true; }
    virtual bool canGoBack() const { return true; }

    // The pages shown after the panel's first page, in order; none for a controller without steps. The
    // views belong to the controller.
    virtual QList<QWidget*> steps() { return {}; }
    // Told when the steps or `canGoForward` change (the panel follows them).
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

    // Writes the chosen items to a file; every controller that exports to a file overrides it (the base
    // raises a programming error).
    virtual qv::Result<void> exportToURL(const QString& path);
    // Writes them into a folder; the base has no folder export and fails with
    // ExportErrors::UnsupportedDestination. Work the user stopped fails with qv::userCancelledError().
    virtual qv::Result<void> exportToDirectory(const QString& path);
    // After a successful export: shows what the writer should know about it on `window` (the base shows
    // nothing), then calls `done`.
    virtual void presentExportResultInWindow(QWidget* window, std::function<void()> done);

    QString className() const override { return QStringLiteral("QXExportController"); }

protected:
    virtual Items assembleItemsToExport() const;
    void announceChange() const
    {
        if (m_changeHandler)
            m_changeHandler();
    }

private:
    qv::WeakPtr<QuorvelDocument> m_document;
    QString m_exportFormatExtension;
    qv::RefPtr<QXExportSettings> m_settings;
    Items m_exportableItems;
    std::function<void()> m_changeHandler;

    void visit(const qv::Ref<QXExportItem>& item, Items& into) const;
};
