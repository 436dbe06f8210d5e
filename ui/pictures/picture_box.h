#pragma once

#include "core/thread/my_thread.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ovira {

class HttpClient;
class ProgramServices;

// A picture control: shows its picture fitted into it (aspect kept, centred) and remembers the one download it
// still waits for, so a picture that arrives late for an earlier request never lands here.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The name of the picture shown or asked for (the service's file name of a photo).
    QString TagString;

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Opaque white, as a photo shows while its picture comes.
    void clearToWhite();
    // No picture yet: a plain grey field.
    void clearToPlaceholder();

    // A new download replaces the one awaited; only the ticket returned may deliver.
    quint64 expectPicture();
    bool awaits(quint64 ticket) const { return m_awaited == ticket && ticket != 0; }
    // The awaited download ended; its picture (null when the reply was none) replaces the shown one.
    void deliver(quint64 ticket, const QImage& picture);
    bool isLoading() const { return m_awaited != 0; }
    // The picture shown is one a download delivered, not a placeholder or a picture set in its stead.
    bool showsDownload() const { return m_downloaded; }

Q_SIGNALS:
    void clicked();
    // A download began or the awaited one ended.
    void loadingChanged(bool loading);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_placeholder = true;
    bool m_downloaded = false;
    quint64 m_awaited = 0;
    quint64 m_lastTicket = 0;
};

// One picture download: up to five GETs of urlOfImage, then the picture goes into img1 when img1 still exists and
// still waits for this download. A reply that is no picture leaves img1 as it was; its busy state ends anyway.
class TMyThreadGetImage1 : public MyThread {
public:
    QString urlOfImage;
    QPointer<PictureBox> img1;
    const HttpClient* client = nullptr;

    // Claims img1 for this download and starts it.
    void start(RequestPool& pool);

protected:
    void Execute() override;
    void Synchronized() override;

private:
    quint64 m_ticket = 0;
    QByteArray m_reply;
    bool m_delivered = false;
};

// The address of a picture of the service: "/actcode/apps/showimage.php" with the credentials, the name, its kind
// ("stockphotos", "birdseye", "icon", "augermap" or empty for a field photo), any further fields and a
// cache-breaking id, every value encoded.
QString imageAddress(const HttpClient& client, const QString& user, const QString& password, const QString& image,
                     const QString& getWhat, const QList<QPair<QString, QString>>& more = {});

// Fetches the picture named sfile into imgDest; until it comes, and when it cannot come, the control shows what it
// showed (the photo viewer clears its photo to white first; the slide-up photo keeps its placeholder).
void ShowImage(ProgramServices& services, const QString& sfile, PictureBox* imgDest, const QString& sGetWhat = {});

// Starts a download of an address the caller built into a picture control.
void startImageDownload(ProgramServices& services, const QString& address, PictureBox* target);

} // namespace ovira
