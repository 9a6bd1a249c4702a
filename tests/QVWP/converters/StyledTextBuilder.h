/*
 * Collects styled paragraphs in one attributed string that a converter test then hands to a
 * writer. Attributes come from a style of the sheet, may be changed for a run, and are appended
 * with the text. The paragraph and list methods return the builder, so calls can be chained in
 * document order. The writer gets the same sheet through documentAttributes.
 */
#pragma once

// Builds the styled texts the converter tests write: paragraphs in the styles of the default style sheet,
// bold, italic and underlined runs, links, list paragraphs with their "\t<marker>\t" prefixes, pictures.

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextList.h"

#include <QBuffer>
#include <QImage>

struct StyledTextBuilder {
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();

    // An unknown name falls back to the default paragraph style, so a misspelt style gives plain
    // text instead of a failure.
    qv::Ref<QVStyle> style(const char* displayName)
    {
        qv::RefPtr<QVStyle> found = sheet->styleForDisplayName(QString::fromUtf8(displayName));
        return found ? qv::Ref<QVStyle>(*found) : sheet->defaultParagraphStyle();
    }

    qv::ValueDictionary attributes(const char* styleName)
    {
        return style(styleName)->attributes();
    }

    // Works on its own copy of the dictionary, so the caller's attributes stay as they were. They
    // must hold a font, which is dereferenced without a check.
    static qv::ValueDictionary withTrait(qv::ValueDictionary attributes, quint64 trait)
    {
        const auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
        attributes.insert(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, trait));
        return attributes;
    }

    // Appends runs of one paragraph: pairs of text and attributes; the line end takes the last run's.
    StyledTextBuilder& paragraph(const QList<std::pair<QString, qv::ValueDictionary>>& runs)
    {
        for (const auto& [run, attributes] : runs)
            text->appendString(run, attributes);
        // Needs at least one run, since the line end borrows the last run's attributes.
        text->appendString(QStringLiteral("\n"), runs.last().second);
        return *this;
    }

    StyledTextBuilder& paragraph(const char* styleName, const QString& content)
    {
        return paragraph({ { content, attributes(styleName) } });
    }

    // A list paragraph: its record carries the lists, its text the marker prefix.
    StyledTextBuilder& listItem(const QList<qv::Ref<qv::TextList>>& lists, qint64 number, const QString& content)
    {
        qv::ValueDictionary attributes = this->attributes("Body Text");
        // The record belongs to the style's attributes, so the lists are set on a copy; otherwise
        // other paragraphs in that style could become list items too.
        auto record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
        record->setTextLists(lists);
        attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(record));
        // The marker comes from the last list, the innermost level. With a decimal marker "2." the
        // text is "\t2.\tcontent".
        text->appendString(QStringLiteral("\t%1\t").arg(lists.last()->markerForItemNumber(number)) + content + QStringLiteral("\n"), attributes);
        return *this;
    }

    static QByteArray pngData(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }

    // A picture attachment named `name`, shown at `points`.
    static qv::Ref<qv::AttributedString> picture(const QString& name, QSize pixels, QSizeF points, const qv::ValueDictionary& attributes)
    {
        const QByteArray data = pngData(pixels.width(), pixels.height());
        auto attachment = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(data, name));
        QImage image = QImage::fromData(data);
        // The ratio makes the image show at the wanted width: 80 pixels for 40 points gives 2. The
        // height is scaled by the same ratio.
        image.setDevicePixelRatio(double(pixels.width()) / points.width());
        attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(image));
        auto character = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
        // An attachment is a single character in the text, hence the range of length 1.
        character->addAttributes(attributes, qv::Range { 0, 1 });
        return character;
    }

    qv::ValueDictionary documentAttributes() const
    {
        return { { QVStylesheetDocumentAttribute, qv::Value(sheet) } };
    }
};
