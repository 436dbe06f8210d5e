#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ovira {

class PictureBox;
class ProgramServices;
struct HttpResult;
struct SessionStamp;

// One photo row of the field, as the viewer shows it.
struct PhotoDetails {
    QString groep, plaas, land, ts, file, user, coordinates, distance, comment;
};

// The photo viewer beside the charts (`mvPhoto`): one of the drawn field's photos with its details, stepped through
// by time; with the right to edit fields its comment can be changed and it can be deleted or its coordinates copied
// to the field's setup. Every post runs on a worker; a photo's picture lands only while it is still the one shown.
class PhotoViewer : public QFrame {
    Q_OBJECT
public:
    PhotoViewer(ProgramServices& services, QWidget* parent);

    // The field whose graphs are drawn, whose photos the viewer shows; none while no field is drawn.
    std::function<const SessionStamp*()> shownField;

    QLabel* lbShowPhoto = nullptr; // "Photos taken during season"
    QLabel* lbPhotoTS = nullptr;
    QLabel* lbPhotoCoordinates = nullptr;
    QLabel* lbPhotoDistanceFromProbe = nullptr;
    QLabel* lbPhotoUser = nullptr;
    QLabel* lbPhotoComment = nullptr; // the comment's heading: "Comment:", "Saving" or "Problem saving"
    QPlainTextEdit* memphotocomment = nullptr;
    QWidget* btnSavecoordinates = nullptr;
    QPushButton* CornerButton2 = nullptr; // coordinates to the field setup
    PictureBox* imgPhoto = nullptr;
    QPushButton* btnDeletePhoto = nullptr;
    QPushButton* CornerButton1 = nullptr; // "Download photo"
    QPushButton* CornerButton3 = nullptr; // "<< Prev"
    QPushButton* CornerButton4 = nullptr; // "Next >>"
    QProgressBar* AniIndicator1 = nullptr;
    QToolButton* Image19 = nullptr; // copies the photo
    QPushButton* btnClosePhoto = nullptr;

    // The photo shown; empty fields before the first.
    const PhotoDetails& shown() const { return m_shown; }
    // The coordinates as the photo row holds them (`lbPhotoCoordinates`' TagString).
    QString coordinatesTag() const { return m_coordinatesTag; }

    // Opens the viewer on the photo taken at that time (days), as a click on a photo point does; false when the
    // field drawn has no photo then.
    bool showPhotoAt(double time);
    // Next and Prev by time among the photos of the shown photo's field; nothing changes at either end.
    bool CornerButton4Click() { return step(+1); }
    bool btnPrevPhotoClick() { return step(-1); }

    void btnDeletePhotoClick();
    void CornerButton1Click();
    void CornerButton2Click();
    void Image19Click();
    void imgPhotoClick();
    void closeViewer();

    // The comment posts not yet answered, the one in flight included.
    int commentPostsWaiting() const { return m_commentQueue.size() + (m_commentInFlight ? 1 : 0); }

Q_SIGNALS:
    // The service deleted the photo of that field and time: its chart points go.
    void photoDeleted(const PhotoDetails& photo);

private:
    bool step(int direction);
    bool showFirst(const QString& groep, const QString& plaas, const QString& land, const QString& comparison,
                   const QString& order, const QString& from);
    void fill(const PhotoDetails& photo);
    void memphotocommentChange();
    void sendNextComment();
    void commentAnswered(const HttpResult& result);
    void deletePhoto(const PhotoDetails& photo);
    void setCoordinates(const PhotoDetails& photo, const QString& latitude, const QString& longitude);
    void restoreCoordinatesButton();
    bool mayEdit() const;

    ProgramServices& m_services;
    PhotoDetails m_shown;
    QString m_coordinatesTag;
    bool bLoadingPhoto = false;
    // Comment changes wait here and go one at a time, in the order typed, so the newest text arrives last.
    struct CommentPost {
        PhotoDetails photo;
        QString text;
    };
    QList<CommentPost> m_commentQueue;
    bool m_commentInFlight = false;
};

} // namespace ovira
