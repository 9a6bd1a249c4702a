#pragma once

// A text object wired as the project document wires it: a styled storage built from styled paragraphs,
// the default style sheet, a story model holding the text file's resource, and an undo manager whose
// groups the test opens itself (one group per user edit, as one event would make).

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class TextObjectFixture : public ::testing::Test {
public:
    using Paragraph = std::pair<QString, QString>; // style display name, text with its line ending

    const QUrl fileURL = QUrl(QStringLiteral("file:///project/notes/chapter.xml"));
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
    qv::RefPtr<RDFResource> file;
    qint64 projectDelta = 0;

    void SetUp() override { undo->setGroupsByEvent(false); }

    qv::ValueDictionary styleAttributes(const QString& displayName) const
    {
        auto style = sheet->styleForDisplayName(displayName);
        EXPECT_TRUE(style) << displayName.toStdString();
        return style ? style->attributes() : qv::ValueDictionary();
    }

    // Builds the text, then wires the object in the document's order and rebuilds the mirror once.
    void open(const std::vector<Paragraph>& paragraphs, bool counted = true)
    {
        for (const auto& [style, text] : paragraphs)
            storage->replaceCharactersInRange(qv::Range(storage->length(), 0), text, styleAttributes(style));
        file = model->createResource(fileURL.toString(QUrl::FullyEncoded), QVNoteClass);
        file->setValueForKey(counted, QStringLiteral("includeInProjectWordCount"));
        object->setDocument(QXStyledTextObjectDocument { [this](qint64 delta) { projectDelta += delta; }, {}, {}, {} });
        object->setTextStorage(storage);
        object->setDocumentAttributes(qv::ValueDictionary { { QVStylesheetDocumentAttribute, sheet } });
        object->setUndoManager(undo);
        object->setModel(model);
        object->setBaseURL(fileURL);
        object->syncOutline();
    }

    // One user edit, undoable as one step: the replaced text comes back with its attributes.
    void edit(qv::Range range, const QString& text, const qv::ValueDictionary& attributes)
    {
        undo->beginUndoGrouping();
        replaceUndoably(range, text, attributes);
        undo->endUndoGrouping();
    }
    void type(qint64 at, const QString& text)
    {
        edit(qv::Range(at, 0), text, storage->attributesAtIndex(at > 0 ? at - 1 : 0));
    }
    void erase(qv::Range range)
    {
        edit(range, QString(), {});
    }

    void replaceUndoably(qv::Range range, const QString& text, const qv::ValueDictionary& attributes)
    {
        qv::Ref<qv::AttributedString> old = storage->attributedSubstringFromRange(range);
        const qv::Range inserted(range.location, text.size());
        undo->registerUndo(this, [this, old, inserted] { restore(inserted, old); });
        storage->replaceCharactersInRange(range, text, attributes);
    }
    void restore(qv::Range range, const qv::Ref<qv::AttributedString>& text)
    {
        qv::Ref<qv::AttributedString> now = storage->attributedSubstringFromRange(range);
        const qv::Range back(range.location, text->length());
        undo->registerUndo(this, [this, now, back] { restore(back, now); });
        storage->replaceCharactersInRange(range, *text);
    }

    QString uriOf(const QString& identifier) const { return fileURL.toString(QUrl::FullyEncoded) + QLatin1Char('#') + identifier; }
    qv::RefPtr<RDFResource> resourceOf(const QVOutline& entry) const { return model->findResource(uriOf(entry.identifier())); }
    qv::RefPtr<QVOutline> entryAt(qint64 index) const
    {
        return qv::RefPtr<QVOutline>(storage->attribute(QVOutlineElementAttributeName, index).object<QVOutline>());
    }
    // Titles of a container's items, for comparing mirrors at a glance.
    static QStringList titles(const RDFResource& container)
    {
        QStringList list;
        for (const auto& item : container.items())
            list << item->title();
        return list;
    }
};
