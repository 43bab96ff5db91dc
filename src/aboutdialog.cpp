#include "aboutdialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextStream>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), m_picture(nullptr), m_page(nullptr), m_layout(nullptr)
{
    setWindowTitle(tr("About deDOZUR"));
    setModal(false);

    m_page = new QTextBrowser;
    // A tapped link (the e-mail address) must leave the page as it is.
    m_page->setOpenLinks(false);
    QFile file(tr(":about/aboutpage.html"));
    file.open(QIODevice::ReadOnly);
    QTextStream in(&file);
    m_page->setHtml(in.readAll());

    m_picture = new QLabel;
    // A picture that cannot be read scales to a null pixmap: an empty label.
    const QImage image(tr(":icons/bigicon.jpg"));
    m_picture->setPixmap(
        QPixmap::fromImage(image.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_picture->setFixedHeight(300);

    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_page, 0);
    m_layout->addWidget(m_picture, 0);
}
