#pragma once

// Texts for the writer tests: paragraphs in named styles of the default sheet, with the attributes a
// styled text storage gives them, and the checks every written file must pass.

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVOpenDocExporter2.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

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
