#pragma once

// The template chooser: a sheet (or a dialog of its own) listing the templates of one kind, grouped by
// category on the left ("All", "My Templates" when the user has some, a divider, then the categories),
// the chosen category's templates as cards on the right (a card list, the folder view's index cards with
// the template's description), sorted by title; a click selects one, a double click or Return chooses it. The default template is
// marked "(DEFAULT)" and selected when the chooser opens. User templates can be deleted; a template of
// a project or text-file chooser can be made the default.
//
// The caller sets the mode (and prompt) before the chooser is first shown, runs it (`qv::beginSheet` or
// `exec`) and reads `templateResource` when it ends with 1; with 0, or with no template, nothing was
// chosen. The chooser cancels itself when the program quits ("CloseTemplatePickers").

#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVAppKit/editors/cardlist/QXCardList.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QPushButton>

#include <vector>

class QXTemplateController : public QDialog, public QXCardListDataSource, public QXCardListDelegate {
public:
    explicit QXTemplateController(QWidget* parent = nullptr);
    ~QXTemplateController() override;

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    void setPrompt(const QString& prompt) { m_prompt = prompt; }
    QString prompt() const;

    // The choice; nothing when no card is selected.
    const std::optional<TemplateRecord>& templateResource() const { return m_templateResource; }
    QString templateURLPath() const { return m_templateResource ? m_templateResource->path : QString(); }
    bool canDeleteTemplate() const;
    // "(DEFAULT)" while the chosen template is the default one, else empty.
    QString defaultTemplateDesignator() const;

    // The category rows as shown ("All", "My Templates", "---", then the categories).
    QStringList categoryRows() const;
    qsizetype dividerRow() const { return m_userTemplates.isEmpty() ? 1 : 2; }
    void noteCatagoryChangedToIndex(int row);
    // The titles of the cards shown, in order.
    QStringList cardTitles() const;
    void selectCard(int index);
    // A card's frame in the card list; a null rectangle past the cards shown.
    QRectF cardRect(int index) const;

    void chooseAction() { done(1); }
    void cancelAction() { done(0); }
    void deleteTemplate();
    void setAsDefaultTemplate();

    // Loads the chooser (its lists for the mode) on first use, as showing it does.
    QListWidget* categoryList();
    QXCardList* cards() { return m_cards; }
    QPushButton* deleteButton() { return m_delete; }
    QPushButton* defaultButton() { return m_setDefault; }
    QPushButton* chooseButton() { return m_choose; }
    QLabel* designatorLabel() { return m_designator; }

    void setVisible(bool visible) override;

    // The card list's data source and delegate: the templates shown, one level.
    qint64 numberOfChildrenOfItem(QXCardList& list, qv::Object* item) override;
    qv::Ref<qv::Object> childOfItem(QXCardList& list, qint64 index, qv::Object* item) override;
    QXCardListItemView* viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame) override;
    bool isGroupItem(QXCardList&, qv::Object&) override { return false; }
    // A double click, or Return, chooses the card.
    void didDoubleClickView(QXCardList& list, QXCardListItemView& card) override;
    void selectionDidChange(QXCardList& list) override;

private:
    void build();
    void updateTemplates();
    void stackViewSelectionDidChange();
    std::optional<TemplateRecord> resourceOfDefaultTemplate() const;
    QList<TemplateRecord> shownTemplates() const { return m_shown; }

    int m_mode { 0 };
    QString m_prompt;
    QString m_defaultTemplateValue;
    QList<TemplateRecord> m_builtInTemplates;
    QList<TemplateRecord> m_userTemplates;
    QStringList m_categories;
    QList<TemplateRecord> m_shown;
    // One card item per template shown, in the same order.
    std::vector<qv::Ref<qv::Object>> m_cardItems;
    std::optional<TemplateRecord> m_templateResource;
    bool m_built { false };
    QPointer<QListWidget> m_categoryList;
    QPointer<QScrollArea> m_cardsArea;
    QPointer<QXCardList> m_cards;
    QPointer<QLabel> m_promptLabel;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_summary;
    QPointer<QLabel> m_designator;
    QPointer<QPushButton> m_delete;
    QPointer<QPushButton> m_setDefault;
    QPointer<QPushButton> m_choose;
};
