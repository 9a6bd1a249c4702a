#pragma once

// The standard text attribute names and the integer codes some of them carry.
//
// The name values are the texts stored in archives and pasteboard data, so they never change. Attribute
// dictionaries (`ValueDictionary`) are keyed by these names; the values are:
//   FontAttributeName              Font object
//   ParagraphStyleAttributeName    ParagraphStyle object
//   ForegroundColorAttributeName, BackgroundColorAttributeName, UnderlineColorAttributeName,
//   StrikethroughColorAttributeName, StrokeColorAttributeName   Color object
//   UnderlineStyleAttributeName, StrikethroughStyleAttributeName   integer (UnderlineStyle bits)
//   SuperscriptAttributeName       integer (positive up, negative down)
//   BaselineOffsetAttributeName, KernAttributeName, ObliquenessAttributeName, ExpansionAttributeName,
//   StrokeWidthAttributeName       double (points or factor)
//   LigatureAttributeName          integer (0 none, 1 default)
//   LinkAttributeName              URL or string
//   AttachmentAttributeName        TextAttachment object (on the character U+FFFC)
//   ToolTipAttributeName           string

#include <QString>

namespace qv {

inline const QString FontAttributeName = QStringLiteral("NSFont");
inline const QString ParagraphStyleAttributeName = QStringLiteral("NSParagraphStyle");
inline const QString ForegroundColorAttributeName = QStringLiteral("NSColor");
inline const QString BackgroundColorAttributeName = QStringLiteral("NSBackgroundColor");
inline const QString UnderlineStyleAttributeName = QStringLiteral("NSUnderline");
inline const QString UnderlineColorAttributeName = QStringLiteral("NSUnderlineColor");
inline const QString StrikethroughStyleAttributeName = QStringLiteral("NSStrikethrough");
inline const QString StrikethroughColorAttributeName = QStringLiteral("NSStrikethroughColor");
inline const QString SuperscriptAttributeName = QStringLiteral("NSSuperScript");
inline const QString BaselineOffsetAttributeName = QStringLiteral("NSBaselineOffset");
inline const QString KernAttributeName = QStringLiteral("NSKern");
inline const QString LigatureAttributeName = QStringLiteral("NSLigature");
inline const QString ObliquenessAttributeName = QStringLiteral("NSObliqueness");
inline const QString ExpansionAttributeName = QStringLiteral("NSExpansion");
inline const QString StrokeWidthAttributeName = QStringLiteral("NSStrokeWidth");
inline const QString StrokeColorAttributeName = QStringLiteral("NSStrokeColor");
inline const QString ShadowAttributeName = QStringLiteral("NSShadow");
inline const QString LinkAttributeName = QStringLiteral("NSLink");
inline const QString AttachmentAttributeName = QStringLiteral("NSAttachment");
inline const QString ToolTipAttributeName = QStringLiteral("NSToolTip");
inline const QString CursorAttributeName = QStringLiteral("NSCursor");
inline const QString WritingDirectionAttributeName = QStringLiteral("NSWritingDirection");
inline const QString MarkedClauseSegmentAttributeName = QStringLiteral("NSMarkedClauseSegment");
inline const QString SpellingStateAttributeName = QStringLiteral("NSSpellingState");

// The integer of UnderlineStyleAttributeName and StrikethroughStyleAttributeName: a line style, a pattern
// and the by-word bit, ORed together.
namespace UnderlineStyle {
inline constexpr qint64 None = 0x00;
inline constexpr qint64 Single = 0x01;
inline constexpr qint64 Thick = 0x02;
inline constexpr qint64 Double = 0x09;
inline constexpr qint64 PatternSolid = 0x000;
inline constexpr qint64 PatternDot = 0x100;
inline constexpr qint64 PatternDash = 0x200;
inline constexpr qint64 PatternDashDot = 0x300;
inline constexpr qint64 PatternDashDotDot = 0x400;
inline constexpr qint64 ByWord = 0x8000;
}

// The character that stands for an attachment in the text.
inline constexpr char16_t AttachmentCharacter = 0xFFFC;

} // namespace qv
