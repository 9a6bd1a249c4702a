/*
 * Compares the constants that name QVWP's text and document attributes with literals written out
 * here, so that changing a stored name fails a test.
 */
#include "QVWP/text/QVAttributeNames.h"

#include <gtest/gtest.h>

namespace {

// The values are a stored form (pasteboard, archived runs, files): pin every one.
TEST(QVAttributeNames, ValuesAreTheStoredStrings)
{
    // The literals are spelled out because they cannot be derived from the names of the constants:
    // QVMasterPagesKey holds "QVODFMasterPages", and some values end in "AttributeName" where
    // others stop at "Attribute".
    const std::pair<const QString*, const char*> cases[] = {
        { &QVParagraphStyleAttributeName, "QVParagraphStyleAttribute" },
        { &QVTextStyleAttributeName, "QVTextStyleAttribute" },
        { &QVListStyleAttributeName, "QVListStyleAttribute" },
        { &QVTextTransformAttributeName, "QVTextTransformAttribute" },
        { &QVOutlineElementAttributeName, "QVOutlineElementAttribute" },
        { &QXTextMarkerAttributeName, "QXTextMarkerAttributeName" },
        { &QXSheetObjectAttributeName, "QXSheetObjectAttributeName" },
        { &QVTextSpanAttributeName, "QVTextSpanAttribute" },
        { &QVTextSpanPartAttributeName, "QVTextSpanPartAttribute" },
        { &QVTextSpanListItemAttributeName, "QVTextSpanListItemAttribute" },
        { &QVStylesheetDocumentAttribute, "QVStylesheet" },
        { &QVMasterPagesKey, "QVODFMasterPages" },
        { &QVReferencesDocumentAttribute, "QVReferences" },
        { &QVRDFMetadataDocumentAttribute, "QVRDFMetadataDocumentAttribute" },
    };
    // An expectation lets the loop go on after a mismatch, so one run shows every value that
    // differs.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(*name, QString::fromLatin1(expected));
}

} // namespace
