#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <optional>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The application-rate calculator: one table of the farm's drip fields and one of its micro fields, each row the
// layout of the field's system (saved as field settings) and the figures the service works out from it.
SetupPageContent rateCalculatorPage(const QByteArray& reply);

// A one-field reply's worked-out figures by the key of their cell; none when the reply cannot be read or does
// not name the field. A figure the reply leaves out is empty.
std::optional<QHash<QString, QString>> rateCalculatorFigures(const QByteArray& reply, const QString& land);

// The calculator's inputs: a save of one of them is followed by a fresh copy of its row's figures.
bool isRateCalculatorInput(const QString& key);

// Opens the calculator from the Irrigation System page's picture and refreshes a row after each of its saves was
// answered; the newest refresh of a row is the one shown.
class RateCalculator : public QObject {
    Q_OBJECT
public:
    RateCalculator(FieldSetupPage& page, ProgramServices& services);

    // The refreshes sent, for the row's field; a reply of an older one is dropped.
    int refreshesOf(const QString& land) const { return m_newest.value(land); }

private:
    void refresh(int row);

    FieldSetupPage& m_page;
    ProgramServices& m_services;
    QHash<QString, int> m_newest;
    // Every page shown gets a number: a refresh for a row of an earlier page touches nothing.
    int m_shown = 0;
};

void installRateCalculator(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
