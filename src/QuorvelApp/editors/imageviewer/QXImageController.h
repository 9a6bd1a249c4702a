#pragma once

// The content controller an editor pane shows for an image item: the item's picture in a scrolling
// image view (fitted at first, zoomed with the View menu's commands once the image has the focus) on the
// theme's image background, and the file's size and kind as placards of the window's status bar.
//
// The picture is the file the item's "icon" names when that file exists (and the file filter lets it
// through), else the file of the item's own URI. The background follows the theme: its image-background picture when the theme uses it, else its
// image-background colour; only the settings that decide it, dark mode and whole-theme changes redraw it.
// Main thread only.

#include "QuorvelApp/editors/imageviewer/QXCGImageView.h"

#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <functional>

class QScrollArea;
class QuorvelDocument;

class QXImageController : public QXViewController, public QXHistoryViewControllerClient, public QXToolbarStatusViewProvider, public QXInspectorProvider {
public:
    QXImageController();
    ~QXImageController() override;

    // The item's title.
    QString title() const;
    // Shows the item's picture (see above); nothing clears the view.
    void setRepresentedObject(const qv::Value& object) override;
    QUrl imageURL() const { return m_imageURL; }
    // Which files may be read: files the item names are project data, so the maker lets through only
    // those of the project's working copy; a refused file counts as missing. Everything when unset.
    void setFileFilter(std::function<bool(const QUrl&)> filter) { m_fileFilter = std::move(filter); }

    QWidget* historyContentView() override;
    QXCGImageView* imageView() const { return m_imageView; }

    // The placard of a status option: the file size for the statistics, the image kind for the selection
    // or kind options, none for the rest (an unknown option is logged).
    QXPlacardView* placardForOption(const QString& option);
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    // A byte count as the status bar shows it: "Zero KB", "512 bytes", "42 KB", "1.3 MB", "2.05 GB".
    static QString byteCountString(qint64 bytes);

    // The project the item belongs to (unowned), for the file inspector.
    void setDocument(QuorvelDocument* document);

    // The inspector panel: the image's file inspector; no format inspector.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController&) override { return nullptr; }
    void willShowInspector(qv::ViewController&) override { }
    void willHideInspector(qv::ViewController*) override { }
    quint64 supportedInspectorTypes() const override { return QXFileInspectorType; }

    // The background from the current theme.
    void updateAppearance();

    QString className() const override { return QStringLiteral("QXImageController"); }

private:
    void themeDidChange(const QString& changedKey);
    QXPlacardView* placardWithIdentifier(const QString& identifier, const QString& title);

    QUrl m_imageURL;
    QPointer<QScrollArea> m_view;
    QPointer<QXCGImageView> m_imageView;
    QHash<QString, QPointer<QXPlacardView>> m_placards;
    std::function<bool(const QUrl&)> m_fileFilter;
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::RefPtr<qv::ViewController> m_fileInspector;
};
