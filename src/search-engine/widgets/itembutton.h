#ifndef DOVID_ITEMBUTTON_H
#define DOVID_ITEMBUTTON_H

#include <QDate>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>

#include "search-engine/indexitem.h"

class Engine;
class ItemWidget;
class QAction;
class QEvent;
class QMenu;
class QResizeEvent;

// One hit of a search: shows the item's kind icon, title, subtitle, disease
// and date, and reports a tap and the choices of its context menu ("Edit",
// "Delete", "Link disease...") by signals carrying the hit's index entry.
class ItemButton : public QPushButton
{
    Q_OBJECT

public:
    // The item kinds, as stored in an index entry's kind byte.
    enum ItemType {
        AppointmentItem = 0,
        SymptomItem = 1,
        AllergenItem = 2,
        DrugItem = 3,
        InvestigationItem = 4,
        SurgeryItem = 5,
        FamilyHistoryItem = 6,
        VaccineItem = 7
    };
    Q_ENUM(ItemType)

    // `investigationIndex` is the investigation's type for investigation hits
    // and 20 ("Other", no subtitle) for every other kind. `disease` empty or
    // null offers "Link disease..." in the menu.
    ItemButton(const QString& folder, Engine* engine, IndexItem* entry, const QString& searchText, ItemType kind,
               const QString& title, int investigationIndex, QDate date, const QString& disease,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // As narrow as the picture's texts allow, so that the hit list can fit
    // the button to the room it has.
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The subtitle an investigation index gives: its name, or nothing for
    // "Other" and for any index outside the list.
    static QString subtitleFor(int investigationIndex);

signals:
    void triggerOpen(QString location, ItemButton::ItemType type);
    void triggerEdit(IndexItem item);
    void triggerDisease(IndexItem item);
    void triggerDelete(IndexItem item, ItemButton* button);

public slots:
    void performAction(QAction* action);
    void displayItemDetails();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList m_investigationNames;
    ItemType m_kind;
    QString m_title;
    QString m_subtitle;
    QDate m_date;
    ItemWidget* m_picture;
    QMenu* m_menu;
    Engine* m_engine;
    IndexItem m_entry;
    QString m_searchText;
    QString m_folder;
};

#endif
