/*
 * Registers an action that hands QXTextTools::changeToStraightQuotesInRange to its base class and
 * adds no steps of its own; ChangeTypography calls the same tool for quoteMode 2.
 */
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Typographic quotes become straight quotes.
class ConvertToStraightQuotes final : public QVTextToolAction {
public:
    explicit ConvertToStraightQuotes(qv::Ref<QVActionBundle> bundle)
        : QVTextToolAction(std::move(bundle), &QXTextTools::changeToStraightQuotesInRange, false) { }
    QString className() const override { return QStringLiteral("ConvertToStraightQuotes"); }
};

QV_ACTION_MODULE(ConvertToStraightQuotes)
