#pragma once

// A small screenplay in the default screenplay style sheet and a styled page controller showing it, in
// the scrolling view or in pages, with the keyboard focus in its text view.

#include "QVAppKit/editor/links/LinkTestSupport.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"
#include "QVAppKit/editors/editor/styled/QVHeadingMoveFeature.h"
#include "QVAppKit/editors/editor/styled/QVStyleShortcutFeature.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/ui/textview/TextView.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace styled {

// Records what the editor tells its features, and what it asks the outline to split.
class RecordingController : public QVStyledPageController {
public:
    // Added after the editor's own features: it sees what they see.
    class Recorder : public QVStyledEditorEvents, public QVEditChecking {
    public:
        explicit Recorder(RecordingController& owner)
            : m_owner(owner) { }
        void updateStatus(qv::TextView&, const qv::ValueDictionary&) override { ++m_owner.statusUpdates; }
        void updateWordCountPlacard(quint64 count) override { m_owner.shownWordCounts.append(count); }
        void closePopover() override { ++m_owner.popoverCloses; }
        void paragraphDidEnd(QVStyle& style, qv::Range range) override { m_owner.learned.append({ style.styleName(), range }); }
        bool shouldChangeText(qv::TextView&, const QList<qv::Range>&, const std::optional<QStringList>&) override { return !m_owner.refuseChanges; }

    private:
        RecordingController& m_owner;
    };

    RecordingController() { addFeature(std::make_unique<Recorder>(*this)); }

    qv::RefPtr<QVOutline> splitSectionAtIndex(qint64 index) override
    {
        splits.push_back(index);
        return nullptr;
    }

    // Not a QList: Qt 6.4 compares two empty lists by memcmp on null pointers, which UBSan rejects.
    std::vector<qint64> splits;
    int statusUpdates { 0 };
    QList<quint64> shownWordCounts;
    int popoverCloses { 0 };
    QList<std::pair<QString, qv::Range>> learned;
    bool refuseChanges { false };
};

struct Screenplay {
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();

    QVStyle& style(const char* name) const { return *sheet->styleForName(QString::fromLatin1(name)); }
    // Appends a paragraph (with its line feed) in the style of that internal name; returns its range.
    qv::Range add(const QString& text, const char* styleName)
    {
        const qint64 start = storage->length();
        auto piece = qv::TextStorage::create(text + QLatin1Char('\n'), style(styleName).attributes());
        storage->replaceCharactersInRange({ start, 0 }, *piece);
        return { start, text.size() + 1 };
    }
    QString styleNameAt(qint64 index) const
    {
        auto* found = storage->attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
        return found ? found->styleName() : QString();
    }
};

// The controller as its owner sets it up: the text, then its document attributes, then the view.
template<class Controller = RecordingController>
std::unique_ptr<Controller> openScreenplay(Screenplay& play, quint64 mode, qv::ValueDictionary attributes = {})
{
    auto controller = std::make_unique<Controller>();
    controller->setForceImmediatePageLayout(true);
    controller->replaceTextStorage(play.storage);
    attributes.insert(QVStylesheetDocumentAttribute, play.sheet);
    controller->setDocumentAttributes(attributes);
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 700);
    controller->setScrollView(scrollView);
    controller->setViewMode(mode);
    scrollView->show();
    scrollView->activateWindow();
    controller->firstTextView()->setFocus();
    QApplication::processEvents();
    return controller;
}

} // namespace styled
