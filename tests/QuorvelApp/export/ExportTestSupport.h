#pragma once

// What the export tests share: text items of a project's working copy with real contents.

#include "../document/ProjectTestSupport.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace exporttest {

// A text file of the working copy, one "Body Text" paragraph per line of `text`, added to `container`.
inline qv::Ref<RDFResource> addText(QuorvelDocument& document, RDFResource& container, const QString& title, const QString& text)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange(qv::Range(0, 0), text, sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() },
        qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    EXPECT_TRUE(data);
    const QString path = document.temporaryDirectory() + QStringLiteral("/notes/") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xml");
    projecttest::writeFile(path, data.value_or(QByteArray()));
    qv::Ref<RDFResource> item = document.model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
    item->setTitle(title);
    container.addItem(item);
    return item;
}

// A folder item titled `title` in `container`.
inline qv::Ref<RDFResource> addFolder(QuorvelDocument& document, RDFResource& container, const QString& title)
{
    qv::Ref<RDFResource> folder = document.model()->createResource(RDFResource::uniqueIDForType(RDFSeqClass), RDFSeqClass);
    folder->setTitle(title);
    container.addItem(folder);
    return folder;
}

} // namespace exporttest
