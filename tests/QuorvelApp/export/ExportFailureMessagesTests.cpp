// Every way an export can fail before it writes says why: each failure has the program's domain, its own
// code and a text the user reads in the alert (a stopped export is a cancellation instead: the file
// export's replace questions show it).

#include "EditionExportTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXExportController.h"
#include "QuorvelApp/window/export/QXFileExportController.h"
#include "QuorvelApp/window/export/QXOutlineExportController.h"
#include "QuorvelApp/window/export/QXPDFFileExport.h"
#include "QuorvelApp/window/export/QXScrivenerExportController.h"

#include "QVWP/actions/QVActionRegistry.h"

#include "platform/foundation/ErrorCases.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// Runs a table of exports that cannot succeed and holds every returned error to the same checks.
// Each row has a label, a closure that starts one export and the code it should fail with; the
// closures run only in the loop after the table. The project comes from the shared fixture, and
// the temporary folder gives a real destination to the rows that must fail for another reason.
class ExportFailureTest : public editiontest::EditionFixture {
protected:
    QTemporaryDir out;
};

TEST_F(ExportFailureTest, EachFailureHasItsCodeAndAText)
{
    // makeItems() names a file under the working copy but never writes it, and it checks the item.
    // So "Lost" serves both as a chosen item and as a text whose file is gone.
    const QList<qv::Ref<QXExportItem>> items = makeItems({ QStringLiteral("Lost") });
    // Refers into the export item, so the list above must live as long as the rows use it.
    const RDFResource& lost = items.first()->resource();
    const struct {
        const char* name;
        // The closures capture the locals by reference, which holds because they run before the
        // test returns.
        std::function<qv::Result<void>()> run;
        qint64 code;
    } cases[] = {
        { "a format of single files asked for a folder",
            [&] { return qv::make<QXExportController>(document.ptr())->exportToDirectory(out.path()); },
            ExportErrors::UnsupportedDestination },
        { "files with nothing chosen",
            [&] { return qv::make<QXFileExportController>(document.ptr())->exportToURL(out.filePath(QStringLiteral("a.rtf"))); },
            ExportErrors::NothingChosen },
        { "files to no place",
            [&] {
                qv::Ref<QXFileExportController> controller = qv::make<QXFileExportController>(document.ptr());
                // With an item chosen, the empty destination is the one thing wrong. The row above
                // is the reverse, a good path and no items, and gives NothingChosen.
                controller->setExportableItems(items);
                return controller->exportToURL(QString());
            },
            ExportErrors::NoDestination },
        { "an outline to no place",
            [&] { return qv::make<QXOutlineExportController>(document.ptr())->exportToURL(QString()); },
            ExportErrors::NoDestination },
        { "a Scrivener project to no place",
            [&] { return qv::make<QXScrivenerExportController>(document.ptr())->exportToURL(QString()); },
            ExportErrors::NoDestination },
        { "objects through an action to no place",
            [&] { return QXActionExport::exportObjects(QVActionRegistry::sharedInstance(), {}, QString()); },
            ExportErrors::NoDestination },
        { "a PDF of a text whose file is gone",
            [&] { return QXPDFFileExport::exportPDFForResource(*document, lost, out.filePath(QStringLiteral("Lost.pdf"))); },
            ExportErrors::TextUnreadable },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const qv::Result<void> result = row.run();
        // The error is read below, so a row that succeeds unexpectedly ends the test here, and
        // later rows are not run.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().domain(), qv::ErrorDomain::Quorvel);
        EXPECT_EQ(result.error().code(), row.code);
        EXPECT_FALSE(result.error().localizedDescription().isEmpty());
        EXPECT_FALSE(result.error().localizedFailureReason().isEmpty());
        EXPECT_FALSE(qv::isUserCancelled(result.error()));
    }
    // This row had a usable path, so the failed export could have left an empty or partial PDF
    // behind.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("Lost.pdf"))));
}

} // namespace
