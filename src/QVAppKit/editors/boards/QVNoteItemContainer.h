#pragma once

// A note on a board: the item's summary as plain text on the theme's comment gradient. Every keystroke
// writes the summary through at once (nothing when the text is what the summary already holds).

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

class QPlainTextEdit;

class QVNoteItemContainer : public QVStackViewItemContainer {
public:
    explicit QVNoteItemContainer(QWidget* parent = nullptr);

    QPlainTextEdit& noteView() const { return *m_note; }
    QString text() const;

    void setObjectValue(qv::Object* object) override;
    void beginEditing() override;
    std::unique_ptr<QVStackViewItemContainer> makeCopy() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void textChanged();

    QPlainTextEdit* m_note;
    bool m_settingText { false };
};
