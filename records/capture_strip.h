#pragma once

#include "core/records/records_requests.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace ovira {

class ProgramServices;

// The strip of controls laid over a field row's cells: when, how much, the three kinds and "Cancel".
class CaptureStrip : public QFrame {
    Q_OBJECT
public:
    CaptureStrip(QWidget* over, const QRect& cell);

    QString groep, plaas, land;
    QDateTimeEdit* dateEdit = nullptr;
    QLineEdit* valueEdit = nullptr;
    QPushButton* btnIrrigation = nullptr;
    QPushButton* btnRainfall = nullptr;
    QPushButton* btnNote = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* kindButton(RecordKind kind) const;
};

// Capturing from the capture picture of a field row: opens strips, sends their captures once each and tells the
// list how the row's picture should look. The last date and value are remembered for the run.
class InPlaceCapture : public QObject {
    Q_OBJECT
public:
    InPlaceCapture(ProgramServices& services, QObject* parent = nullptr);

    QDateTime dLastCaptureTime; // invalid until the first capture
    QString sLastCaptureValue;
    // Today's date and time; replaced by tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Opens a strip over the cell (in `over`'s coordinates) of that field's row.
    CaptureStrip* lblCaptureNewIrrigationClick(QWidget* over, const QRect& cell, const QString& groep,
                                               const QString& plaas, const QString& land);
    // One of the three kind buttons of a strip.
    void capture(CaptureStrip* strip, RecordKind kind);
    // The list under the strips was drawn again or scrolled: the strips no longer sit on their rows.
    void closeStrips();
    QList<QPointer<CaptureStrip>> openStrips() const { return m_strips; }

Q_SIGNALS:
    void capturePictureChanged(const QString& groep, const QString& plaas, const QString& land,
                               const QString& picture, const QString& hint);

private:
    ProgramServices& m_services;
    QList<QPointer<CaptureStrip>> m_strips;
};

} // namespace ovira
