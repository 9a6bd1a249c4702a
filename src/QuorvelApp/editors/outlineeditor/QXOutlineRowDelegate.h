#pragma once

// How the outline editor's title-and-summary column draws, measures and edits a row. A row shows the
// item's 16-point icon (none for the headings of a text), its title in the theme's outline heading font
// and, below it, its summary in the summary font, and a small circle of its colour label at the right.
// A row is as high as its wrapped text, never lower than the view's plain row height.
//
// Editing opens a row editor with two wrapping fields, the title and the summary (the summary field is
// hidden while the item has no summary or summaries are off). Its keys go to the outline controller
// first; its text commits through the controller, each changed value one undo step. While the user
// types, the row is measured from the editor's text, so it grows and shrinks line by line.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

class QXMultilineTextField;
class QXOutlineController;
class RDFResource;

class QXOutlineRowEditor final : public QWidget {
public:
    // `indent`: the space left of the fields (the icon's); `trailing`: the space right of them (the label's).
    QXOutlineRowEditor(QWidget* parent, int indent, int trailing);

    QXMultilineTextField* titleField() const { return m_title; }
    QXMultilineTextField* summaryField() const { return m_summary; }
    bool isSummaryVisible() const;
    void setSummaryVisible(bool visible);
    // The space left of the fields (the icon's place).
    int indent() const { return m_indent; }
    // The fields' heights at the editor's width.
    int fittingHeight() const;
    void layoutFields();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QXMultilineTextField* m_title;
    QXMultilineTextField* m_summary;
    bool m_summaryVisible { false };
    int m_indent;
    int m_trailing;
};

class QXOutlineRowDelegate final : public QStyledItemDelegate {
public:
    QXOutlineRowDelegate(QXOutlineController& controller, QObject* parent);

    // The open row editor and its index, or null.
    QXOutlineRowEditor* currentEditor() const { return m_editor; }
    QModelIndex editedIndex() const { return m_editedIndex; }
    // Ends editing of the open row: its text is stored first unless `commit` is false.
    void endEditing(bool commit = true);

    // The height the row's text needs at the column's width.
    int rowHeight(const RDFResource& resource, int width, const std::optional<QString>& typedSummary = std::nullopt) const;
    static constexpr int IconSize = 16;
    static constexpr int Margin = 3;
    static constexpr int ColorDiameter = 11;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // Takes the current theme's outline fonts (after a theme change).
    void updateFonts();
    QFont titleFont() const;
    // Where a row drawn in `rect` shows its colour label.
    static QRect colorRect(const QRect& rect);
    // A click on the label circle opens the label picker.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RDFResource* resourceAt(const QModelIndex& index) const;
    int textLeft(const RDFResource& resource) const;
    QFont summaryFont() const;

    QXOutlineController& m_controller; // owns the view that owns this delegate
    mutable QPointer<QXOutlineRowEditor> m_editor;
    mutable QPersistentModelIndex m_editedIndex;
    std::optional<QFont> m_titleFont;
    std::optional<QFont> m_summaryFont;
    mutable int m_plainRowHeight { -1 };
};
