#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Styled text to RTF files; the run ends at the first text that cannot be written. A single dictionary stands for an array of one.
class RTFExportAction final : public QVConverterExportAction {
public:
    explicit RTFExportAction(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QStringLiteral("public.rtf"), true, true) { }
    QString className() const override { return QStringLiteral("RTFExportAction"); }
};

QV_ACTION_MODULE(RTFExportAction)
