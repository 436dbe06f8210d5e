#pragma once

#include "core/session/sign_in_state.h"
#include "ui/pictures/overlays.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ovira {

class BigPicture;
class GraphsPage;
class PhotoViewer;
class ProgramServices;
struct HttpResult;
struct PhotoDetails;

// The service's file name of an uploaded photo, when the reply is one: a delivered reply of one non-empty line that
// names a file (a dot and an extension, no folder, no markup). Anything else means the photo was not stored.
std::optional<QString> uploadedFileName(const HttpResult& result);

// The photo features of the moisture graphs: the viewer a photo point opens, uploading a photo at a time of the
// chart, the map of auger reports and the farm map of a geo-image's day.
class FieldPhotos : public QObject {
    Q_OBJECT
public:
    // Hooks the page's photo points and geo-image points and sets the menu entries it answers.
    FieldPhotos(GraphsPage& page, ProgramServices& services, QWidget* window);

    PhotoViewer* mvPhoto = nullptr;
    // Disables the window's header while the farm map is open; set by the main window.
    std::function<void(bool enabled)> setHeaderEnabled;

    // A photo point was clicked: its time.
    void Series3Click(double time);
    // "Upload photo here...": asks for a photo, then uploads it for the time the menu was opened at.
    void mnuUploadPhotoClick();
    // Uploads the photo file for that time (days): one multipart post, never retried.
    void uploadPhoto(const QString& path, double time);
    bool uploadInFlight() const { return m_uploading; }
    // "Map of Auger Reports": the field's auger map over the whole window; nothing while a picture is open.
    void mnuShowPhotosOnMapClick();
    BigPicture* bigPicture() const { return m_big; }
    // A geo-image point was clicked: the farm map of that day over the window.
    void seriesgeoimageclick(double time);
    void closegeoimages();
    QWidget* geoImageMap() const { return m_geoMap; }
    // The address of the farm map of a day, for the farm of the field drawn; empty while none is drawn.
    QString geoMapAddress(double time) const;

private:
    void uploadAnswered(const HttpResult& result, const SessionStamp& stamp, double time);
    void removePhotoPoints(const PhotoDetails& photo);
    void placeViewer();
    bool eventFilter(QObject* watched, QEvent* event) override;

    GraphsPage& m_page;
    ProgramServices& m_services;
    QWidget* m_window;
    bool m_uploading = false;
    QPointer<BigPicture> m_big;
    QPointer<QWidget> m_geoMap;
    QPointer<QWidget> m_uploadWait;
};

} // namespace ovira
