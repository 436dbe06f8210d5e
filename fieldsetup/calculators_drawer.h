#pragma once

#include <QFrame>

class QStackedWidget;
class QPropertyAnimation;

namespace ovira {

class FasterMoreWizard;
class FieldSetupPage;
class FlowMeterCalculator;
class ProgramServices;

// The calculators drawer of the Field Setup page: slides in over the page's right edge with one calculator
// shown, and out again on "Cancel" or when another page opens. It keeps its values between openings.
class CalculatorsDrawer : public QFrame {
    Q_OBJECT
public:
    CalculatorsDrawer(ProgramServices& services, QWidget* host);

    void openFlowMeter();
    // The Faster/More wizard, its answers worked out again from the choices as the user left them.
    void openFasterMore();
    // Slides out; hides at once when asked to close without the slide.
    void btnCloseMVCalcClick();
    void closeAtOnce();
    bool isOpen() const { return m_open; }

    QStackedWidget* TabControl7 = nullptr;
    FlowMeterCalculator* tabCalcFlowMeter = nullptr;
    FasterMoreWizard* tabCalcMeerGouer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open(QWidget* page);
    void place();

    QPropertyAnimation* m_slide = nullptr;
    bool m_open = false;
};

// Opens the drawer from the flow-meter pictures of "Sensors - Rain/Flow", shows a saved factor on its row, and
// closes the drawer whenever a page opens.
CalculatorsDrawer* installCalculatorsDrawer(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
