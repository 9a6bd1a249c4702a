#pragma once

// The installed action modules (<build>/lib/Automator) behind a registry with its own defaults file, and
// small texts and files for the actions to work on.

#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace actionstest {

struct Actions {
    QTemporaryDir folder;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));
    QVActionRegistry registry { QVConverterRegistry::shared(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/Automator")), *defaults };

    // A fresh action of the module with that class name ("FountainImporter"); fails the test without it.
    qv::Ref<QVAction> make(const QString& name)
    {
        const QString identifier = name == QLatin1String("ApplyStylesByMatchingText") ? QStringLiteral("com.quorvel.Automator.ReplaceStylesByMatchingText")
                                                                                      : QStringLiteral("com.quorvel.Automator.") + name;
        qv::RefPtr<QVAction> action = registry.actionWithIdentifier(identifier);
        if (!action || action->className() != name)
            throw std::runtime_error("no module for " + name.toStdString());
        return qv::Ref<QVAction>(*action);
    }

    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            throw std::runtime_error("cannot write fixture");
        return path;
    }

    // An exporter told to write into the folder under that name.
    qv::Ref<QVAction> exporter(const QString& name, const QString& fileName)
    {
        qv::Ref<QVAction> action = make(name);
        action->setOption(QStringLiteral("newFileFolderPath"), folder.path());
        action->setOption(QStringLiteral("newFileName"), fileName);
        return action;
    }
};

inline qv::ValueDictionary textDictionary(const qv::Ref<qv::TextStorage>& storage, const qv::ValueDictionary& attributes = {})
{
    qv::ValueDictionary entry { { QVActionTextStorageKey, qv::Value(storage) } };
    if (!attributes.isEmpty())
        entry.insert(QVActionDocumentAttributesKey, attributes);
    return entry;
}

inline qv::TextStorage& storageOf(const qv::Value& entry)
{
    return *QVActionInput::textStorage(entry);
}

// A paragraph style with a display name and its internal name.
inline qv::Ref<QVStyle> paragraphStyle(const QString& displayName)
{
    auto style = qv::make<QVStyle>();
    style->setDisplayName(displayName);
    style->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
    style->setFont(qv::Font::userFontOfSize(12));
    return style;
}

inline qv::Ref<QVStylesheet> stylesheetWith(const QStringList& names)
{
    auto sheet = qv::make<QVStylesheet>();
    for (const QString& name : names)
        sheet->addStyle(paragraphStyle(name));
    return sheet;
}

// Runs a peer's tool over a file; nullopt when the tool is not installed.
inline std::optional<std::pair<int, QString>> runTool(const QString& tool, const QStringList& arguments, int timeout = 120000)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout))
        return std::pair<int, QString> { -1, QStringLiteral("timed out") };
    return std::pair<int, QString> { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

} // namespace actionstest
