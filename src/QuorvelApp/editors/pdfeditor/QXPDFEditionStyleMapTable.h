#pragma once

// The style map of one book item in the format inspector's Styles pane: a row per style the item's text
// uses, its name beside a pop-up of the template styles that may replace it (the row's offered styles).
// Choosing one is one undoable change of the item, which prepares its text again; the rows are saved
// with the book. The map is the one the build makes: an item about to take its template's styles that
// has none yet has its text prepared when shown, as its next build would. With no single item, or one
// that keeps its own styles, the table is empty or disabled. Main thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QTableWidget>

class QComboBox;
class QXPDFEdition;
class QXPDFEditionItem;

class QXPDFEditionStyleMapTable final : public QTableWidget {
public:
    explicit QXPDFEditionStyleMapTable(QWidget* parent = nullptr);

    // Shows the map of the item (none: no rows).
    void showItem(QXPDFEdition* edition, QXPDFEditionItem* item);
    // The pop-up of a row.
    QComboBox* replacementBox(int row) const;

private:
    void addRow(const qv::ValueDictionary& entry, qv::WeakPtr<QXPDFEditionItem> item);
};
