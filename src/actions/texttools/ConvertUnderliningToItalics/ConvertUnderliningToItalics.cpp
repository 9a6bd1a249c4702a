/*
 * Registers an action that hands QXTextTools::changeToItalicsInRange to its base class and adds no
 * steps of its own; ChangeTypography calls the same tool for emphasisMode 1.
 */
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Underlined text becomes italic.
class ConvertUnderliningToItalics final : public QVTextToolAction {
public:
    explicit ConvertUnderliningToItalics(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::changeToItalicsInRange, false) { }
    QString className() const override { return QStringLiteral("ConvertUnderliningToItalics"); }
};

QV_ACTION_MODULE(ConvertUnderliningToItalics)
