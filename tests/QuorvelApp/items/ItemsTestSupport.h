#pragma once

// What the tests of project items share: an empty project with its root and trash in a private
// application-support folder, an undo manager whose groups the tests open themselves, text files made in
// the working copy, and the story model's statements as comparable text.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace itemstest {

// Every statement of the model as "subject | predicate | object", sorted: two snapshots are equal
// exactly when the models hold the same statements (container positions included).
inline QStringList statements(const RDFModel& model)
{
    QStringList lines;
    for (const auto& subject : model.subjects()) {
        for (const RDFStatement& statement : subject->statements())
            lines << subject->stringValue() + " | " + statement.predicate + " | " + statement.object->stringValue();
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline QStringList titles(const RDFResourceList& resources)
{
    QStringList list;
    for (const auto& resource : resources)
        list << resource->title();
    return list;
}

// Notifications of one name, as they arrive.
class NotificationLog {
public:
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names)
            qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification& note) {
                posted << note.name;
                infos << note.userInfo;
            });
    }
    ~NotificationLog() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList posted;
    QList<qv::ValueDictionary> infos;
};

class ProjectFixture : public ::testing::Test {
public:
    using Paragraph = std::pair<QString, QString>; // style display name, text with its line ending

    projecttest::DataHome home;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    RDFModel& model = *document->model();
    qv::UndoManager& undo = document->undoManager();
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();

    void SetUp() override
    {
        undo.setGroupsByEvent(false);
        document->cleanUp().ensureProjectResources();
    }

    RDFResource& root() { return *edits.projectRoot(); }
    RDFResource& trash() { return *edits.trash(); }

    // A folder of the root (appended), titled.
    qv::Ref<RDFResource> folder(const QString& title, RDFResource* parent = nullptr)
    {
        qv::Ref<RDFResource> made = model.createResource(QString(), RDFSeqClass);
        made->setTitle(title);
        (parent ? *parent : root()).addItem(made);
        return made;
    }
    // A plain item (a character) appended to the container.
    qv::Ref<RDFResource> item(const QString& title, RDFResource& parent)
    {
        qv::Ref<RDFResource> made = model.createResource(QString(), QVCharacterClass);
        made->setTitle(title);
        parent.addItem(made);
        return made;
    }

    qv::Ref<QVStyledTextStorage> styledText(const std::vector<Paragraph>& paragraphs) const
    {
        qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
        for (const auto& [style, string] : paragraphs) {
            auto found = sheet->styleForDisplayName(style);
            EXPECT_TRUE(found) << style.toStdString();
            text->replaceCharactersInRange(qv::Range(text->length(), 0), string, found ? found->attributes() : qv::ValueDictionary());
        }
        return text;
    }

    // A text file of the working copy with its item appended to the container (the root without one),
    // its outline rebuilt.
    qv::Ref<RDFResource> textFile(const QString& name, const std::vector<Paragraph>& paragraphs, RDFResource* parent = nullptr)
    {
        const QString path = document->temporaryDirectory() + "/" + name;
        qv::Ref<QVStyledTextStorage> text = styledText(paragraphs);
        const std::optional<QByteArray> data = ProjectFolders::noteFileData(name, text.ptr(), sheet);
        EXPECT_TRUE(data && qv::AtomicFile::write(path, *data));
        qv::Ref<RDFResource> resource = model.createResource(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QVNoteClass);
        resource->setTitle(QFileInfo(name).completeBaseName());
        (parent ? *parent : root()).addItem(resource);
        document->syncOutlineOfTextAtURL(QUrl::fromLocalFile(path));
        return resource;
    }

    qv::Ref<QXStyledTextObject> textOf(const RDFResource& resource)
    {
        qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(resource.URL());
        EXPECT_TRUE(text) << resource.stringValue().toStdString();
        return *text;
    }

    // Runs the edit as one undo group.
    template<typename Edit>
    void step(Edit&& edit)
    {
        undo.beginUndoGrouping();
        std::forward<Edit>(edit)();
        undo.endUndoGrouping();
    }
};

} // namespace itemstest
