// The per-text settings, the wiring checks and the flat ODF a text object saves.

#include "TextObjectFixture.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"

#include "platform/foundation/Exception.h"

namespace {

// Checks the settings a text object keeps inside its document attributes, the level names drawn
// from its outline template, the kind of storage it accepts, and what it writes when saved. The
// settings tests need no text: they set attributes on a bare object, use its getters and setters,
// and look into the nested dictionaries behind them, settings and then documentSettings. The
// saving tests turn an opened text into flat ODF and read it back into a second storage, or ask
// for data with no storage set and expect an error.
qv::Value documentSetting(const QXStyledTextObject& object, const QString& key)
{
    return object.documentAttributes().value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(key);
}

} // namespace

TEST(QXStyledTextObjectSettingsTest, DefaultsWhenTheFileSaysNothing)
{
    struct Case {
        const char* name;
        qv::Ref<QVStylesheet> sheet;
        qv::ValueDictionary documentSettings; // what the file stored
        bool isScreenplay, tab, ret, useApplication, hideBodyText;
    };
    // A stored isScreenplay wins over the style sheet; without one the sheet decides, so the
    // screenplay sheet gives true in the second case and false in the third. The application's Tab
    // and Return settings apply unless the file says otherwise, while the other flags start as
    // false.
    const Case cases[] = {
        { "general sheet, nothing stored", QVStylesheet::defaultStylesheet(), {}, false, false, false, true, false },
        { "screenplay sheet, nothing stored", QVStylesheet::defaultScreenplayStylesheet(), {}, true, false, false, true, false },
        { "screenplay sheet stored as no screenplay", QVStylesheet::defaultScreenplayStylesheet(),
            { { QStringLiteral("isScreenplay"), false } }, false, false, false, true, false },
        { "general sheet stored as screenplay, flags stored", QVStylesheet::defaultStylesheet(),
            { { QStringLiteral("isScreenplay"), true }, { QStringLiteral("tabCommandsEnabled"), true },
                { QStringLiteral("returnCommandsEnabled"), true }, { QStringLiteral("useApplicationTabAndReturnCommandSettings"), false },
                { QStringLiteral("shouldHideBodyTextEntriesInOutline"), true } },
            true, true, true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = qv::make<QXStyledTextObject>();
        qv::ValueDictionary attributes { { QVStylesheetDocumentAttribute, c.sheet } };
        // With nothing stored, the settings key is left out altogether instead of holding an empty
        // dictionary, so the object has to cope with its absence.
        if (!c.documentSettings.isEmpty())
            attributes.insert(QStringLiteral("settings"), qv::ValueDictionary { { QStringLiteral("documentSettings"), c.documentSettings } });
        object->setDocumentAttributes(attributes);
        EXPECT_EQ(object->isScreenplay(), c.isScreenplay);
        EXPECT_EQ(object->tabCommandsEnabled(), c.tab);
        EXPECT_EQ(object->returnCommandsEnabled(), c.ret);
        EXPECT_EQ(object->useApplicationTabAndReturnCommandSettings(), c.useApplication);
        EXPECT_EQ(object->shouldHideBodyTextEntriesInOutline(), c.hideBodyText);
        EXPECT_FALSE(object->shouldCreateSheet());
        // The document settings exist after the attributes are set, even when the file had none.
        EXPECT_EQ(object->documentAttributes().value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).kind(),
            qv::Value::Kind::Dictionary);
    }
}

TEST(QXStyledTextObjectSettingsTest, SettersStoreNumbersUnderTheirKeysAndTemplatesAreMadeEmpty)
{
    auto object = qv::make<QXStyledTextObject>();
    // The attributes are empty on purpose: the settings found below were made by the object
    // itself.
    object->setDocumentAttributes(qv::ValueDictionary {});
    EXPECT_TRUE(object->outlineTemplate().isEmpty());
    EXPECT_TRUE(object->completions().isEmpty());
    EXPECT_EQ(object->documentAttributes().value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("outlineSettings")).toDictionary().value(QStringLiteral("outlineLevelSettings")).kind(),
        qv::Value::Kind::Array);

    object->setTabCommandsEnabled(true);
    object->setReturnCommandsEnabled(true);
    // Set to false because true is the default, so the stored value shows that the setter wrote
    // it.
    object->setUseApplicationTabAndReturnCommandSettings(false);
    object->setIsScreenplay(true);
    object->setShouldCreateSheet(true);
    EXPECT_EQ(documentSetting(*object, QStringLiteral("tabCommandsEnabled")), qv::Value(true));
    EXPECT_EQ(documentSetting(*object, QStringLiteral("returnCommandsEnabled")), qv::Value(true));
    EXPECT_EQ(documentSetting(*object, QStringLiteral("useApplicationTabAndReturnCommandSettings")), qv::Value(false));
    EXPECT_EQ(documentSetting(*object, QStringLiteral("isScreenplay")), qv::Value(true));
    EXPECT_EQ(documentSetting(*object, QStringLiteral("shouldCreateSheetAutomatically")), qv::Value(true));
    // The stored flag alone doesn't make the getter answer true: the value is in the dictionary,
    // yet this object still says no.
    EXPECT_FALSE(object->shouldCreateSheet());
    EXPECT_TRUE(object->isScreenplay());
}

