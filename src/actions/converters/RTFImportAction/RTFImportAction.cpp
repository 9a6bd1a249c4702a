#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// RTF files to styled text; the run ends at the first file that cannot be read or parsed and gives no texts.
class RTFImportAction final : public QVConverterImportAction {
public:
    explicit RTFImportAction(qv::Ref<QVActionBundle> bundle)
        : QVConverterImportAction(std::move(bundle), QStringLiteral("public.rtf"), true) { }
    QString className() const override { return QStringLiteral("RTFImportAction"); }
};

QV_ACTION_MODULE(RTFImportAction)
