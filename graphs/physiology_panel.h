#pragma once

#include <QObject>

class QBoxLayout;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace ovira {

// The crop physiology panel beside the charts (`pnlFisio`) and "Physiology" under them, which shows and hides it.
// Its dates are reset with every load, or as it opens after a load made while it was closed. Its widgets are children
// of the page.
class PhysiologyPanel : public QObject {
    Q_OBJECT
public:
    // The panel goes into `beside` before `before`, its button into `under` before `buttonBefore`.
    PhysiologyPanel(QWidget* page, QBoxLayout* beside, QWidget* before, QBoxLayout* under, QWidget* buttonBefore);

    void resetPhysiology();

    QWidget* pnlFisio = nullptr;
    QPushButton* btnFisio = nullptr;
    QDateEdit* dteBotDatum = nullptr;
    QDateEdit* dteOesdatum = nullptr;
    QDateEdit* dteVolblom = nullptr;
    QLineEdit* edtSelvergroting = nullptr;
    QListWidget* lbFisio = nullptr;

private:
    void resetNow();
    bool m_resetWhenShown = false;
};

} // namespace ovira
