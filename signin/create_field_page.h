#pragma once

#include "ui/tab_page.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ovira {

class ProgramServices;

// "Create Field": a new field with its first probe on the current farm. The choices come from Field Setup's
// new-field reply; the creating post runs on a worker and is sent once.
class CreateFieldPage : public TabPage {
    Q_OBJECT
public:
    explicit CreateFieldPage(QWidget* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    // The new-field entry: asks for the page, then fills the three lists from the reply ("gebied", "cf",
    // "irrisys") and sets the plant date a week back and the harvest date 180 days ahead. A reply that is not a
    // JSON object (or none) empties the lists and says "Problem getting data".
    void LoadFieldSetupNewField(const QByteArray& reply);
    // "Create field": checks the form, then posts it once; the button stays disabled until the answer.
    void btnSavenewFieldClick();

    QComboBox* cbWeergebiede = nullptr;
    QComboBox* cbCrop = nullptr;
    QDateEdit* calSeasonStart = nullptr;
    QDateEdit* calSeasonEnd = nullptr;
    QLineEdit* edtFieldName = nullptr;
    QComboBox* cbIrrigationSystem = nullptr;
    QLineEdit* edtNewProbe = nullptr;
    QPushButton* btnSavenewField = nullptr;

Q_SIGNALS:
    // The page should be shown.
    void pageRequested();
    // The service made the field: Field Setup should open on the current farm.
    void fieldCreated();
    // A creating post ended, made or not.
    void creationFinished(bool created);

private:
    void createDone(bool created, bool farmStillOpen);

    ProgramServices* m_services = nullptr;
};

} // namespace ovira
