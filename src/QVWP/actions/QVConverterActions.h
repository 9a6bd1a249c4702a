#pragma once

// The program's converters as actions: an importer per type the converter registry reads, an exporter
// per type it writes. Their bundles carry the identifiers the preferences store
// ("com.quorvel.Automator.RTFImportAction", "...FountainImporter", "...FDXExporter" ...); action modules
// with the same identifiers, found later, take their place.
//
// The import and export runs are shared with the action modules, which derive from the two classes:
//   import: one text dictionary {"NSTextStorage", "DocumentAttributes"} per file that could be read, in
//     input order. An RTF importer ends at the first file that fails and gives no array (with the error);
//     every other importer goes on and, when some files failed, gives the array and an error listing them.
//   export: each text dictionary is written to its own file: the first to "newFileFolderPath" /
//     "newFileName", the next ones to "name 2.ext", "name 3.ext" ...; the output is the array of every
//     path written, in input order. Failures are handled as for import (RTF ends, the others go on).

#include "QVWP/actions/QVAction.h"

#include "platform/text/TextStorage.h"

#include <QList>

class QVConverterRegistry;
class QVStyledTextStorage;

// One file read by an importer.
struct QVImportedText {
    qv::Ref<qv::TextStorage> text;
    qv::ValueDictionary documentAttributes;
};

class QVConverterImportAction : public QVAction {
public:
    // `type`: the file type read; empty takes the bundle's first accepted type.
    QVConverterImportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, const QVConverterRegistry& converters);
    QVConverterImportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure);

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override;

protected:
    const QVConverterRegistry& converters() const { return m_converters; }
    const QString& type() const { return m_type; }
    // Reads one file; the base reads its bytes and converts them with the converter of `type`.
    virtual std::optional<QVImportedText> importFile(const QString& path, qv::Error* error);

private:
    const QVConverterRegistry& m_converters;
    QString m_type;
    bool m_stopsAtFirstFailure;
};

class QVConverterExportAction : public QVAction {
public:
    // `type`: the file type written; empty takes the parameter "outputUTI", else the bundle's first
    // provided type. `singleAllowed`: a single text dictionary stands for an array of one.
    QVConverterExportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, bool singleAllowed, const QVConverterRegistry& converters);
    QVConverterExportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, bool singleAllowed);

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override;
    // The type this run writes.
    QString outputType() const;

protected:
    const QVConverterRegistry& converters() const { return m_converters; }
    // The attributes handed to the writer; the base gives the entry's "DocumentAttributes".
    virtual qv::ValueDictionary exportedAttributes(const qv::ValueDictionary& entry) const;
    // Writes one text to the path; the base through the converter of the type.
    [[nodiscard]] virtual bool exportText(const qv::TextStorage& text, const qv::ValueDictionary& attributes, const QString& type, const QString& path, qv::Error* error);

private:
    const QVConverterRegistry& m_converters;
    QString m_type;
    bool m_stopsAtFirstFailure;
    bool m_singleAllowed;
};

namespace QVConverterActions {

// The bundles of the registry's readers and writers, importers first, each list sorted by type.
QList<qv::Ref<QVActionBundle>> bundlesForConverters(const QVConverterRegistry& converters);
// The identifiers of the import and export actions of a type.
QString importActionIdentifier(const QString& type);
QString exportActionIdentifier(const QString& type);
// The principal classes of built-in actions by name ("QVConverterImportAction", "QVConverterExportAction").
QVActionBundle::Factory principalClassNamed(const QString& name, const QVConverterRegistry& converters);

// The bytes of a file to import: a clear error for a missing file, a folder, an unreadable or an
// oversized file.
std::optional<QByteArray> readFileData(const QString& path, qv::Error* error);
// A file of the type read by the registry's converter, as styled text and its document attributes.
std::optional<QVImportedText> readText(const QVConverterRegistry& converters, const QString& type, const QByteArray& data, qv::Error* error);
// The bytes of a text in a type whose files are single files (RTF, HTML ...), by the registry's converter.
std::optional<QByteArray> textData(const QVConverterRegistry& converters, const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error);
// A text written by the registry's converter of the type, atomically, to the path.
[[nodiscard]] bool writeText(const QVConverterRegistry& converters, const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& attributes, const QString& path, qv::Error* error);

} // namespace QVConverterActions
