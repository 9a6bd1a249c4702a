/*
 * Supplies the fixed surroundings the style editor's tests run in. StyleEditorDefaults swaps the
 * process-wide user defaults for the length of a scope, StyleEditorSheet builds its linked styles
 * in its constructor, and renderStyleEditorPicture writes an image for a person to look at. The
 * three don't depend on each other, so a test can take just the one it needs.
 */
#pragma once

// A small style sheet for the style editor's tests, private user defaults, and a picture of a widget.
//
//   Body Text (default)
//   ├── Heading
//   │   └── Subheading
//   └── Quote
//   Caption (no parent)

#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Font.h"
#include "support/RenderFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

// Scope guard: create it before the test touches the defaults. Nested guards unwind in reverse
// order, each putting back what it found.
class StyleEditorDefaults {
public:
    StyleEditorDefaults()
        : m_previous(&qv::UserDefaults::standardUserDefaults())
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
    }
    ~StyleEditorDefaults() { qv::UserDefaults::setStandardUserDefaults(m_previous); }

private:
    // The destructor's body runs before members are destroyed, so the earlier defaults are back in
    // place before this folder is deleted.
    QTemporaryDir m_folder;
    // Holds a reference, so the replaced defaults stay alive until they are put back.
    qv::RefPtr<qv::UserDefaults> m_previous;
};

struct StyleEditorSheet {
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> body = QVStyle::defaultParagraphStyle();
    qv::Ref<QVStyle> heading = qv::make<QVStyle>();
    qv::Ref<QVStyle> subheading = qv::make<QVStyle>();
    qv::Ref<QVStyle> quote = qv::make<QVStyle>();
    qv::Ref<QVStyle> caption = qv::make<QVStyle>();

    // Parents are named and added before their children. Body gets its style name spelled out,
    // while the others derive theirs from the display name in name().
    StyleEditorSheet()
    {
        body->setDisplayName(QStringLiteral("Body Text"));
        body->setStyleName(QStringLiteral("Body_20_Text"));
        body->setFont(qv::Font::fontWithName(QStringLiteral("LiberationSerif"), 12));
        sheet->addStyle(body);
        name(heading, QStringLiteral("Heading"), body);
        heading->setFontSize(18);
        heading->setHasBoldFontWeight(true);
        heading->setOutlineLevel(1);
        name(subheading, QStringLiteral("Subheading"), heading);
        name(quote, QStringLiteral("Quote"), body);
        quote->setHeadIndent(36);
        name(caption, QStringLiteral("Caption"), nullptr);
    }

    // A null parent makes a root style, as for Caption. The style is added last, once its names
    // and parent are set.
    void name(const qv::Ref<QVStyle>& style, const QString& displayName, const qv::RefPtr<QVStyle>& parent)
    {
        style->setDisplayName(displayName);
        style->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
        style->setParentStyle(parent);
        sheet->addStyle(style);
    }
};

// Saves a picture of the widget as "<render folder>/<name>.png" (testsupport::renderFolder) and answers
// the path.
inline QString renderStyleEditorPicture(QWidget* widget, const QString& name)
{
    const QString folder = testsupport::renderFolder();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // grab() paints the widget into a pixmap even when it isn't on screen, so the caller need not
    // show it.
    widget->grab().save(path);
    return path;
}
