#pragma once

// What the text editor's tests share: a project with a pane whose delegate is the project document's, a
// text opened in the pane's text mode through the editor factory, typing into the editor's view and
// dropping onto it.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXPaneContentView.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace texteditortest {

class TextEditorFixture : public itemstest::ProjectFixture {
public:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Typing closes its undo group when the event loop turns, as in the program.
        undo.setGroupsByEvent(true);
        pane->setDelegate(paneDelegate.ptr());
        pane->setViewMode(0);
        pane->view()->resize(760, 560);
    }

    // The text shown in the pane: its editor, made by the factory.
    QXTextController& open(const RDFResource& text)
    {
        pane->navigate(text.URL());
        auto* editor = dynamic_cast<QXTextController*>(pane->selectedViewController());
        EXPECT_TRUE(editor) << "the text editor shows " << text.stringValue().toStdString();
        pane->view()->show();
        QApplication::processEvents();
        return *editor;
    }

    static qv::TextView& viewOf(QXTextController& editor)
    {
        qv::TextView* view = editor.firstTextView();
        EXPECT_TRUE(view);
        return *view;
    }

    // Keys typed into the view as a person types them; the event loop turns after each.
    static void type(qv::TextView& view, const QString& text)
    {
        view.setFocus();
        for (QChar c : text) {
            QTest::keyClick(&view, c.toLatin1());
            QApplication::processEvents();
        }
    }

    // Drags `data` over the view and drops it at the character index, through the viewport's drag events
    // as a drag from another program arrives; answers whether the view took it.
    static bool drop(qv::TextView& view, const QMimeData& data, qint64 index)
    {
        const QPoint at = view.viewportRectFromView(view.insertionRectForCharacterIndex(index)).center().toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        QApplication::processEvents();
        return dropped.isAccepted();
    }

    qv::Ref<ProjectPaneDelegate> paneDelegate = qv::make<ProjectPaneDelegate>(*document);
    qv::Ref<QXHistoryViewController> pane = qv::make<QXHistoryViewController>();
};

} // namespace texteditortest
