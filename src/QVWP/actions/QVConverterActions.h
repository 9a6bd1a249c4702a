#pragma once

// The program's converters as actions: an importer per type the converter registry reads, an exporter
// per type it writes. Their bundles carry the identifiers the preferences store
// ("com.quorvel.Automator.RTFImportAction" ...).

#include "QVWP/actions/QVAction.h"

#include <QList>

class QVConverterRegistry;

namespace QVConverterActions {

// The bundles of the registry's readers and writers, importers first, each list sorted by type.
QList<qv::Ref<QVActionBundle>> bundlesForConverters(const QVConverterRegistry& converters);
// "com.quorvel.Automator.<Name>ImportAction" / "...ExportAction" for a type.
QString importActionIdentifier(const QString& type);
QString exportActionIdentifier(const QString& type);
// The principal classes of built-in actions by name ("QVConverterImportAction", "QVConverterExportAction").
QVActionBundle::Factory principalClassNamed(const QString& name, const QVConverterRegistry& converters);

} // namespace QVConverterActions
