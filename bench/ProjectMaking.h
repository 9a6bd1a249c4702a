#pragma once

// Steps the project benchmarks share when they make their project file through the document: a blank
// project kept apart from the user's settings, a text file written into the working copy and added to a
// container, and the project saved and closed.

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributedString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace qvbench {

// A blank project made through the document, with the user defaults and application data kept in `home`
// so that a run reads nothing of the user's; null when the project could not be made.
inline qv::RefPtr<QuorvelDocument> makeBlankProject(const QTemporaryDir& home)
{
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(home.path() + QStringLiteral("/bench.defaults")));
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    qv::Error error;
    if (!document->makeBlankProject(&error))
        return nullptr;
    return document;
}

// Writes `text` as the note file `name` into the document's working copy and adds its resource, titled
// `title`, to `container`; false when the file could not be written.
inline bool addTextFile(QuorvelDocument& document, RDFResource& container, const QString& name, const QString& title, const qv::AttributedString* text, const qv::Ref<QVStylesheet>& sheet)
{
    const QString path = document.temporaryDirectory() + u'/' + name;
    const std::optional<QByteArray> data = ProjectFolders::noteFileData(title, text, sheet);
    QFile file(path);
    if (!data || !file.open(QIODevice::WriteOnly) || file.write(*data) != data->size())
        return false;
    file.close();
    qv::Ref<RDFResource> item = document.model()->createResource(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QVNoteClass);
    item->setTitle(title);
    container.addItem(item);
    return true;
}

// Saves the project as `file`, waits for the save to finish and closes the document; whether it saved.
inline bool saveAndClose(QuorvelDocument& document, const QString& file)
{
    bool saved = false;
    document.saveToURL(QUrl::fromLocalFile(file), QVProjectDocumentType, qv::SaveOperationType::Save,
        [&](const std::optional<qv::Error>& failure) { saved = !failure; });
    document.waitForPendingSave();
    document.close();
    return saved;
}

} // namespace qvbench
