#pragma once

// Names under which screenplay texts carry what the screenplay formats hold beyond paragraphs and styles,
// so that a script read from a file and written again keeps it.

#include <QString>

// Character attribute of the paragraphs of a dual-dialogue group (an integer): 1 on the paragraphs of the
// first speaker, 2 on those of the speakers beside it, 3 on a paragraph that closes the group: the words an
// FDX file's frame of the group holds besides it (a frame that holds nothing else is no paragraph). A
// group is a run of such paragraphs whose values never go down.
inline const QString QXDualDialogueAttributeName = QStringLiteral("QXDualDialogueAttribute");

// Document attribute: a Fountain title page in file order, an array of {"key": the key in lower case,
// "values": an array of its lines as written, markup included}.
inline const QString QXFountainTitlePageDocumentAttribute = QStringLiteral("QXFountainTitlePage");

// Document attribute: the title page of an FDX file, a styled text of its paragraphs.
inline const QString QXFDXTitlePageDocumentAttribute = QStringLiteral("QXFDXTitlePage");
