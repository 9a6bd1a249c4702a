#pragma once

// Finds the actions that import files, export texts and edit texts, tells which of them convert from one
// type identifier to another, keeps the user's preferred importer and exporter per file type, and makes a
// fresh action from a bundle on demand.
//
// Bundles come from two places, in this order: the program's own converters (the converter registry's
// readers and writers, as importers and exporters), then the action descriptions found below the search
// folder ("<name>.action" folders holding "description.json" with "CFBundleIdentifier", "AMAccepts"
// {"Types"}, "AMProvides" {"Types"}, "AMName", "QVVendorTitle", "AMDefaultParameters" and
// "NSPrincipalClass"). One bundle per identifier is kept: the one found last, in the last place.
// Bundles are matched by their type lists alone (plain equality); the registry knows nothing of what an
// action does.
//
// The preferences live in the user defaults under "QVPreferredImporters" and "QVPreferredExporters"
// (type identifier -> bundle identifier), read once at creation and written whole by the setters.
// Main thread only; the shared instance is made once.

#include "QVWP/actions/QVAction.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/Forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QVConverterRegistry;

inline const QString QVQuorvelContentUTI = QStringLiteral("com.quorvel.quorvel.styled-text-object");
inline const QString QVPreferredImportersKey = QStringLiteral("QVPreferredImporters");
inline const QString QVPreferredExportersKey = QStringLiteral("QVPreferredExporters");

class QVActionRegistry {
public:
    // The shared registry over the shared converters, the installed "Automator" folder and the standard
    // user defaults.
    static QVActionRegistry& sharedInstance();

    QVActionRegistry(const QVConverterRegistry& converters, QString searchPath, qv::UserDefaults& defaults);

    static qv::ValueDictionary defaultImportPreferences();
    static qv::ValueDictionary defaultExportPreferences();

    const QList<qv::Ref<QVActionBundle>>& allActionBundles();
    void updateAllActionBundles();
    void updateActionsFromPath(const QString& path, QList<qv::Ref<QVActionBundle>>& actions) const;
    const QString& searchPath() const { return m_searchPath; }

    qv::RefPtr<QVAction> actionWithBundle(const QVActionBundle& bundle, qv::Error* error) const;
    qv::RefPtr<QVAction> actionWithIdentifier(const QString& identifier);
    QList<qv::Ref<QVAction>> actionsForConversion(const QString& fromType, const QString& toType);
    qv::RefPtr<QVAction> actionForConversionFromUTI(const QString& fromType, const QUrl& toURL);
    qv::RefPtr<QVAction> actionForConversionFromURL(const QUrl& fromURL, const QString& toType);
    qv::RefPtr<QVAction> preferredActionForConversionFromUTI(const QString& fileType);
    qv::RefPtr<QVAction> preferredActionForConversionToUTI(const QString& fileType);
    // The same, or a clear error naming the type when nothing converts it.
    qv::RefPtr<QVAction> importActionForType(const QString& fileType, qv::Error* error);
    qv::RefPtr<QVAction> exportActionForType(const QString& fileType, qv::Error* error);

    QString preferredImporterIdentifierForUTI(const QString& type) const;
    QString preferredExporterIdentifierForUTI(const QString& type) const;
    // An empty identifier removes the choice.
    void setPreferredImporterIdentifier(const QString& identifier, const QString& type);
    void setPreferredExporterIdentifier(const QString& identifier, const QString& type);

    QStringList importableUTIs();
    QStringList exportableUTIs();
    QStringList importableExtensions();
    QStringList exportableExtensions();

    static QString UTIForExtension(const QString& extension);
    static QString extensionForUTI(const QString& type);
    static QStringList extensionsForUTI(const QString& type);
    QString displayNameForUTI(const QString& type) const;

private:
    QList<qv::Ref<QVAction>> matches(const QString& fromType, const QString& toType);
    qv::RefPtr<QVAction> preferred(const QString& identifier, const QList<qv::Ref<QVAction>>& matches) const;
    QStringList typeList(bool accepted);
    QStringList extensionList(bool accepted);

    const QVConverterRegistry& m_converters;
    QString m_searchPath;
    qv::UserDefaults& m_defaults;
    QList<qv::Ref<QVActionBundle>> m_allActionBundles;
    QHash<QString, QString> m_displayNames;
    qv::ValueDictionary m_preferredImporters;
    qv::ValueDictionary m_preferredExporters;
};
