/*
 * Registers an action that hands QXTextTools::changeToSmartQuotesInRange to its base class and
 * adds no steps of its own; ChangeTypography calls the same tool for quoteMode 1.
 */
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Straight quotes become typographic opening and closing quotes.
class ConvertToSmartQuotes final : public QVTextToolAction {
public:
    explicit ConvertToSmartQuotes(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::changeToSmartQuotesInRange, false) { }
    QString className() const override { return QStringLiteral("ConvertToSmartQuotes"); }
};

QV_ACTION_MODULE(ConvertToSmartQuotes)
