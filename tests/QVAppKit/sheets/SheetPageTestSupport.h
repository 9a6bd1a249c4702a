#pragma once

// A sheet page for the tests: the character fixture (fields standing in for the field editors) shown
// by a page controller in its scrolling view, whose scripts may call "note" on the page to leave a mark.

#include "SheetFieldTestSupport.h"

#include "QVAppKit/editors/sheets/QVWebScriptObject.h"
#include "QVAppKit/editors/sheets/QVXMLPageController.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/ui/textview/TextChecker.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace sheettest {

class RecordingSheetPage : public QVXMLPageController, public QVWebScriptObject {
public:
    qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) override
    {
        if (name == QLatin1String("note") && arguments.size() == 1)
            notes.append(arguments.first().toString());
        return {};
    }
    QStringList notes;
};

struct SheetPage {
    std::unique_ptr<RecordingSheetPage> controller;
    qv::RefPtr<EditableFieldSheet> sheet;
    QXRolloverTextView* view { nullptr };

    qint64 start(const QString& identifier) const { return element(*sheet, identifier).range().location; }
    QString text() const { return sheet->textStorage()->string(); }
};

// `model` (when given) is what the sheet's text areas edit.
inline SheetPage showSheetPage(const QByteArray& data = fixture(QStringLiteral("character-fields.xhtml")), QVSheetModelSource* model = nullptr)
{
    SheetPage page;
    page.controller = std::make_unique<RecordingSheetPage>();
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(700, 500);
    page.controller->setScrollView(scrollView);
    page.controller->setViewMode(0);
    page.sheet = parseFields(data);
    page.sheet->setController(model);
    EXPECT_TRUE(page.controller->showSheet(page.sheet, qv::Value()));
    page.view = dynamic_cast<QXRolloverTextView*>(page.controller->firstTextView());
    if (!page.view) {
        ADD_FAILURE() << "the page has no text view";
        std::abort();
    }
    page.view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
    page.view->textChecker().setAutomaticTextReplacementEnabled(false);
    return page;
}

// The view point of a character (the middle of its glyph).
inline QPoint pointOfCharacter(QXRolloverTextView& view, qint64 index)
{
    const std::optional<QRectF> rect = view.boundingRectForCharacterRange({ index, 1 });
    EXPECT_TRUE(rect.has_value());
    return view.viewportPointFromView(rect->center() + view.textContainerOrigin()).toPoint();
}

// Types key by key, each in an event of its own, as a writer types.
inline void typeKeys(QWidget* view, const QString& keys)
{
    for (QChar c : keys) {
        QTest::keyClicks(view, QString(c));
        QApplication::processEvents();
    }
}

// With QV_SHEET_SCREENSHOT set a widget (the page as shown, a dialog of it) is written there to look at.
inline void saveScreenshotIfAsked(QWidget& widget, const QString& suffix = {})
{
    if (const QByteArray path = qgetenv("QV_SHEET_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(widget.grab().save(QString::fromLocal8Bit(path).replace(QLatin1String(".png"), suffix + QLatin1String(".png"))));
    }
}

inline void saveScreenshotIfAsked(SheetPage& page, const QString& suffix = {})
{
    saveScreenshotIfAsked(*page.controller->scrollView(), suffix);
}

} // namespace sheettest
