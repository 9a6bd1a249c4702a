#pragma once

// The project's side of exporting: the tree of export items over the project's items, the project's
// export presets, and each item in the form the exporters take (an exportable object).
//
// Presets are property lists in the working copy's "settings" folder (at any depth), named
// "export-preset.plist" or "export-preset-N.plist"; they are loaded on first use and saved with the
// project, and adding or removing one marks the project edited.
//
// An exportable object is a dictionary: for a text, "NSTextStorage" (a copy prepared for export) and
// "DocumentAttributes" (the text's own, with the project's model, a copy of its style sheet that the copy's
// paragraphs refer to, and title, author and comment filled in where the text has none); for an image,
// "NSImage" (the picture file's bytes, known to decode), "DocumentAttributes" (its title) and "NSURL".
// Any other item (a story sheet) is exported by the project's plug-in for its type, through the provider
// the plug-ins' library installs when the program starts: the sheet rendered as text.
// The exporters may change the text and its styles freely: nothing reaches the project.
//
// Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/export/QXExportSettings.h"
#include "QuorvelApp/model/goals/QXExportItem.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QVPlugin;
class QuorvelDocument;
class RDFResource;

class ProjectExport final : public QuorvelDocumentComponent {
public:
    struct Key {
        static inline const QString textStorage = QStringLiteral("NSTextStorage");
        static inline const QString documentAttributes = QStringLiteral("DocumentAttributes");
        static inline const QString image = QStringLiteral("NSImage");
        static inline const QString url = QStringLiteral("NSURL");
    };
    // The first and last name of the user, for texts that name no author; either may be empty.
    struct UserName {
        QString first;
        QString last;
    };
    using UserNameProvider = std::function<UserName()>;
    using ObjectProvider = std::function<std::optional<qv::ValueDictionary>(const RDFResource& item, const QString& basePath)>;
    // How a plug-in renders an item of its type for export; nothing when it cannot.
    using PluginObjectProvider = std::function<std::optional<qv::ValueDictionary>(QVPlugin& plugin, const RDFResource& item, const QString& basePath)>;

    explicit ProjectExport(QuorvelDocument& document);
    static ProjectExport& of(QuorvelDocument& document);

    // The tree below the item, every node off, with the item icons the project shows.
    qv::Ref<QXExportItem> exportItemForResource(RDFResource& resource) const;
    // One tree per item of the project's root container (the trash is not offered).
    QList<qv::Ref<QXExportItem>> rootExportItems() const;

    // The presets, sorted by name (then by file).
    QList<qv::Ref<QXExportSettings>> exportPresets();
    // Writes the preset to the first free preset file and keeps it; a preset that could not be written is
    // not kept and the error says why.
    qv::Result<void> addExportPreset(const qv::RefPtr<QXExportSettings>& preset);
    // Deletes the preset's file and forgets it; a record that is not one of the presets changes nothing.
    void removeExportPreset(const QXExportSettings& preset);
    // The file a kept preset is stored in, or a null string.
    QString pathOfExportPreset(const QXExportSettings& preset) const;

    // The item as the exporters take it, or nothing when it cannot be exported (see above).
    std::optional<qv::ValueDictionary> exportableObjectForResource(const RDFResource& resource);
    std::optional<qv::ValueDictionary> exportableObjectForStyledTextResource(const RDFResource& resource);
    void setUserNameProvider(UserNameProvider provider) { m_userName = std::move(provider); }
    // Replaces the plug-ins for this project's other items (tests).
    void setObjectProvider(ObjectProvider provider) { m_objectProvider = std::move(provider); }
    // Process-wide: installed once by the plug-ins' library when the program starts.
    static void setPluginObjectProvider(PluginObjectProvider provider);
    static bool hasPluginObjectProvider();

    // Picture files are read up to this size.
    static constexpr qint64 MaximumImageFileSize = qint64(256) << 20;

    void projectWillClose() override { m_presets.reset(); }

private:
    QuorvelDocument& m_document;
    std::optional<QMap<QString, qv::Ref<QXExportSettings>>> m_presets;
    UserNameProvider m_userName;
    ObjectProvider m_objectProvider;

    QMap<QString, qv::Ref<QXExportSettings>>& loadedPresets();
    std::optional<qv::ValueDictionary> exportableObjectForImage(const RDFResource& resource) const;
};
