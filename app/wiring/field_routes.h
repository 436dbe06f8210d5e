#pragma once

#include "dashboards/dashboard_pages.h"

#include <QObject>
#include <QString>

namespace ovira {

class FarmList;
class SignInFlow;
class WiringShell;

// The ways to a field, a farm and a probe that several parts of the program take: a list of any of them opens a
// field's graphs, a farm's recommendations or a probe's last readings through here, not through another page.
class FieldRoutes : public QObject {
    Q_OBJECT
public:
    // The field list beside the graphs: as the setting "quickview" says (never in history mode), hidden, or as it
    // was.
    enum class FieldList { AsSetting, Hidden, AsItWas };

    FieldRoutes(WiringShell& shell, FarmList& farms, SignInFlow& signIn, QObject* parent = nullptr);

    // Opens the current field's graphs (sCurrentLand, made current by the caller).
    void openFieldGraphs(FieldList list);
    // Whether the field list shows beside the graphs opened with FieldList::AsSetting.
    bool fieldListAsSet() const;
    // Opens a farm's recommendations as its row of the farm list does.
    void openFarm(const QString& groep, const QString& plaas);
    // Makes the farm current and loads its recommendations, or shows the conditions of sale while they wait for
    // acceptance (what the farm list's row does).
    void KryAanbevelings(const QString& groep, const QString& plaas);
    // Every way into Find Last Readings: the Probe Monitor on that page searches the number and offers a way back to
    // where the search came from. A probe label without a number leads nowhere; the quick search still says that
    // nothing was entered.
    void findLastReadings(const QString& number, LastReadingsReturn returnTo);
    // Shows the Field Setup page, when its gate lets the user in; false when it stays shut.
    bool showFieldSetup();

Q_SIGNALS:
    void lastReadingsWanted(const QString& number, ovira::LastReadingsReturn returnTo);

private:
    WiringShell& m_shell;
    FarmList& m_farms;
    SignInFlow& m_signIn;
};

} // namespace ovira
