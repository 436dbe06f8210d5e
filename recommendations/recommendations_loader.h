#pragma once

#include "core/net/http_client.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ovira {

class MemoryDatabase;
class ProgramServices;
struct RecommendationsResponse;
struct RainReply;
struct RainResponse;
struct SessionStamp;
struct FarmListSource;

// The log-in a recommendations request sends: the stored one; without a credential store the password is not
// remembered, and the one typed at sign-in stands in for it.
QPair<QString, QString> storedCredentials(ProgramServices& services);

// Keeps the rain column labels of a reply in the settings; a label that has not changed is not written again.
void keepRainLabels(ProgramServices& services, const RainReply& reply);

// Writes a rain reply's columns into the farm's rows: the rows the rain request wrote them into are put in place
// when the farm's rows are still as its load wrote them (farmRowsAsLoaded), otherwise the columns are written here.
bool loadRain(MemoryDatabase& db, const QString& groep, const QString& plaas, const RainResponse& response,
              bool farmRowsAsLoaded);

// Loads the selected farm's recommendations and rain columns into the memory tables and tells the
// Recommendations page when to draw. The one way into the recommendations for the rest of the program.
//
// A reply for a farm the user has left, or of a load that a newer one replaced, is dropped. A reply
// that cannot be loaded whole leaves the tables as they were. The busy signal always ends false.
class RecommendationsLoader : public QObject {
    Q_OBJECT
public:
    explicit RecommendationsLoader(ProgramServices& services, QObject* parent = nullptr);
    ~RecommendationsLoader() override;

    // Loads the farm of the selected farm-list item (selectedFarmTag), or the current farm when no
    // item is selected. Returns at once.
    void KryAanbevelings();
    // Fetches the rain columns of the current farm again; rainReady follows when they are written.
    void reloadRain();

    // The seven day labels of the last reply loaded.
    const QStringList& sDayLabels() const { return m_dayLabels; }
    bool isBusy() const { return m_busy; }
    // While listReady is being handled: the farm's rows as they were just written, for the list to be built from
    // without reading them back. Null otherwise, and whenever the tables changed in between.
    const FarmListSource* listSource() const { return m_listSource.get(); }

    // Amounts per hectare instead of per field ("showperha").
    bool bPerHectare = false;
    // HTTP settings of the recommendations request: connect 10 s, response 120 s.
    RequestOptions httpOptions;

    // What other screens supply; each may be left empty.
    std::function<QString()> selectedFarmTag; // "client database - farm" of the selected farm item
    std::function<void()> ShowConditions;     // the conditions of sale, when they must be accepted first
    std::function<void()> btnweatherstationClick;
    std::function<bool()> birdsEyeFilterOn; // the birds-eye filter box is ticked and visible
    std::function<bool()> bigScreenActive;  // the full-screen overview is the active page: replies are dropped

Q_SIGNALS:
    void busyChanged(bool busy);
    // The caption under the busy indicator, translated.
    void captionChanged(const QString& caption);
    // The page title and its colour (ARGB).
    void titleChanged(const QString& title);
    void titleColourChanged(quint32 argb);
    void reportsEnabledChanged(bool enabled);
    // A load starts: collapse the weather panel, empty the list, show the page, hide the split arrow.
    void preparing();
    // The user may not see this farm: the list shows "No valid recommendations found" (not translated).
    void denied();
    // The field-edit right as it stands after a reply: the Field Setup button shows exactly with it.
    void editRightChanged(bool mayEditFields);
    void birdsEyeFilterShown();
    // The probe numbers of the last field of the reply.
    void probesRead(const QString& currentProbe, const QString& secondProbe);
    // The tables hold the farm with its rain columns: draw the list.
    void listReady();
    // Rain columns reloaded by reloadRain: draw the list again.
    void rainReady();
    // Shown through ShowMessageTranslated (a service text too, as the service asks).
    void failed(const QString& message);

private:
    void setBusy(bool busy);
    void caption(const QString& english);
    void startRecommendations(quint64 load);
    void recommendationsDone(quint64 load, const SessionStamp& stamp, const RecommendationsResponse& response);
    void startRain(quint64 load, bool reload);
    void rainDone(bool reload, const SessionStamp& stamp, const RainResponse& response);
    void endLoad(quint64 load);
    // A load that brought no recommendations: its "Loading" title gives way to the farm's, and the failure is said.
    void loadFailed(quint64 load, const SessionStamp& stamp, const QString& message);
    bool isLatest(quint64 load) const { return load == m_load; }

    ProgramServices& m_services;
    QStringList m_dayLabels;
    bool m_busy = false;
    quint64 m_load = 0; // the newest load; older ones are dropped
    std::shared_ptr<FarmListSource> m_listSource;
    std::shared_ptr<MemoryDatabase> m_farmTables; // for the rain request to write its columns into
    qint64 m_changesWhenLoaded = 0; // the memory database's count of changed rows after the farm was written
};

} // namespace ovira
