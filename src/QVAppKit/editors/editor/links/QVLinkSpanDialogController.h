#pragma once

// The insert-link sheet: makes the selection (or a new text) a link to a story element of the project
// or to a web page. Link type 1 is a story element, any other value a web page; the last type chosen
// is kept in the user defaults ("QVLinkControllerLastLinkType"). Insert ends the sheet with 1 (only
// while `canInsert` holds), Cancel with 0.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QDialog>
#include <QIcon>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVLinkSpan;
class RDFResource;

class QVLinkSpanDialogController : public QDialog {
public:
    struct LinkableObject {
        QString string;
        QIcon image;
        qv::Ref<RDFResource> resource;
    };

    explicit QVLinkSpanDialogController(QWidget* parent = nullptr);
    ~QVLinkSpanDialogController() override;

    const QString& displayString() const { return m_displayString; }
    void setDisplayString(const QString& string);
    void setUrlString(const QString& string);
    quint64 linkType() const { return m_linkType; }
    // Also remembers the type as the last one chosen.
    void setLinkType(quint64 type);
    bool autoUpdates() const { return m_autoUpdates; }
    void setAutoUpdates(bool autoUpdates);
    void setLinkableObjects(const QList<LinkableObject>& objects);
    void setInitialSelectedObjectIndex(qint64 index) { m_initialSelectedObjectIndex = index; }
    const QString& resourceURI() const { return m_resourceURI; }
    // The selected elements (the list allows one).
    QList<qint64> selectedObjectIndexes() const;
    void setSelectedObjectIndexes(const QList<qint64>& indexes);

    // Applies the inputs to the controls: the initial selection, the selection's values, the details view.
    void windowDidLoad();
    // The last selected element's URI, and (with auto-update on) its title as the shown text.
    void updateSelectionValues();
    // Shows the details of the current type, the window growing or shrinking downwards.
    void updateUI();
    // A web address that forms a URL, or a selected element.
    bool canInsert() const;
    // The link the sheet describes; null without a target.
    qv::RefPtr<QVLinkSpan> linkSpan() const;

    void insert();
    void cancel();
    // Opens the help page of links (only for the help button, tag 1000).

    QComboBox* typeSelector() const { return m_typeSelector; }
    QLineEdit* displayField() const { return m_displayField; }
    QLineEdit* urlField() const { return m_urlField; }
    QCheckBox* autoUpdateSwitch() const { return m_autoUpdateSwitch; }
    QListWidget* elementList() const { return m_elementList; }
    QPushButton* insertButton() const { return m_insertButton; }
    QWidget* currentView() const { return m_currentView; }
    QWidget* webPageDetails() const { return m_webPageDetails; }

private:
    void updateInsertButton();

    QString m_displayString;
    QString m_urlString;
    quint64 m_linkType { 0 };
    bool m_autoUpdates { true };
    QList<LinkableObject> m_linkableObjects;
    qint64 m_initialSelectedObjectIndex { 0 };
    QString m_resourceURI;
    bool m_updating { false };

    QComboBox* m_typeSelector { nullptr };
    QLineEdit* m_displayField { nullptr };
    QLineEdit* m_urlField { nullptr };
    QCheckBox* m_autoUpdateSwitch { nullptr };
    QListWidget* m_elementList { nullptr };
    QPushButton* m_insertButton { nullptr };
    QWidget* m_currentView { nullptr };
    QWidget* m_storyElementDetails { nullptr };
    QWidget* m_webPageDetails { nullptr };
};
