#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Left-aligned body paragraphs get a leading tab in place of their first-line indent.
class AddLeadingTabs final : public QVTextToolAction {
public:
    explicit AddLeadingTabs(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::addLeadingTabsInRange, true) { }
    QString className() const override { return QStringLiteral("AddLeadingTabs"); }
};

QV_ACTION_MODULE(AddLeadingTabs)
