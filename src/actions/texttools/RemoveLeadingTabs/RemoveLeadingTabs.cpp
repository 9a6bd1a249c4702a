#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Body paragraphs that start with a tab lose it and get a first-line indent instead.
class RemoveLeadingTabs final : public QVTextToolAction {
public:
    explicit RemoveLeadingTabs(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::removeLeadingTabsInRange, true) { }
    QString className() const override { return QStringLiteral("RemoveLeadingTabs"); }
};

QV_ACTION_MODULE(RemoveLeadingTabs)
