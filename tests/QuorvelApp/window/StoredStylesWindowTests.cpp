// A text whose stored styles no program of ours writes, but which the reader takes in, opens, takes the
// writer's typing and is saved: the words typed are there when the project is opened again. The styles:
// an outline style holding a bullet level; an automatic list style with a numbered level whose format has
// no number, used by a list placed straight inside another; a master page whose page layout the file
// does not hold, beside one whose layout it holds.

#include "CraftedTextSupport.h"

namespace {

class StoredStylesWindow : public windowtest::CraftedTextFixture { };

TEST_F(StoredStylesWindow, ATextWithABulletLevelInItsOutlineStyleIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            ASSERT_TRUE(contents.contains("</office:styles>"));
            contents.replace("</office:styles>", "<text:outline-style><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/></text:outline-style></office:styles>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
}

TEST_F(StoredStylesWindow, ATextWithANumberLevelWithoutANumberInANestedListIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            // The text's automatic styles, written as an empty element when it has none.
            const QByteArray mixed = "<text:list-style style:name=\"Mixed\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/>"
                                     "<text:list-level-style-number text:level=\"2\" style:num-suffix=\".\" style:num-format=\"2\"/></text:list-style>";
            contents.replace("<office:automatic-styles/>", "<office:automatic-styles></office:automatic-styles>");
            ASSERT_TRUE(contents.contains("</office:automatic-styles>"));
            contents.replace("</office:automatic-styles>", mixed + "</office:automatic-styles>");
            ASSERT_TRUE(contents.contains("quiet.</text:p>"));
            contents.replace("quiet.</text:p>",
                "quiet.</text:p><text:list text:style-name=\"Mixed\"><text:list-item><text:p>a lantern</text:p></text:list-item>"
                "<text:list><text:list-item><text:p>step one</text:p></text:list-item></text:list></text:list>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
    EXPECT_TRUE(text.contains("step one")) << text.toStdString();
}

TEST_F(StoredStylesWindow, ATextWithAMasterPageWhosePageLayoutIsMissingIsEditedAndSaved)
{
    QString title;
    const QString path = projectWithTextChanged(
        [](QByteArray& contents) {
            contents.replace("<office:automatic-styles/>", "<office:automatic-styles></office:automatic-styles>");
            ASSERT_TRUE(contents.contains("</office:automatic-styles>"));
            contents.replace("</office:automatic-styles>", "<style:page-layout style:name=\"pm1\"/></office:automatic-styles>");
            // "Alpha" comes first by name and its layout is not in the file.
            const QByteArray pages = "<style:master-page style:name=\"Alpha\" style:page-layout-name=\"pm2\"/>"
                                     "<style:master-page style:name=\"Body\" style:page-layout-name=\"pm1\"/>";
            if (contents.contains("</office:master-styles>"))
                contents.replace("</office:master-styles>", pages + "</office:master-styles>");
            else
                contents.replace("<office:body>", "<office:master-styles>" + pages + "</office:master-styles><office:body>");
        },
        title);
    ASSERT_FALSE(path.isEmpty());
    const QString text = typeSaveAndReopen(path, title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
}

} // namespace
