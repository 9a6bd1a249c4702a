#pragma once

// Small pieces the file inspectors share: the document's icon of an item at the inspectors' size, a date
// as the inspectors show it, and the header row (icon beside a bold kind line) at the top of each.

#include <QIcon>
#include <QString>
#include <QStringList>

class QDateTime;
class QLabel;
class QuorvelDocument;
class QWidget;
class RDFResource;

namespace qv {
class Value;
}

namespace QXFileInspectorSupport {

inline constexpr int ResourceImageSize = 32;

// The document's icon of the item (its own interface icon, else its kind's) as a 32 × 32 copy; the
// document's icon itself is never resized.
QIcon resourceImage(QuorvelDocument* document, const RDFResource& resource);
// Whether the document counts the item as a piece of a text (a heading or an object kept in one).
bool isTextFragment(QuorvelDocument* document, const RDFResource& resource);
// A date stored with an item (a date, or its ISO text); invalid when there is none.
QDateTime dateValue(const qv::Value& value);
// A stored date in the user's locale, short form; "—" when there is none.
QString displayDate(const QDateTime& date);
// Stores the list of open panes under the key when the user defaults hold nothing there.
void seedExpandedPanes(const QString& key, const QStringList& identifiers);
// A label holding an icon at the inspectors' size.
QLabel* makeImageLabel(QWidget* parent);
void showImage(QLabel* label, const QIcon& image);

} // namespace QXFileInspectorSupport
