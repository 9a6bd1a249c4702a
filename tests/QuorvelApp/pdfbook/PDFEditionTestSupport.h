#pragma once

// A project for editions under test: a working copy in a temporary folder with a story model, an undo
// manager that groups by hand, and the writes and item lookups a project document answers.

#include "QuorvelApp/model/pdfbook/QXDigitalEditionHost.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PDFEditionTestProject : public QXDigitalEditionHost {
public:
    QTemporaryDir workingCopy;
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();

    PDFEditionTestProject() { undo->setGroupsByEvent(false); }

    qv::UndoManager& editionUndoManager() override { return *undo; }
    qv::Result<void> setDataForURL(const QByteArray& data, const QUrl& url) override
    {
        QDir().mkpath(QFileInfo(url.toLocalFile()).path());
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return std::unexpected(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("not written"), file.errorString()));
        return {};
    }
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& identifier) override { return model->findResource(identifier); }
    QUrl fileURLForResource(const RDFResource& resource) override { return resource.URL(); }

    QUrl fileURL(const QString& relative) const { return QUrl::fromLocalFile(workingCopy.filePath(relative)); }
    // A folder's directory URL (ending in "/").
    QUrl folderURL(const QString& relative) const
    {
        QDir().mkpath(workingCopy.filePath(relative));
        return QUrl::fromLocalFile(workingCopy.filePath(relative) + QLatin1Char('/'));
    }
    qv::Ref<RDFResource> addText(const QString& relative)
    {
        return model->createResource(fileURL(relative).toString(QUrl::FullyEncoded), QVNoteClass);
    }
    // An edition of the folder read from that JSON, owned by this project.
    qv::Ref<QXPDFEdition> openEdition(const QUrl& folder, const QByteArray& json)
    {
        qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
        EXPECT_TRUE(edition->initWithContents(json, folder).has_value());
        edition->setHost(this);
        return edition;
    }
    // The "contents.json" written into a folder, parsed.
    qv::ValueDictionary writtenContents(const QUrl& folder) const
    {
        QFile file(folder.toLocalFile() + QStringLiteral("contents.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        qv::Result<qv::Value> parsed = qv::JSONSerialization::JSONObjectWithData(file.readAll());
        EXPECT_TRUE(parsed.has_value());
        return parsed ? parsed->toDictionary() : qv::ValueDictionary();
    }
    // Runs a change as one undo step.
    template<typename F>
    void undoable(F&& change)
    {
        undo->beginUndoGrouping();
        change();
        undo->endUndoGrouping();
    }
};
