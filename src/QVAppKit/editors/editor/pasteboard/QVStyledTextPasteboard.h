#pragma once

// The styled editor's own pasteboard data, written beside the rich text that the text view writes: the
// named paragraph styles and the outline entries of the copied range, which the rich text cannot carry.
// Both are keyed archives whose root is an array of QVAttributeRun, one per run of the copied range, in
// text order, each with its range relative to the copy's start:
//   QVStylePboardType    "object" = the internal name of the run's style (absent without a style)
//   QVOutlinePboardType  "object" = the run's outline entry when the run lies wholly inside the copied
//                        range, else null
// Data from the pasteboard may come from any program: it is decoded with a closed list of classes
// (QVAttributeRun and QVOutline only), and every range is cut to the text it is applied to; data that
// cannot be decoded adds nothing.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QVAttributeRun;
class QVStylesheet;

inline const QString QVStylePboardType = QStringLiteral("QVStylePboardType");
inline const QString QVOutlinePboardType = QStringLiteral("QVOutlinePboardType");

namespace QVStyledTextPasteboard {

// The archives of the runs of `range` of `text`.
[[nodiscard]] QByteArray styleRunsFromRange(qv::Range range, const qv::AttributedString& text);
[[nodiscard]] QByteArray outlineRunsFromRange(qv::Range range, const qv::AttributedString& text);
// Any attribute: its value over each of its runs cut to the range.
[[nodiscard]] QByteArray runsForAttribute(const QString& attributeName, qv::Range range, const qv::AttributedString& text);

// The runs of an archive written above; none when it cannot be decoded. `moreClasses` are the classes the
// runs' objects may be besides QVOutline.
[[nodiscard]] QList<qv::Ref<QVAttributeRun>> runsFromData(const QByteArray& data, const QStringList& moreClasses = {});
// The archive of `runs` (empty when it cannot be written).
[[nodiscard]] QByteArray archiveRuns(const QList<qv::Ref<QVAttributeRun>>& runs);

// Sets the styles of `stylesheet` named by the runs over their ranges; names the sheet lacks are skipped.
void addStyleRuns(const QByteArray& data, qv::MutableAttributedString& text, const QVStylesheet& stylesheet);
// Sets the entries of the runs over their ranges; an entry whose identifier `isInUse` gets `newIdentifier()`.
void addOutlineRuns(const QByteArray& data, qv::MutableAttributedString& text, const std::function<bool(const QString&)>& isInUse,
    const std::function<QString()>& newIdentifier);

// Drops the text blocks (tables, bordered blocks) of every platform paragraph style; a stretch without
// one gets the default paragraph style. One editing batch.
void stripTextBlocks(qv::MutableAttributedString& text);
// Joins the lists of `pasted` to the lists at `location` of `target`: the outer list levels of each pasted
// paragraph become the target's, its innermost stays its own. True when a list was replaced.
[[nodiscard]] bool joinLists(qv::MutableAttributedString& pasted, qint64 location, const qv::AttributedString& target);

} // namespace QVStyledTextPasteboard
