#pragma once

// A text view shown in an offscreen window, in one fixed monospaced font, driven as a user would:
// keys and clicks go through QTest, and the event loop turns between keystrokes as it does for a person
// typing (so undo groups close as they would).

#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::test {

inline Ref<Font> monoFont()
{
    RefPtr<Font> font = Font::fontWithName(QStringLiteral("Liberation Mono"), 12);
    if (!font)
        throw std::runtime_error("Liberation Mono is not installed (scripts/setup)");
    return Ref<Font>(*font);
}

inline void turnEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

struct ShownTextView {
    std::unique_ptr<TextView> view = std::make_unique<TextView>();

    explicit ShownTextView(const QString& text = {}, QSize size = QSize(420, 300))
    {
        view->textChecker().setContinuousSpellCheckingEnabled(false);
        view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
        view->textChecker().setAutomaticTextReplacementEnabled(false);
        view->textChecker().setAutomaticQuoteSubstitutionEnabled(false);
        view->textChecker().setAutomaticDashSubstitutionEnabled(false);
        ValueDictionary attributes { { FontAttributeName, monoFont() } };
        view->setTypingAttributes(attributes);
        view->textStorage()->replaceCharactersInRange({ 0, 0 }, text, attributes);
        view->resize(size);
        view->show();
        view->activateWindow();
        view->setFocus();
        QApplication::setActiveWindow(view.get());
        turnEventLoop();
    }
    ~ShownTextView() { turnEventLoop(); }

    QString text() const { return view->string(); }
    Range selection() const { return view->selectedRange(); }
    void type(const QString& characters)
    {
        for (QChar c : characters) {
            QTest::keyClicks(view.get(), QString(c));
            turnEventLoop();
        }
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
        turnEventLoop();
    }
    // The viewport point at the middle of the character at `index` (left half, so a click there puts
    // the insertion point before it).
    QPoint pointOfCharacter(qint64 index) const
    {
        QRectF caret = view->insertionRectForCharacterIndex(index);
        return view->viewportPointFromView(caret.center() + QPointF(1, 0)).toPoint();
    }
    UndoManager& undo() const { return *view->undoManager(); }
};

} // namespace qv::test
