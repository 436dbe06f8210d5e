/*
 * Paints one image scaled into a widget and fills it from HTTP downloads, each matched to the
 * widget by a ticket number. ShowImage builds the address from the signed-in user's credentials,
 * and startImageDownload gives it to a TMyThreadGetImage1, whose start takes a ticket before the
 * work is queued. Execute keeps the reply bytes and whether the request succeeded; Synchronized
 * decodes them and hands the result to deliver, which drops it when another ticket is awaited by
 * then.
 */
#include "ui/pictures/picture_box.h"

#include "ui/list_pictures.h"

#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "ui/program_services.h"

#include <QMouseEvent>
#include <QPainter>

namespace ovira {

using namespace Qt::StringLiterals;

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(40, 30);
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_placeholder = false;
    m_downloaded = false;
    update();
}

void PictureBox::clearToWhite()
{
    QImage white(4, 3, QImage::Format_RGB32);
    white.fill(Qt::white);
    setPicture(white);
}

void PictureBox::clearToPlaceholder()
{
    m_picture = {};
    m_placeholder = true;
    m_downloaded = false;
    update();
}

quint64 PictureBox::expectPicture()
{
    const bool wasLoading = isLoading();
    // Tickets count up from 1, so 0 can mean that nothing is awaited. If ticket 2 is taken while 1
    // is still loading, deliver(1) is ignored and loading lasts until deliver(2), with one
    // loadingChanged(true) for both.
    m_awaited = ++m_lastTicket;
    if (!wasLoading)
        Q_EMIT loadingChanged(true);
    return m_awaited;
}

void PictureBox::deliver(quint64 ticket, const QImage& picture)
{
    if (!awaits(ticket))
        return;
    // Cleared before the signals go out, so a slot that asks isLoading() already gets false.
    m_awaited = 0;
    if (!picture.isNull()) {
        setPicture(picture);
        // Must follow setPicture, which resets this flag.
        m_downloaded = true;
    }
    Q_EMIT loadingChanged(false);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_placeholder || m_picture.isNull()) {
        painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
        // The program's placeholder picture, a third of the control, in its middle.
        const QSizeF mark = QSizeF(size()) / 3;
        drawListPicture(painter, u"placeholder"_s,
                        QRectF(QPointF((width() - mark.width()) / 2, (height() - mark.height()) / 2), mark));
        return;
    }
    // A 400x300 picture in a 200x200 control becomes 200x150 and is drawn from (0, 25), leaving
    // equal bands above and below.
    QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

void TMyThreadGetImage1::start(RequestPool& pool)
{
    if (!img1 || !client)
        return;
    m_ticket = img1->expectPicture();
    Start(img1.data(), pool);
}

void TMyThreadGetImage1::Execute()
{
    const HttpResult result = retryRequest([this] { return client->get(urlOfImage); }, 5);
    m_delivered = result.isHttpOk();
    m_reply = result.body;
}

void TMyThreadGetImage1::Synchronized()
{
    // ImageDone, then ImageBusyOff: only for the control's newest download, which a later one may have replaced.
    QImage picture;
    // A failed request or undecodable bytes leave the picture null; deliver is called even so,
    // because it alone ends the loading state.
    if (m_delivered)
        picture.loadFromData(m_reply);
    img1->deliver(m_ticket, picture);
}

QString imageAddress(const HttpClient& client, const QString& user, const QString& password, const QString& image,
                     const QString& getWhat, const QList<QPair<QString, QString>>& more)
{
    QueryBuilder query;
    query.add(u"username"_s, user).add(u"password"_s, password);
    // A null name leaves the field out; an empty one that is not null is still added.
    if (!image.isNull())
        query.add(u"image"_s, image);
    for (const auto& [name, value] : more)
        query.add(name, value);
    query.add(u"getwhat"_s, getWhat).add(u"id"_s, randomId());
    return query.appendTo(WhichURL(client.url(u"/actcode/apps/showimage.php"_s)));
}

void startImageDownload(ProgramServices& services, const QString& address, PictureBox* target)
{
    auto thread = std::make_shared<TMyThreadGetImage1>();
    thread->urlOfImage = address;
    thread->img1 = target;
    thread->client = &services.NetHTTPClient1();
    thread->start(services.pool());
}

void ShowImage(ProgramServices& services, const QString& sfile, PictureBox* imgDest, const QString& sGetWhat)
{
    if (!imgDest)
        return;
    const SignInState& state = services.signIn();
    startImageDownload(services,
                       imageAddress(services.NetHTTPClient1(), state.sCurrentUser, state.sCurrentPassword,
                                    sfile, sGetWhat),
                       imgDest);
}

} // namespace ovira

#include "moc_picture_box.cpp"
