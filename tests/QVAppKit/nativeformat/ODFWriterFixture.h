#pragma once

// Texts for the writer tests: paragraphs in named styles of the default sheet, with the attributes a
// styled text storage gives them, and the checks every written file must pass.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <functional>

#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

class ODFWriterTest : public ::testing::Test {
protected:
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::make<qv::MutableAttributedString>();

    QVStyle& style(const char* displayName) { return *sheet->styleForDisplayName(QString::fromUtf8(displayName)); }

    // Appends a paragraph (with its separator) in a named style; `change` may adjust its attributes.
    qv::Range append(const QString& paragraph, QVStyle& named, const std::function<void(qv::ValueDictionary&)>& change = {})
    {
        qv::ValueDictionary attributes = named.attributes();
        if (change)
            change(attributes);
        const qint64 start = text->length();
        text->appendAttributedString(qv::AttributedString::create(paragraph + u'\n', attributes));
        return qv::Range(start, paragraph.size() + 1);
    }
    qv::Range append(const QString& paragraph) { return append(paragraph, style("Body Text")); }

    void addAttribute(const QString& name, const qv::Value& value, qv::Range range) { text->addAttribute(name, value, range); }

    qv::ValueDictionary documentAttributes() const { return { { QVStylesheetDocumentAttribute, sheet } }; }

    // Writes the whole text and checks the file with xmllint.
    QString write(const qv::ValueDictionary& attributes)
    {
        QVOpenDocExporter2 writer;
        qv::Result<QByteArray> data = writer.ODFFromAttributedString(*text, qv::Range(0, text->length()), attributes);
        if (!data) {
            ADD_FAILURE() << data.error().message().toStdString();
            return {};
        }
        expectWellFormed(*data);
        expectLaidOutAsATree(*data);
        if (qEnvironmentVariableIsSet("ODF_DUMP"))
            qInfo().noquote() << QString::fromUtf8(*data);
        return QString::fromUtf8(*data);
    }
    QString write() { return write(documentAttributes()); }

    static void expectWellFormed(const QByteArray& data)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("text.fodt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), path });
        ASSERT_TRUE(xmllint.waitForFinished(30000));
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }

    // The written bytes are those of the same document read as a tree and printed with two-space
    // indentation: an element holding text (tabs, space runs and line breaks written as elements
    // count as text) on one line as it stands, any other element's children each on a line of their
    // own.
    static void expectLaidOutAsATree(const QByteArray& data)
    {
        xmlDocPtr document = xmlReadMemory(data.constData(), int(data.size()), "text.fodt", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        ASSERT_NE(document, nullptr);
        std::function<void(xmlNodePtr)> markCharacterElements = [&](xmlNodePtr node) {
            for (xmlNodePtr child = node->children; child; child = child->next) {
                if (child->type != XML_ELEMENT_NODE)
                    continue;
                markCharacterElements(child);
                const char* name = reinterpret_cast<const char*>(child->name);
                if (child->ns && child->ns->prefix && std::strcmp(reinterpret_cast<const char*>(child->ns->prefix), "text") == 0
                    && (std::strcmp(name, "tab") == 0 || std::strcmp(name, "s") == 0 || std::strcmp(name, "line-break") == 0)) {
                    xmlAddPrevSibling(node->children, xmlNewDocText(document, reinterpret_cast<const xmlChar*>("")));
                }
            }
        };
        markCharacterElements(reinterpret_cast<xmlNodePtr>(document));
        xmlChar* printed = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(document, &printed, &size, "UTF-8", 1);
        const QByteArray expected(reinterpret_cast<const char*>(printed), size);
        xmlFree(printed);
        xmlFreeDoc(document);
        if (data == expected)
            return;
        const QList<QByteArray> written = data.split('\n'), asTree = expected.split('\n');
        for (qsizetype i = 0; i < std::max(written.size(), asTree.size()); ++i) {
            if (written.value(i) != asTree.value(i)) {
                ADD_FAILURE() << "not laid out as a tree, line " << i + 1 << ":\n  written: " << written.value(i).toStdString()
                              << "\n  as tree: " << asTree.value(i).toStdString();
                return;
            }
        }
    }

    // The element of the written text at `line` with its leading indentation removed.
    static QStringList lines(const QString& document)
    {
        QStringList result;
        for (const QString& line : document.split(u'\n'))
            result.append(line.trimmed());
        return result;
    }
    // The one-line content of the body's office:text (its children, trimmed lines joined).
    static QString body(const QString& document)
    {
        const qsizetype start = document.indexOf(QStringLiteral("<office:text>"));
        const qsizetype end = document.indexOf(QStringLiteral("</office:text>"));
        if (start < 0 || end < 0)
            return {};
        return lines(document.mid(start + 13, end - start - 13)).join(QString());
    }
};
