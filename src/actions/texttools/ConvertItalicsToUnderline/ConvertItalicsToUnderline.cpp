/*
 * Registers an action that hands QXTextTools::changeToUnderlineInRange to its base class and adds
 * no steps of its own; ChangeTypography calls the same tool for emphasisMode 2.
 */
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Italic text becomes underlined.
class ConvertItalicsToUnderline final : public QVTextToolAction {
public:
    explicit ConvertItalicsToUnderline(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::changeToUnderlineInRange, false) { }
    QString className() const override { return QStringLiteral("ConvertItalicsToUnderline"); }
};

QV_ACTION_MODULE(ConvertItalicsToUnderline)
