#pragma once

// The book's outline as the build collects it from the items' headings: plain data, shared by the
// build, the table of contents and the book's bookmarks.

#include <QString>

#include <vector>

namespace QXPDFEditionController {

// One entry of the book's outline: a heading and the book page it is on.
struct OutlineEntry {
    QString label;
    quint64 pageIndex { 0 };
    std::vector<OutlineEntry> children;
};
// A heading of an item: its level (1 the top), its text and the item page it is on.
struct Heading {
    qint64 level { 0 };
    QString label;
    quint64 pageInItem { 0 };
};

} // namespace QXPDFEditionController
