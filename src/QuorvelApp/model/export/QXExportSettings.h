#pragma once

// The record of one export choice, which is also the stored form of an export preset: a dictionary with
// "name", "type" ("files", "eBook" or "outline"), "extension", "items" (the chosen texts as paths relative
// to the working copy), "metadata" and "options". Keys no accessor names are kept as they were read and
// written back unchanged.
//
// Preset files come from the project, so they are read as regular files of bounded size; one that is not
// a property-list dictionary gives no record.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

class QXExportSettings : public qv::Object {
public:
    struct Key {
        static inline const QString name = QStringLiteral("name");
        static inline const QString type = QStringLiteral("type");
        static inline const QString extension = QStringLiteral("extension");
        static inline const QString items = QStringLiteral("items");
        static inline const QString metadata = QStringLiteral("metadata");
        static inline const QString options = QStringLiteral("options");
    };
    // The program's error code (ErrorDomain::Quorvel) of a preset that could not be written.
    static constexpr qint64 PresetNotWrittenError = 1066;
    // A preset is a few short strings; anything larger is not one of ours.
    static constexpr qint64 MaximumPresetFileSize = qint64(1) << 20;

    QXExportSettings() = default;
    explicit QXExportSettings(qv::ValueDictionary settings)
        : m_settings(std::move(settings)) { }
    // The record stored in the file, or nothing when it cannot be read as a property-list dictionary.
    static qv::RefPtr<QXExportSettings> createWithContentsOfFile(const QString& path);

    const qv::ValueDictionary& settings() const { return m_settings; }

    QString presetName() const { return m_settings.value(Key::name).toString(); }
    void setPresetName(const QString& name) { set(Key::name, name); }
    QString exportType() const { return m_settings.value(Key::type).toString(); }
    void setExportType(const QString& type) { set(Key::type, type); }
    QString exportFormatExtension() const { return m_settings.value(Key::extension).toString(); }
    void setExportFormatExtension(const QString& extension) { set(Key::extension, extension); }
    QStringList projectItems() const;
    void setProjectItems(const QStringList& paths);
    qv::ValueDictionary metadata() const { return m_settings.value(Key::metadata).toDictionary(); }
    void setMetadata(const qv::ValueDictionary& metadata) { set(Key::metadata, metadata); }
    qv::ValueDictionary configurationOptions() const { return m_settings.value(Key::options).toDictionary(); }
    void setConfigurationOptions(const qv::ValueDictionary& options) { set(Key::options, options); }

    // The metadata keys that take several values (authors, subjects, languages, ...).
    static const QStringList& multipleValueKeys();

    // Writes the dictionary as an XML property list, atomically. A failure is code 1066 of the program's
    // domain, naming the preset.
    qv::Result<void> writeToFile(const QString& path) const;

    // Every key reads and writes the dictionary.
    qv::Value valueForKey(const QString& key) const override { return m_settings.value(key); }
    void setValueForKey(const qv::Value& value, const QString& key) override { set(key, value); }
    QString className() const override { return QStringLiteral("QXExportSettings"); }

private:
    qv::ValueDictionary m_settings;

    void set(const QString& key, const qv::Value& value);
};
