#pragma once

// Reading native text files in tests: documents made of a head and a body with the file's twelve
// namespaces declared, read through the entry point into a styled text storage.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "QVAppKit/QtValuePrinting.h"

// The first line where two documents differ, with its neighbours ("" when they are equal).
inline QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(u'\n'), b = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1:\n- %2\n+ %3").arg(i + 1).arg(a.value(i), b.value(i));
    }
    return {};
}

// A whole document: `head` between office:meta and office:body (settings, fonts, styles, master pages),
// `body` inside office:text. No generator unless `meta` names one.
inline QByteArray odfDocument(const QString& body, const QString& head = {}, const QString& meta = {})
{
    QString declarations;
    for (const ODFNamespaceDeclaration& declaration : ODFNamespaceDeclarations)
        declarations += QStringLiteral(" xmlns:%1=\"%2\"").arg(declaration.prefix, declaration.uri);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document%1 office:version=\"1.0\">"
                          "<office:meta>%2</office:meta>%3<office:body><office:text>%4</office:text></office:body></office:document>")
        .arg(declarations, meta, head, body)
        .toUtf8();
}

// The named styles every body test uses: a body style, an uppercase scene heading and a text style.
inline QString odfTestStyles()
{
    return QStringLiteral(
        "<office:styles>"
        "<style:default-style style:family=\"paragraph\"/>"
        "<style:style style:name=\"Body_20_Text\" style:family=\"paragraph\" style:display-name=\"Body Text\">"
        "<style:text-properties fo:font-size=\"12pt\"/></style:style>"
        "<style:style style:name=\"Scene\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\">"
        "<style:text-properties fo:text-transform=\"uppercase\"/></style:style>"
        "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\" style:display-name=\"Heading 1\" style:default-outline-level=\"1\"/>"
        "<style:style style:name=\"Emphasis\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
        "</office:styles>");
}

struct ODFRead {
    bool ok { false };
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    qv::Error error;

    QString text() const { return storage->string(); }
};

inline const QUrl& odfTestBaseURL()
{
    static const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nonexistent/project/text.xml"));
    return url;
}

inline ODFRead readODF(const QByteArray& data, const QUrl& baseURL = odfTestBaseURL(), bool withAttributes = true)
{
    ODFRead result;
    result.ok = OpenDocAdditions::initWithODF(*result.storage, data, { { NSBaseURLDocumentOption, baseURL } },
        withAttributes ? &result.attributes : nullptr, &result.error);
    return result;
}
