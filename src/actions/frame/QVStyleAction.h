#pragma once

// The base of the two style actions. It knows the style sheets the action can take its styles from (the
// host's current and target sheets, or the style sheet of an RTF file the user chooses), keeps the
// parameters "stylesheetPath", "availableStyles" and "styleMap", and shows them in its options view: a
// style-sheet pop-up and a table of the style map whose replacement column offers the available styles.
// The host (the edit-tool sheet) is kept unretained; its "stylesheet" and "targetStylesheet" parameters
// are the current and target sheets.

#include "QVWP/actions/QVAction.h"

#include "platform/foundation/Object.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QTableWidget;
class QVStylesheet;

class QVStyleAction : public QVAction {
public:
    static inline const QString CurrentStylesheetAlias = QStringLiteral("com.quorvel.quorvel.currentStylesheet");
    static inline const QString TargetStylesheetAlias = QStringLiteral("com.quorvel.quorvel.targetStylesheet");

    // `patternKey`: the key of a row's first column ("currentStyle" or "textPattern").
    QVStyleAction(qv::Ref<QVActionBundle> bundle, QString patternKey);
    ~QVStyleAction() override;

    qv::ValueArray styleMap() const { return parameters().value(QStringLiteral("styleMap")).toArray(); }
    void setStyleMap(const qv::ValueArray& rows);
    QStringList availableStyles() const;
    void setAvailableStyles(const QStringList& styles);
    QString stylesheetPath() const { return parameters().value(QStringLiteral("stylesheetPath")).toString(); }
    // Also brings the available styles up to date.
    void setStylesheetPath(const QString& path);
    void setOption(const QString& key, const qv::Value& value) override;

    bool showStylesheetChooser() const { return m_showStylesheetChooser; }
    void setShowStylesheetChooser(bool show);

    qv::RefPtr<QVStylesheet> currentStylesheet() const;
    qv::RefPtr<QVStylesheet> targetStylesheet() const;
    // The sheet an alias or an RTF file's path stands for: the file's own, the default sheet when it has
    // none, nothing when it cannot be read as RTF.
    qv::RefPtr<QVStylesheet> stylesheetForPath(const QString& path) const;
    void updateAvailableStyles();

    // The chooser: (title, represented object) pairs; an empty pair is a separator; "Choose..." last.
    struct MenuItem {
        QString title;
        QString representedObject;
    };
    virtual QList<MenuItem> stylesheetMenuItems() const;
    void updateStylesheetMenu();
    QComboBox* stylesheetPopup() const { return m_stylesheetPopup; }
    void useSelectedStylesheet(const QString& representedObject);
    // "Choose...": an open panel for RTF files, as a sheet on the view's window.
    void chooseStylesheet();

    void opened() override;
    void setWorkflowController(qv::Object* controller) override;
    qv::Object* workflowController() const { return m_workflowController.get(); }
    QWidget* view() override;

protected:
    static qv::RefPtr<QVStylesheet> stylesheetOfArguments(const qv::ValueDictionary& arguments);

private:
    qv::RefPtr<QVStylesheet> hostStylesheet(const QString& key) const;
    void reloadTable();

    QString m_patternKey;
    bool m_showStylesheetChooser { true };
    qv::WeakPtr<qv::Object> m_workflowController;
    QPointer<QWidget> m_view;
    QPointer<QComboBox> m_stylesheetPopup;
    QPointer<QTableWidget> m_table;
    bool m_reloading { false };
};
