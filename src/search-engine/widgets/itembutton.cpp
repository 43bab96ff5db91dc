#include "search-engine/widgets/itembutton.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QResizeEvent>
#include <QSizePolicy>

#include "records/investigation.h"
#include "search-engine/widgets/itemwidget.h"

namespace
{

QString iconPath(ItemButton::ItemType kind)
{
    switch (kind) {
    case ItemButton::AppointmentItem:
        return QStringLiteral(":/icons/appointment.jpg");
    case ItemButton::SymptomItem:
        return QStringLiteral(":/icons/symptom.xpm");
    case ItemButton::AllergenItem:
        return QStringLiteral(":/icons/allergen.xpm");
    case ItemButton::DrugItem:
        return QStringLiteral(":/icons/drug.xpm");
    case ItemButton::InvestigationItem:
        return QStringLiteral(":/icons/investigation.xpm");
    case ItemButton::SurgeryItem:
        return QStringLiteral(":/icons/surgery.xpm");
    case ItemButton::FamilyHistoryItem:
        return QStringLiteral(":/icons/family.xpm");
    case ItemButton::VaccineItem:
        return QStringLiteral(":/icons/vaccine.xpm");
    }
    return QString();
}

} // namespace

ItemButton::ItemButton(const QString& folder, Engine* engine, IndexItem* entry, const QString& searchText,
                       ItemType kind, const QString& title, int investigationIndex, QDate date, const QString& disease,
                       QWidget* parent)
    : QPushButton(parent), m_investigationNames(Investigation::typeNames()), m_kind(kind), m_title(title),
      m_subtitle(subtitleFor(investigationIndex)), m_date(date), m_picture(nullptr), m_menu(new QMenu(this)),
      m_engine(engine), m_entry(entry ? *entry : IndexItem()), m_searchText(searchText), m_folder(folder)
{
    // A kind value outside the table has no icon: the path is empty and the
    // image stays null.
    const QString path = iconPath(kind);
    const QImage icon = path.isEmpty() ? QImage() : QImage(path);

    m_menu->addAction(QStringLiteral("Edit"));
    m_menu->addAction(QStringLiteral("Delete"));
    if (disease == QLatin1String(""))
        m_menu->addAction(QStringLiteral("Link disease..."));

    m_picture = new ItemWidget(QPixmap::fromImage(icon), m_title, m_subtitle, m_date, disease, this);
    m_picture->move(0, 0);
    m_picture->resize(m_picture->sizeHint());
    // The picture follows the button's width (resizeEvent), so the button may
    // be narrower than its size hint: a list with a scroll bar beside it has
    // less room than that, and a wider button would be cut on the right.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    installEventFilter(this);
    connect(m_menu, &QMenu::triggered, this, &ItemButton::performAction);
    connect(this, &QPushButton::clicked, this, &ItemButton::displayItemDetails);
}

QSize ItemButton::sizeHint() const
{
    return QSize(780, 100);
}

QSize ItemButton::minimumSizeHint() const
{
    return QSize(m_picture->minimumSizeHint().width(), sizeHint().height());
}

void ItemButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    m_picture->resize(event->size().width(), m_picture->sizeHint().height());
}

bool ItemButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        m_menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return false;
    }
    return QPushButton::eventFilter(watched, event);
}

QString ItemButton::subtitleFor(int investigationIndex)
{
    // Only a damaged item file gives an index outside the list; show nothing
    // rather than guess a name.
    if (investigationIndex < 0 || investigationIndex >= Investigation::Other)
        return QString();
    return Investigation::typeNames().at(investigationIndex);
}

void ItemButton::performAction(QAction* action)
{
    const QString text = action->text();
    if (text == QLatin1String("Delete"))
        emit triggerDelete(m_entry, this);
    else if (text == QLatin1String("Edit"))
        emit triggerEdit(m_entry);
    else if (text == QLatin1String("Link disease..."))
        emit triggerDisease(m_entry);
}

void ItemButton::displayItemDetails()
{
    emit triggerOpen(m_entry.location(), m_kind);
}
