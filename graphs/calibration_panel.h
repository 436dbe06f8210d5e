#pragma once

#include <QList>
#include <QObject>

class QDoubleSpinBox;
class QPushButton;
class QScrollBar;

namespace ovira {

class GraphsPage;

// "Calibrate Visually": a factor that scales the field's deficits, daily use and readings, previewed on the charts
// from the memory tables, then sent to the service once ("kalibField.php") and the graphs reloaded. Built into
// the page's `rectCalibrateVisual`.
class CalibrationPanel : public QObject {
    Q_OBJECT
public:
    explicit CalibrationPanel(GraphsPage& page);

    void mnuKalibVisualClick();
    void spinCalibrateChange(double factor);
    // Enter in the spin box, and "Save": the factor rounded to two decimals.
    void SpeedButton2Click();
    void SpeedButton11Click();
    // A quick button: its caption's number, as written.
    void Button5Click(QPushButton* button);
    bool inFlight() const { return m_inFlight; }

    QDoubleSpinBox* spinCalibrate = nullptr;
    QScrollBar* ScrollBar3 = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // "Save"
    QPushButton* SpeedButton11 = nullptr; // "Cancel"
    QList<QPushButton*> quickButtons;     // "0.50" .. "2.00"

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void preview(double factor);
    void save(double factor);
    void place();

    GraphsPage& m_page;
    bool m_inFlight = false;
};

} // namespace ovira
