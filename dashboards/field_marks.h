#pragma once

#include "core/dashboards/field_marks_forms.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ovira {

class ProgramServices;

// The marks a consultant puts on a field: the colour marker, the review flag and the viewed dot. Every list, tile
// and card that shows one asks here and follows the signals; each mark names its own client database and farm.
// Posts of one field's marker (or flag) go one at a time, the newest choice last, so the service ends holding what
// the screen shows. A choice stays on screen whatever its post meets: a lost post changes nothing back.
class FieldMarks : public QObject {
    Q_OBJECT
public:
    explicit FieldMarks(ProgramServices& services, QObject* parent = nullptr);

    // The double-click on a marker picture: the next marker is shown, written to tblAanbevelings and posted.
    int imgQuickViewLandDblClick(const MarkTarget& target, double current);
    // A picture of a card's marker strip: that marker is shown and posted (tblAanbevelings is left alone).
    void setAuthvarMeasure(const MarkTarget& target, int marker);
    // The review flag: "check" when it was clear, clear when it was set; returns the new comment.
    QString imgChangecomment(const MarkTarget& target, const QString& comment);
    // The viewed dot: shown blue at once, then posted; a blue dot posts again.
    void imgChangeSmartie(const MarkTarget& target);

    // Markers or flags whose post has not been answered yet (the bench and tests wait on it).
    int pendingPosts() const { return m_pending; }

public Q_SLOTS:
    // For the birds-eye tiles, which know the field by its three names.
    void cycleMarker(const QString& groep, const QString& plaas, const QString& land, int current);
    void toggleFlag(const QString& groep, const QString& plaas, const QString& land, const QString& comment);
    void markViewed(const QString& groep, const QString& plaas, const QString& land);

Q_SIGNALS:
    // What a field's pictures show now, at once after a choice.
    void markerShown(const QString& groep, const QString& plaas, const QString& land, int marker);
    void flagShown(const QString& groep, const QString& plaas, const QString& land, const QString& comment);
    void viewedShown(const QString& groep, const QString& plaas, const QString& land);
    // The answer of a marker or flag post, for LoadAuthvarReply of the farm that was posted for.
    void authvarReplied(const QString& groep, const QString& plaas, const QByteArray& reply);

private:
    enum class Mark { Marker, Flag };

    void postMark(Mark mark, const MarkTarget& target, const QString& value, int id);
    static QString cellKey(Mark mark, const MarkTarget& target);

    ProgramServices& m_services;
    int m_pending = 0;
};

} // namespace ovira
