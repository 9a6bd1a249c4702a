#pragma once

// A styled text whose every paragraph carries an outline entry, as the text's model leaves it: each
// heading paragraph an entry of its own, the body paragraphs between headings one shared entry (a new one
// where asked), and a styled page controller that shows it and counts its beeps.

#include "StyledTestSupport.h"

#include "QVWP/textobjects/QVOutline.h"

#include <QApplication>

namespace outline {

class OutlineController : public QVStyledPageController {
public:
    void beep() override { ++beeps; }
    void updateEntryToHaveWordCount(QVOutline& entry, qint64 count) override
    {
        ++wordCountUpdates;
        QVStyledPageController::updateEntryToHaveWordCount(entry, count);
    }

    int beeps { 0 };
    int wordCountUpdates { 0 };
};

struct OutlinedText {
    explicit OutlinedText(qv::Ref<QVStylesheet> stylesheet = QVStylesheet::defaultStylesheet())
        : sheet(std::move(stylesheet)) { }

    qv::Ref<QVStylesheet> sheet;
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::RefPtr<QVOutline> body; // the body entry that the next body paragraph joins

    QVStyle& style(const char* name) const { return *sheet->styleForName(QString::fromLatin1(name)); }
    // Appends a paragraph in the style of that internal name with its entry; returns its range.
    qv::Range add(const QString& text, const char* styleName, bool newSection = false)
    {
        QVStyle& paragraphStyle = style(styleName);
        const qint64 start = storage->length();
        const qv::Range range { start, text.size() + 1 };
        qv::Ref<QVOutline> entry = QVOutline::entryWithRange(range, paragraphStyle.headerLevel());
        if (paragraphStyle.headerLevel() == 0 && body && !newSection)
            entry = qv::Ref<QVOutline>(*body);
        else
            entry->setIdentifier(QStringLiteral("entry%1").arg(start));
        body = paragraphStyle.headerLevel() == 0 ? qv::RefPtr<QVOutline>(entry) : nullptr;
        qv::ValueDictionary attributes = paragraphStyle.attributes();
        attributes.insert(QVOutlineElementAttributeName, entry);
        storage->replaceCharactersInRange({ start, 0 }, *qv::TextStorage::create(text + QLatin1Char('\n'), attributes));
        return range;
    }
    QVOutline* entryAt(qint64 index) const { return storage->attribute(QVOutlineElementAttributeName, index).object<QVOutline>(); }
    // The run of the entry at `index` over the whole text.
    qv::Range runAt(qint64 index) const
    {
        qv::Range run;
        storage->attribute(QVOutlineElementAttributeName, index, &run, { 0, storage->length() });
        return run;
    }
    QString styleNameAt(qint64 index) const
    {
        auto* found = storage->attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
        return found ? found->styleName() : QString();
    }
};

// The controller as its owner sets it up: the text, then its document attributes, then the view, with the
// keyboard focus in the text.
inline std::unique_ptr<OutlineController> openText(OutlinedText& text)
{
    auto controller = std::make_unique<OutlineController>();
    controller->setForceImmediatePageLayout(true);
    controller->replaceTextStorage(text.storage);
    qv::ValueDictionary attributes;
    attributes.insert(QVStylesheetDocumentAttribute, text.sheet);
    controller->setDocumentAttributes(attributes);
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 600);
    controller->setScrollView(scrollView);
    controller->setViewMode(0);
    scrollView->show();
    scrollView->activateWindow();
    controller->firstTextView()->setFocus();
    QApplication::processEvents();
    return controller;
}

// A body paragraph, then chapters (heading 1) with a part (heading 2) inside the first: the sections nest
// by level.
struct Chapters : ::testing::Test {
    TemporaryDefaults defaults;
    OutlinedText text;
    qv::Range prologue = text.add(QStringLiteral("A long time ago."), "Body_20_Text");
    qv::Range one = text.add(QStringLiteral("Chapter One"), "Heading_20_1");
    qv::Range rain = text.add(QStringLiteral("It rained all day."), "Body_20_Text");
    qv::Range more = text.add(QStringLiteral("More rain."), "Body_20_Text");
    qv::Range part = text.add(QStringLiteral("Part two"), "Heading_20_2");
    qv::Range sun = text.add(QStringLiteral("Sun."), "Body_20_Text");
    qv::Range two = text.add(QStringLiteral("Chapter Two"), "Heading_20_1");
    qv::Range end = text.add(QStringLiteral("The end."), "Body_20_Text");

    // The end of a paragraph's characters, before its line feed.
    static qint64 contentsEnd(qv::Range paragraph) { return paragraph.end() - 1; }
};

} // namespace outline
