#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The Forecasts page: the Create row when stations without an area remain, the steps, and one row per area made
// from the user's own stations. A reply that is not a JSON object leaves the first row only.
SetupPageContent forecastAreasPageContent(const QByteArray& reply);

// Create ("addQVX") and Delete ("deletefcgebied") of "getForecastCreate.php". Both go once and count only on
// "sukses": a refused delete keeps the row, and the page shows what the service holds afterwards.
class ForecastAreasActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;

    void cellClicked(int row, const QString& key);

private:
    FormFields pairs() const;
    void btnMLFCAddClick(int row);
    void btnMLFCDeleteClick(int row);
    void reload();

};

void installForecastAreasPage(FieldSetupPage& page, ProgramServices& services);

// What is wrong with a requested forecast area, in the words the user is shown; empty when name, latitude
// (-90 to 90) and longitude (-180 to 180) are fine. A coordinate of exactly 0 is taken for one not typed.
QString forecastAreaProblem(const QString& name, const QString& latitude, const QString& longitude);

// RequestForecastAreaclick: asks for a name and coordinates and asks the service once ("createForecast.php") to
// make an area there; the service's answer is shown.
void RequestForecastAreaclick(ProgramServices& services, QWidget* parent);
// edtFindNearestLocation: asks the service about a probe's location and shows its answer.
void edtFindNearestLocation(ProgramServices& services, QWidget* parent, const QString& probe);

} // namespace ovira
