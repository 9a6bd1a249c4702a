/*
 * Sets up the ground on which the link tests type, click and change titles. Keys go to the view,
 * the view asks its delegate before it changes text, and the delegate hands edits of a single
 * range to the manager. The manager calls back for new resources, for leave to rewrite a title and
 * to open an item. The owner counts what was made and lists what was opened, while vetoTitles
 * refuses the rewrites.
 */
#pragma once

// A project model with a few items and a rollover text view whose delegate passes its edits to a link
// manager, as the text editors do.

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextChecker.h"

#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

// Standard user defaults in a temporary file while it lives.
class TemporaryDefaults {
public:
    TemporaryDefaults()
        : m_previous(&qv::UserDefaults::standardUserDefaults())
    {
        // m_previous keeps the earlier defaults alive while these stand in; the destructor puts
        // them back before its members, and with them the folder, are destroyed.
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
    }
    ~TemporaryDefaults() { qv::UserDefaults::setStandardUserDefaults(m_previous); }

private:
    QTemporaryDir m_folder;
    qv::RefPtr<qv::UserDefaults> m_previous;
};

class LinkingOwner : public QXRolloverTextViewDelegate, public QVLinkManagerDelegate {
public:
    LinkingOwner()
        : defaults(), model(qv::make<RDFModel>()), manager(qv::make<QVLinkManager>())
    {
        view = new QXRolloverTextView;
        view->resize(480, 240);
        view->setDelegate(this);
        // Typed addresses must reach the links as typed.
        view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
        view->textChecker().setAutomaticTextReplacementEnabled(false);
        undo = qv::make<qv::UndoManager>();
        view->setUndoManager(undo.get());
        manager->setModel(model);
        manager->setTextStorage(qv::RefPtr<qv::TextStorage>(view->textStorage()));
        manager->setDelegate(this);
    }
    // The owner is the delegate of both manager and view, so the link map and the manager's
    // delegate are cleared and the view deleted while the members they use still live.
    ~LinkingOwner() override
    {
        manager->setLinkMap(std::nullopt);
        manager->setDelegate(nullptr);
        delete view;
    }

    qv::Ref<RDFResource> addItem(const QString& uri, const QString& type, const QString& title)
    {
        auto resource = model->createResource(uri, type);
        resource->setTitle(title);
        return resource;
    }

    void type(const QString& text)
    {
        // One key at a time, since the manager takes only a single typed bracket for the end of a
        // link and not "]]" in one piece.
        for (QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(view, Qt::Key_Return);
            else
                QTest::keyClicks(view, QString(c));
            QCoreApplication::processEvents();
        }
    }

    // QVLinkManagerDelegate
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& typeURI) override
    {
        // Counted up first, so the first resource is new-1.xml.
        ++made;
        return model->createResource(QStringLiteral("file:///wc/new-%1.xml").arg(made), typeURI);
    }
    bool linkManagerShouldReplaceCharactersInRange(QVLinkManager&, qv::Range, const QString&) override { return !vetoTitles; }
    void linkManagerOpenResource(QVLinkManager&, RDFResource& resource) override { opened.append(resource.stringValue()); }

    // The text view's delegate.
    bool textViewShouldChangeTextInRanges(qv::TextView& textView, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override
    {
        // Undo and redo put back text that was already handled, so they must pass without the
        // manager acting on them as if they were typed.
        if (ranges.size() != 1 || textView.undoManager()->isUndoing() || textView.undoManager()->isRedoing())
            return true;
        // A change without replacement strings reaches the manager as a null QString.
        return manager->textViewShouldChangeTextInRange(textView, ranges.first(), replacements && !replacements->isEmpty() ? replacements->first() : QString());
    }
    bool textViewDoCommandBySelector(qv::TextView& textView, const QString& selector) override
    {
        if (selector != QLatin1String("orderFrontLinkPanel:"))
            return false;
        manager->insertLinkInTextView(textView);
        return true;
    }
    bool qvTextViewClickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64) override { return manager->openLink(link); }

    // The first member, so the temporary defaults are in place before model and manager are made
    // and go only after them.
    TemporaryDefaults defaults;
    qv::Ref<RDFModel> model;
    qv::Ref<QVLinkManager> manager;
    qv::RefPtr<qv::UndoManager> undo;
    QXRolloverTextView* view { nullptr };
    int made { 0 };
    bool vetoTitles { false };
    QStringList opened;
};