TEST(QXStyledTextObjectSettingsTest, LevelNamesFollowTheOutlineTemplate)
{
    auto object = qv::make<QXStyledTextObject>();
    object->setDocumentAttributes(qv::ValueDictionary {});
    // With no template, level 0 is the section and a heading level is named by its number; an
    // untitled header gets no level name.
    EXPECT_EQ(object->sectionLabel(), QStringLiteral("Section"));
    EXPECT_EQ(object->defaultNameForLevel(0), QStringLiteral("Section"));
    EXPECT_EQ(object->defaultNameForLevel(2), QStringLiteral("Heading 2"));
    EXPECT_EQ(object->nameForHeaderLevel(1), QStringLiteral("Untitled"));

    // The position in the template is the level: entry 0 names the section, entry 1 the first
    // heading level. Levels 2 and 3 have no entry, so they fall back to the plain names,
    // "Untitled" and "Heading 3".
    object->setOutlineTemplate({ qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Scene") } },
        qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Chapter") } } });
    EXPECT_EQ(object->sectionLabel(), QStringLiteral("Scene"));
    EXPECT_EQ(object->nameForHeaderLevel(1), QStringLiteral("Untitled Chapter"));
    EXPECT_EQ(object->nameForHeaderLevel(2), QStringLiteral("Untitled"));
    EXPECT_EQ(object->defaultNameForLevel(1), QStringLiteral("Chapter"));
    EXPECT_EQ(object->defaultNameForLevel(3), QStringLiteral("Heading 3"));
}

TEST(QXStyledTextObjectSettingsTest, OnlyAStyledStorageMayBeSet)
{
    auto object = qv::make<QXStyledTextObject>();
    auto plain = qv::TextStorage::create(QStringLiteral("plain"));
    try {
        object->setTextStorage(plain);
        // Reached only if nothing was thrown; a refusal goes to the handler, which compares just
        // the start of the reason.
        FAIL() << "a plain storage was accepted";
    } catch (const qv::Exception& exception) {
        EXPECT_TRUE(exception.reason().startsWith(QStringLiteral("Invalid parameter not satisfying:"))) << exception.reason().toStdString();
    }
    // The refused storage must not stay behind in the object.
    EXPECT_FALSE(object->textStorage());
    object->setTextStorage(nullptr); // clearing is allowed
}

class QXStyledTextObjectSavingTest : public TextObjectFixture { };

TEST_F(QXStyledTextObjectSavingTest, DataIsFlatODFThatReadsBackWithTextAndSettings)
{
    open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("It rained all day.\n") } });
    // Both flags are false by default, so finding them true after reading shows they went through
    // the file.
    object->setShouldCreateSheet(true);
    object->setTabCommandsEnabled(true);

    // The type name has no say in the format: the data is flat ODF, one XML document with
    // office:document as its root.
    auto data = object->dataOfType(QStringLiteral("ignored"));
    ASSERT_TRUE(data.has_value()) << data.error().localizedDescription().toStdString();
    ASSERT_TRUE(data->contains("office:document"));

    // A separate storage and attribute dictionary, so nothing read below can come from the object
    // that was saved.
    auto read = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    qv::Error error;
    ASSERT_TRUE(OpenDocAdditions::initWithODF(*read, *data, { { NSBaseURLDocumentOption, fileURL } }, &attributes, &error))
        << error.localizedFailureReason().toStdString();
    EXPECT_EQ(read->string(), storage->string());
    const auto settings = attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary();
    EXPECT_TRUE(settings.value(QStringLiteral("shouldCreateSheetAutomatically")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("tabCommandsEnabled")).toBool());
    // The heading keeps its entry and identifier through the file.
    auto heading = entryAt(0);
    ASSERT_TRUE(heading);
    auto readHeading = read->attribute(QVOutlineElementAttributeName, 0).object<QVOutline>();
    ASSERT_TRUE(readHeading);
    // An equal identifier ties the heading to the same outline entry; a title and level alone
    // could also belong to a newly made one.
    EXPECT_EQ(readHeading->identifier(), heading->identifier());
    EXPECT_EQ(readHeading->level(), 1);
}

TEST(QXStyledTextObjectSavingErrorsTest, NothingToWriteIsTheInternalSaveError)
{
    // No storage is set, so there is no text to convert. The failure comes back as an error value,
    // not as an exception, and the checks pin its domain, code and wording.
    auto object = qv::make<QXStyledTextObject>();
    auto data = object->dataOfType(QStringLiteral("xml"));
    ASSERT_FALSE(data.has_value());
    EXPECT_EQ(data.error().domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
    EXPECT_EQ(data.error().code(), 9);
    EXPECT_EQ(data.error().localizedDescription(), QStringLiteral("The document could not be saved because of an internal error."));
    EXPECT_EQ(data.error().localizedFailureReason(),
        QStringLiteral("An internal error prevented Quorvel from converting recently-edited text to the proper format."));
}
