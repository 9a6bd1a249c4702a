// The user's choice of placards per kind of content, read from the user defaults.

#include "StatusBarTestSupport.h"

#include <gtest/gtest.h>

using namespace statusbartest;

namespace {

// What the file, sheet and folder kinds fall back to; images differ only in the middle place,
// which is None.
const QStringList threeDefault { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo };
const QStringList imageDefault { QXStatusOptionStats, QXStatusOptionNone, QXStatusOptionSelectionInfo };

// Builds the stored form of a choice: an array of string values in the order given. No options
// give an empty array, which is still a stored value and not the same as nothing stored.
qv::Value storedIdentifiers(const QStringList& options)
{
    qv::ValueArray array;
    for (const QString& option : options)
        array << qv::Value(option);
    return array;
}

} // namespace

// Runs every stored shape against every kind. File, sheet and folder accept exactly three strings
// and otherwise fall back to their default; images accept an array of strings of any length, even
// an empty one. A value that is no array, or an array with a number in it, falls back for all
// four.
TEST(StatusOptions, AStoredChoiceCountsOnlyInTheShapeItsKindAccepts)
{
    const QStringList twoStored { QXStatusOptionKind, QXStatusOptionProjectWordCount };
    const QStringList threeStored { QXStatusOptionSessionProgress, QXStatusOptionKind, QXStatusOptionNone };
    const QStringList fourStored = threeStored + QStringList { QXStatusOptionStats };
    struct Source {
        const char* kind;
        QString key;
        // A pointer to the kind's reading function, so that one loop can drive all four kinds.
        QStringList (*read)();
        QStringList fallback;
    };
    const Source sources[] = {
        { "file", QXFileStatusOptionsKey, &QXStatusOptions::defaultFileOptions, threeDefault },
        { "sheet", QXSheetStatusOptionsKey, &QXStatusOptions::defaultSheetOptions, threeDefault },
        { "folder", QXFolderStatusOptionsKey, &QXStatusOptions::defaultFolderOptions, threeDefault },
        { "image", QXImageStatusOptionsKey, &QXStatusOptions::defaultImageOptions, imageDefault },
    };
    for (const Source& source : sources) {
        const bool isImage = source.key == QXImageStatusOptionsKey;
        struct Case {
            const char* what;
            qv::Value stored;
            QStringList expected;
        };
        const Case cases[] = {
            { "nothing stored", qv::Value(), source.fallback },
            { "three identifiers", storedIdentifiers(threeStored), threeStored },
            { "two identifiers", storedIdentifiers(twoStored), isImage ? twoStored : source.fallback },
            { "four identifiers", storedIdentifiers(fourStored), isImage ? fourStored : source.fallback },
            { "an empty array", storedIdentifiers({}), isImage ? QStringList() : source.fallback },
            { "a string", qv::Value(QXStatusOptionKind), source.fallback },
            { "a number among them", qv::ValueArray { qv::Value(QXStatusOptionKind), qv::Value(3), qv::Value(QXStatusOptionNone) }, source.fallback },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << source.kind << ": " << c.what);
            // Each case gets its own temporary defaults, put back at the end of the pass;
            // otherwise a choice stored by one case would still be there for the next.
            StandardDefaultsInTemporaryFile defaults;
            // A null value means that the key is left unset, not that a null is stored under it.
            if (!c.stored.isNull())
                qv::UserDefaults::standardUserDefaults().setObject(c.stored, source.key);
            EXPECT_EQ(source.read(), c.expected);
        }
    }
}

TEST(StatusOptions, EachKindReadsItsOwnKeyEachTime)
{
    StandardDefaultsInTemporaryFile defaults;
    // The same identifier three times is a valid choice: duplicates are neither dropped nor
    // refused.
    const QStringList sheetChoice { QXStatusOptionKind, QXStatusOptionKind, QXStatusOptionKind };
    qv::UserDefaults::standardUserDefaults().setObject(storedIdentifiers(sheetChoice), QXSheetStatusOptionsKey);
    EXPECT_EQ(QXStatusOptions::defaultSheetOptions(), sheetChoice);
    EXPECT_EQ(QXStatusOptions::defaultFileOptions(), threeDefault);
    EXPECT_EQ(QXStatusOptions::defaultFolderOptions(), threeDefault);
    qv::UserDefaults::standardUserDefaults().removeObject(QXSheetStatusOptionsKey);
    EXPECT_EQ(QXStatusOptions::defaultSheetOptions(), threeDefault) << "no value is kept between reads";
}
