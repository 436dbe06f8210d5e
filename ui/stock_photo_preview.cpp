#include "ui/stock_photo_preview.h"

#include "ui/hover_delay.h"
#include "ui/pictures/picture_box.h"
#include "ui/shared_helpers.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ovira {

StockPhotoPreview::StockPhotoPreview(ProgramServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_hover(new HoverDelay(kRestMs, this))
{
}

void StockPhotoPreview::enter(const QString& itemCode, QWidget* page, QWidget* window)
{
    leave();
    QPointer<QWidget> onPage = page;
    QPointer<QWidget> sizedBy = window;
    m_hover->arm([this, itemCode, onPage, sizedBy](quint64) {
        if (!onPage || !sizedBy)
            return;
        // Right of the item list and below the header; on a small window it keeps a margin inside the page.
        QRect wanted(550, 50, sizedBy->width() - 600, sizedBy->height() - 400);
        const QRect room = onPage->rect().adjusted(10, 10, -10, -10);
        wanted = wanted.intersected(room);
        if (wanted.width() < 160 || wanted.height() < 120)
            wanted = room;
        if (wanted.width() < 20 || wanted.height() < 20)
            return;
        delete m_picture.data();
        m_picture = new PictureBox(onPage);
        m_picture->setObjectName(u"stockPhotoPreview"_s);
        m_picture->TagString = itemCode;
        m_picture->setGeometry(wanted);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->clearToPlaceholder();
        m_picture->show();
        m_picture->raise();
        ShowImage(m_services, itemCode, m_picture, u"stockphotos"_s);
    });
}

void StockPhotoPreview::leave()
{
    m_hover->cancel();
    // A photo still coming finds its picture hidden and on its way out.
    discardWidget(m_picture);
    m_picture = nullptr;
}

} // namespace ovira

#include "moc_stock_photo_preview.cpp"
