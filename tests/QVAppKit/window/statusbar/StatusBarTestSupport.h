#pragma once

// What the status bar's tests share: standard user defaults in a temporary file, a content controller
// that supplies placards per option and counts how often it was asked, a host that records the editor
// requests and owns its four placards, and a window holding a bar and a content view. Every bar of such a
// window hears what `announceShown` says a pane showed, wherever that controller's view is: the bars'
// own check of the window is what the tests look at.

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "QVAppKit/views/workspace/QXViewController.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/UserDefaults.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace statusbartest {

class StandardDefaultsInTemporaryFile {
public:
    StandardDefaultsInTemporaryFile()
        : m_previous(&qv::UserDefaults::standardUserDefaults())
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
    }
    ~StandardDefaultsInTemporaryFile() { qv::UserDefaults::setStandardUserDefaults(m_previous); }

private:
    QTemporaryDir m_folder;
    qv::RefPtr<qv::UserDefaults> m_previous;
};

inline QStringList placardNames(const QList<QXPlacardView*>& placards)
{
    QStringList names;
    for (const QXPlacardView* placard : placards)
        names << placard->name();
    return names;
}

// A content controller of one kind of content: its placards follow the options of that kind, each named
// after its option (the None option gives an untitled placard).
class PlacardProvider : public QXViewController, public QXHistoryViewControllerClient, public QXToolbarStatusViewProvider {
public:
    enum class Content { File,
        Image };
    explicit PlacardProvider(Content content = Content::File)
        : content(content) { }
    ~PlacardProvider() override { delete view.data(); }

    QWidget* historyContentView() override
    {
        if (!view)
            view = new QWidget;
        return view;
    }
    qv::Value representedObject() const override { return {}; }
    void setRepresentedObject(const qv::Value&) override { }

    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& bar) override
    {
        ++asked;
        if (answersNothing)
            return std::nullopt;
        const QStringList options = content == Content::Image ? QXStatusOptions::defaultImageOptions() : QXStatusOptions::defaultFileOptions();
        return QXPlacardsForOptions(bar, options, [this](const QString& option) { return placardFor(option); });
    }

    QXPlacardView* placardFor(const QString& option)
    {
        for (const auto& made : placards) {
            if (made->name() == option)
                return made.get();
        }
        auto placard = std::make_unique<QXPlacardView>();
        placard->setName(option);
        if (option != QXStatusOptionNone)
            placard->setTitle(QString(option).remove(QStringLiteral("QXStatusOption")));
        placard->setAction([this](QXPlacardView& clicked) { actions << clicked.name(); });
        placards.push_back(std::move(placard));
        return placards.back().get();
    }

    Content content;
    bool answersNothing { false };
    int asked { 0 };
    QStringList actions;
    QPointer<QWidget> view;
    std::vector<std::unique_ptr<QXPlacardView>> placards;
};

// A controller that supplies no placards.
class PlainController : public QXViewController, public QXHistoryViewControllerClient {
public:
    ~PlainController() override { delete view.data(); }
    QWidget* historyContentView() override
    {
        if (!view)
            view = new QWidget;
        return view;
    }
    qv::Value representedObject() const override { return {}; }
    void setRepresentedObject(const qv::Value&) override { }
    QPointer<QWidget> view;
};

class RecordingHost : public qv::Object, public QXToolbarStatusViewHost {
public:
    RecordingHost()
    {
        for (const QString& name : { QXStatusOptionProjectWordCount, QXStatusOptionProjectProgress,
                 QXStatusOptionSessionWordCount, QXStatusOptionSessionProgress }) {
            auto placard = std::make_unique<QXPlacardView>();
            placard->setName(name);
            placard->setTitle(QStringLiteral("12 words"));
            owned.push_back(std::move(placard));
        }
    }
    void configureStatusView(QXToolbarStatusView& view) override { configured << &view; }
    QXPlacardView* projectWordCountPlacard() override { return owned[0].get(); }
    QXPlacardView* projectProgressPlacard() override { return owned[1].get(); }
    QXPlacardView* sessionWordCountPlacard() override { return owned[2].get(); }
    QXPlacardView* sessionProgressPlacard() override { return owned[3].get(); }

    QList<QXToolbarStatusView*> configured;
    std::vector<std::unique_ptr<QXPlacardView>> owned;
};

// A window with the bar at the top and an area below where content views go.
inline qv::Signal<qv::Object*>& paneShows()
{
    static qv::Signal<qv::Object*> signal;
    return signal;
}

inline void announceShown(qv::Object* controller)
{
    paneShows().send(controller);
}

class BarWindow {
public:
    BarWindow()
        : window(std::make_unique<QWidget>())
    {
        auto* layout = new QVBoxLayout(window.get());
        bar = new QXToolbarStatusView;
        bar->setFixedSize(404, 24);
        layout->addWidget(bar, 0, Qt::AlignHCenter);
        content = new QWidget;
        new QVBoxLayout(content);
        layout->addWidget(content, 1);
        window->resize(520, 160);
        paneShows().connect(listening.ptr(), [shown = QPointer(bar)](qv::Object* controller) {
            if (shown)
                shown->didShowController(controller);
        });
    }
    void place(QXHistoryViewControllerClient& controller) { content->layout()->addWidget(controller.historyContentView()); }

    std::unique_ptr<QWidget> window;
    QXToolbarStatusView* bar;
    QWidget* content;
    qv::Ref<qv::Object> listening = qv::make<qv::Object>();
};

} // namespace statusbartest
