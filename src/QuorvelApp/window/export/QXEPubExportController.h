#pragma once

// The step controller of ePub and Kindle export. The user arranges the chosen items and gives each a
// publication role (cover, title page, book body ...), enters the title, author, description and further
// metadata, and for Kindle names the outside converter (QXKindleGen) and what to keep beside the book.
// The arranged items go to the ePub writer in order, each with its role; a Kindle book is the ePub run
// through the converter. Book editions cannot be part of a digital edition.
//
// Steps: ePub: arrange, metadata. Kindle: arrange, metadata, options, with the converter set-up first
// while no usable converter is named.
//
// Main thread only; a Kindle export waits for the converter (within its time limit).

#include "QuorvelApp/window/export/QXDigitalEditionExportController.h"
#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/foundation/Value.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVEPubWriter;
struct QVEPubItem;

namespace qv {
class AttributedString;
}

class QXEPubExportController final : public QXDigitalEditionExportController {
public:
    struct Role {
        QString label;
        QString opfRole;
    };
    struct MetadataKey {
        QString key;
        QString displayName; // empty: never written
        bool isList { false };
    };
    struct MetadataElement {
        QString displayName;
        QString value;
    };
    inline static const QString PublicationRoleKey = QStringLiteral("publicationRole");

    explicit QXEPubExportController(QuorvelDocument* document = nullptr);
    ~QXEPubExportController() override;

    static const QList<Role>& publicationRoles();
    static const QList<MetadataKey>& availableMetadataKeys();
    static QStringList availableMetadataDisplayNames();

    bool isKindleExport() const { return m_isKindleExport; }
    bool saveIntermediateHTMLFiles() const { return m_saveIntermediateHTMLFiles; }
    void setSaveIntermediateHTMLFiles(bool save);
    bool saveKindleGenLog() const { return m_saveKindleGenLog; }
    void setSaveKindleGenLog(bool save);
    bool isKindleGenPathInvalid() const { return m_isKindleGenPathInvalid; }
    const QString& kindleGenWarning() const { return m_kindleGenWarning; }
    const QString& kindleGenResults() const { return m_kindleGenResults; }
    // Stores the converter's path in the user defaults and checks it.
    void setKindleGenPath(const QString& path);
    // How long a converter run of this export may take before it is stopped.
    int kindleGenTimeLimitMilliseconds() const { return m_kindleGenTimeLimit; }
    void setKindleGenTimeLimitMilliseconds(int milliseconds) { m_kindleGenTimeLimit = milliseconds; }
    void checkKindleGenPath();
    // Opens the converter's download page (QXKindleGen::downloadURL) in the web browser.
    bool downloadKindleGen();
    // Shows the converter's file in the file manager; false when none is set or it is gone.
    bool showKindleGenInFinder();
    // The last converter run's warnings and errors, for display (QXKindleGen::preflightLog).
    qv::Ref<qv::AttributedString> preflightLogFromKindleGenResults() const;

    // The export workflows on offer, listed only (never run): every "*.workflow" in the resource folder's
    // "Workflows/Export", then every one found at any depth under "Workflows/Export" in the user's
    // application-support folder. Links are not followed, nor folders named "*.workflow" entered.
    QStringList availableWorkflows() const;
    static QStringList availableWorkflows(const QString& resourcesFolder, const QString& supportFolder);

    QString publicationTitle() const { return m_publicationTitle; }
    void setPublicationTitle(const QString& title) { m_publicationTitle = title; }
    QString publicationAuthor() const { return m_publicationAuthor; }
    void setPublicationAuthor(const QString& author) { m_publicationAuthor = author; }
    QString publicationDescription() const { return m_publicationDescription; }
    void setPublicationDescription(const QString& description) { m_publicationDescription = description; }
    const QList<MetadataElement>& publicationMetadata() const { return m_publicationMetadata; }
    void setPublicationMetadata(const QList<MetadataElement>& elements);
    // Adds an element named after the first display name no element uses yet (empty when all are used).
    void addMetadataElement();

    // The role stored on the item; a null role when it has none.
    static Role roleOfItem(const QXExportItem& item);
    static void setRoleOfItem(QXExportItem& item, const Role& role);
    QList<qv::Ref<QXExportItem>> itemsWithOPFRole(const QString& role) const;
    QStringList roleLabels() const override;
    QString roleLabelOfItem(const QXExportItem& item) const override { return roleOfItem(item).label; }
    void setRoleLabelOfItem(QXExportItem& item, const QString& label) override;

    // The values of the elements named after the key, in order; none when the key has no display name.
    QStringList metadataValuesForKey(const QString& key) const;
    qv::ValueDictionary metadataDocumentAttributes() const;
    qv::ValueDictionary epubDocumentAttributes() const;
    // `skipped` gets the titles of arranged items that give nothing to export.
    QList<QVEPubItem> epubItems(QStringList* skipped = nullptr) const;

    bool wantsDirectoryURL() const override;
    QString preferredFilename() const override;
    bool canExportItem(const QXExportItem& item) const override;
    void willDisplayStep(quint64 index) override;
    bool canGoForward() const override;
    QList<QWidget*> steps() override;
    quint64 currentStep() const { return m_currentStep; }
    qv::Ref<QXExportSettings> currentSettings() const override;
    void setCurrentSettings(const QXExportSettings& settings) override;
    qv::Result<void> exportToURL(const QString& path) override;
    qv::Result<void> exportToDirectory(const QString& path) override;
    // After a Kindle export whose converter reported warnings or errors: an alert that shows them.
    void presentExportResultInWindow(QWidget* window, std::function<void()> done) override;

    // "mobi" makes a Kindle book, any other an ePub; the steps follow.
    void setExportFormatExtension(const QString& extension) override;

    QString className() const override { return QStringLiteral("QXEPubExportController"); }

protected:
    void ensureContentsDefaults() override;

private:
    bool m_isKindleExport { false };
    bool m_saveIntermediateHTMLFiles { false };
    bool m_saveKindleGenLog { false };
    bool m_isKindleGenPathInvalid { false };
    QString m_kindleGenWarning;
    QString m_kindleGenResults;
    int m_kindleGenTimeLimit { QXKindleGen::DefaultTimeLimitMilliseconds };
    QString m_publicationTitle;
    QString m_publicationAuthor;
    QString m_publicationDescription;
    QList<MetadataElement> m_publicationMetadata;
    quint64 m_currentStep { 0 };
    QList<QPointer<QWidget>> m_steps;
    QPointer<QWidget> m_metadataView;
    QPointer<QWidget> m_kindleSetupView;
    QPointer<QWidget> m_kindleOptionsView;

    void buildSteps();
    bool kindleGenIsUsable() const;
    qv::Result<QByteArray> epubData(QVEPubWriter& writer) const;
    // The step views (QXEPubExportSteps.cpp).
    QWidget* metadataView();
    QWidget* kindleSetupView();
    QWidget* kindleOptionsView();
    void refreshKindleSetupView();
    void refreshMetadataView();
    void refreshKindleOptionsView();
};
