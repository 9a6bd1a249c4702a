#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2Hash.h"

#include <gtest/gtest.h>

#include <QSet>

// The element table names its handlers as strings and the reader registers them by name: a name on one
// side only would fail silently (an element read as skipped, or a handler never called).
TEST(QVOpenDocImporter2Handlers, EveryTableHandlerIsRegisteredAndEveryRegisteredHandlerIsInTheTable)
{
    QSet<QString> named;
    for (std::span<const QVXMLImporterInfo> table : { QVOpenDocImporter2Records(), QVOpenDocImporter2ExtraTextRecords() }) {
        for (const QVXMLImporterInfo& record : table) {
            for (const char* handler : { record.startHandler, record.endHandler }) {
                if (handler)
                    named.insert(QString::fromUtf8(handler));
            }
        }
    }
    auto importer = qv::make<QVOpenDocImporter2>();
    const QStringList registeredList = importer->handlerNames();
    const QSet<QString> registered(registeredList.begin(), registeredList.end());
    ASSERT_GT(named.size(), 40);

    for (const QString& name : named)
        EXPECT_TRUE(registered.contains(name)) << "the element table names " << qPrintable(name) << ", which has no handler";
    for (const QString& name : registered)
        EXPECT_TRUE(named.contains(name)) << "handler " << qPrintable(name) << " is in no element record";
}
