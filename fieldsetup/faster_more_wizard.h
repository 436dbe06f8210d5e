#pragma once

#include <QScrollArea>

class QComboBox;
class QLabel;
class QRadioButton;

namespace ovira {

// Asks in plain words when the bottom soil should be irrigated, how much at a time, how often at most and whether
// to split, and shows the Faster/More level, irrigation times and MaxMM to type into the Irrigation System page.
// It only advises: nothing is saved.
class FasterMoreWizard : public QScrollArea {
    Q_OBJECT
public:
    explicit FasterMoreWizard(QWidget* parent = nullptr);

    // Works every answer out from the choices as they stand.
    void WizardFasterMoreCalc();

    QRadioButton* wizardwhentopsoil = nullptr;
    QRadioButton* wizardwhenNever = nullptr;
    QRadioButton* wizardwhenTopandbottomsoil = nullptr;
    QRadioButton* wizardHowMuchFull = nullptr;
    QRadioButton* wizardHowMuchMultiple = nullptr;
    QComboBox* WizardHowManyTimes = nullptr;
    QComboBox* WizardMaxMMperday = nullptr;
    QLabel* WizardAnswerFasterMore = nullptr;
    QLabel* WizardanswerTimes = nullptr;
    QLabel* WizardAnswerMaxMM = nullptr;
    QLabel* WizardWarning = nullptr;
};

} // namespace ovira
