#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace ovira {

class ProgramServices;
class TfrmWait;

// One line of a calculator: its caption on the left, its value on the right; a line the user may change is
// clicked to type a new value.
class CalcEntry : public QFrame {
    Q_OBJECT
public:
    CalcEntry(const QString& caption, bool editable, QWidget* parent = nullptr);
    QString caption() const;
    QString detail() const;
    void setDetail(const QString& text);
    QLabel* captionLabel() const { return m_caption; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_caption;
    QLabel* m_detail;
    bool m_editable;
};

// The port of a probe whose tips factor the calculator works out.
struct FlowMeterPort {
    QString groep;
    QString plaas;
    QString land;
    QString probe;
    int port = 1;
};

// Works a flow meter's tips factor out from the emitters behind it, the emitters and trees per hectare and the
// litres per pulse, and saves the inputs, the factor and the display unit as the port's probe settings.
class FlowMeterCalculator : public QWidget {
    Q_OBJECT
public:
    explicit FlowMeterCalculator(ProgramServices& services, QWidget* parent = nullptr);

    // Opens for a port: inputs are the page's "N,H,L,T,unit"; tips the factor its edit shows.
    void imgCalculateFlowClick(const FlowMeterPort& port, const QString& inputs, const QString& tips);
    // Asks for an entry's new value; setEntryValue takes the answer.
    void lbCalcFlowNaVloeiClick(CalcEntry* entry);
    void setEntryValue(CalcEntry* entry, const QString& answer);
    void workFactorOut();
    // Five probe settings, one after another on a worker; the page hears of them only when all were taken.
    void btnUseFlowCalculationClick();

    FlowMeterPort port() const { return m_port; }
    bool isSaving() const { return m_saving; }

    CalcEntry* lbCalcFlowNaVloei = nullptr;
    CalcEntry* lbCalcFlowPerHa = nullptr;
    CalcEntry* lbCalcFlowLiterPerPuls = nullptr;
    CalcEntry* lbCalcFlowTreesHa = nullptr;
    CalcEntry* lbCalcFlowDisplay = nullptr;
    CalcEntry* lbCalcFlowFaktor = nullptr;
    QComboBox* cbCalcFlowDisplay = nullptr;
    QPushButton* btnUseFlowCalculation = nullptr;
    QPushButton* btnCloseMVCalc = nullptr;

Q_SIGNALS:
    // The service holds all five settings: the factor and "N,H,L,T,unit" as saved.
    void saved(const FlowMeterPort& port, const QString& factor, const QStringList& inputs);
    void closeRequested();

private:
    struct Step {
        QString key;
        QString value;
        QString caption;
    };
    void postStep(QList<Step> steps, int index, const QString& factor, const QStringList& inputs);
    void finishSaving();

    ProgramServices& m_services;
    FlowMeterPort m_port;
    bool m_saving = false;
    QPointer<TfrmWait> m_wait;
};

} // namespace ovira
