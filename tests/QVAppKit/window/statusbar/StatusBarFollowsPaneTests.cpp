// The status bar driven by a real editor pane of its window: each navigation shows the placards of the
// controller the pane shows.

#include "../workspace/PaneTestSupport.h"
#include "StatusBarTestSupport.h"

#include <gtest/gtest.h>

using namespace statusbartest;

namespace {

// A project whose every item is shown by a placard provider (images by one of the image kind).
class ProvidingProject : public panetest::FakeProject {
public:
    qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) override
    {
        made.append(resource.stringValue());
        const bool isImage = resource.stringValue().endsWith(u".png");
        qv::Ref<PlacardProvider> controller = qv::make<PlacardProvider>(isImage ? PlacardProvider::Content::Image : PlacardProvider::Content::File);
        providers.append(controller);
        return controller;
    }
    QList<qv::Ref<PlacardProvider>> providers;
};

} // namespace

TEST(StatusBarFollowsPane, EachNavigationOfThePaneShowsTheShownControllersPlacards)
{
    StandardDefaultsInTemporaryFile defaults;
    qv::Ref<ProvidingProject> project = qv::make<ProvidingProject>();
    project->root->addItem(project->text(QStringLiteral("file:///wc/photo.png"), QStringLiteral("Photo")));
    qv::Ref<panetest::RecordingWindow> context = qv::make<panetest::RecordingWindow>();
    qv::Ref<panetest::QuietPane> pane = qv::make<panetest::QuietPane>();
    pane->setDelegate(project.ptr());
    pane->setWindowController(context.ptr());
    BarWindow window;
    window.content->layout()->addWidget(pane->view());
    // The window hands what its pane shows to its bar, as a project window does.
    pane->didShowController().connect(context.ptr(), [](QXViewController* shown) { announceShown(shown); });
    window.window->show();

    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    ASSERT_EQ(project->providers.size(), 1);
    EXPECT_EQ(window.bar->currentStatusProvider(), project->providers[0].ptr());
    EXPECT_EQ(placardNames(window.bar->placards()), (QStringList { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo }));

    pane->navigate(QUrl(QStringLiteral("file:///wc/photo.png")));
    ASSERT_EQ(project->providers.size(), 2);
    EXPECT_EQ(window.bar->currentStatusProvider(), project->providers[1].ptr());
    EXPECT_EQ(placardNames(window.bar->placards()), (QStringList { QXStatusOptionStats, QXStatusOptionNone, QXStatusOptionSelectionInfo }));
    for (const auto& placard : project->providers[0]->placards)
        EXPECT_EQ(placard->parentWidget(), nullptr) << "the text's placards left the bar";

    pane->toolbarBack();
    EXPECT_EQ(window.bar->currentStatusProvider(), project->providers[0].ptr()) << "the cached controller again";
    EXPECT_EQ(project->providers[0]->asked, 2);
    EXPECT_EQ(placardNames(window.bar->placards()).first(), QXStatusOptionStats);
}
