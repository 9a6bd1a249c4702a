#pragma once

// The counts the text statistics popover shows, taken once over a text and its layout: words (the
// storage's running count when it keeps one, else the text's words), laid-out lines, paragraphs,
// characters other than line breaks (a letter with its combining marks, or an emoji sequence, is one),
// the same without white space, and pages (the layout's text containers).

#include "platform/layout/Forward.h"

#include <QtGlobal>

struct QXTextStatistics {
    quint64 words { 0 };
    quint64 lines { 0 };
    quint64 paragraphs { 0 };
    quint64 characters { 0 };
    quint64 charactersNoSpaces { 0 };
    quint64 pages { 0 };

    // Without a layout manager, lines and pages stay 0.
    static QXTextStatistics count(const qv::TextStorage& storage, qv::LayoutManager* layoutManager);
};
