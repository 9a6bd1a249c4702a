#pragma once

// A text field that wraps its text and whose natural height follows it: at its preferred maximum layout
// width it asks for the height its text needs (outline rows of the project window grow with their
// titles). Without wrapping it sizes like any text field.

#include <QPlainTextEdit>

class QXMultilineTextField : public QPlainTextEdit {
public:
    explicit QXMultilineTextField(QWidget* parent = nullptr);

    bool wraps() const { return lineWrapMode() != NoWrap; }
    void setWraps(bool wraps);
    int preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_preferredMaxLayoutWidth { 200 };
};
