#pragma once

#include "core/net/http_client.h"

#include <QObject>
#include <QString>

namespace ovira {

class CellRowsList;
class ProgramServices;
class RecommendationsPage;

// The recommendations the service kept on earlier days: the list of saved dates, and one date's rows, shown in
// the place of the recommendations until the user loads them again. A reply that arrives after a reload, a farm
// change or a newer request of its own is dropped.
class SavedRecommendations : public QObject {
    Q_OBJECT
public:
    SavedRecommendations(ProgramServices& services, RecommendationsPage& page);

    void btnAanbevelingsHistoryClick();
    // One saved date: its rows of twelve columns.
    void lbitemAanbHistory(const QString& date);

    CellRowsList* list() const { return m_list; }
    RequestOptions httpOptions;

private:
    // Posts to the script and hands a delivered reply, or null on failure, to `shown` while still wanted.
    void request(const QString& date, std::function<void(const QByteArray* reply)> shown);
    void showDates(const QByteArray* reply);
    void showDay(const QByteArray* reply);

    ProgramServices& m_services;
    RecommendationsPage& m_page;
    CellRowsList* m_list = nullptr;
    quint64 m_loads = 0;
};

} // namespace ovira
