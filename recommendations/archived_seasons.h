#pragma once

#include "core/net/http_client.h"

#include <QObject>
#include <QString>

namespace ovira {

class CellRowsList;
class ProgramServices;
class RecommendationsPage;

// "Show Archives": the farm's archived seasons, listed in the place of the recommendations until the user loads them
// again. A season's chart icon asks for its graphs with the season and field kept as two values.
class ArchivedSeasons : public QObject {
    Q_OBJECT
public:
    ArchivedSeasons(ProgramServices& services, RecommendationsPage& page);

    void btnShowArchiveFieldsClick();

    CellRowsList* list() const { return m_list; }
    RequestOptions httpOptions;

Q_SIGNALS:
    void seasonChartsRequested(const QString& season, const QString& land);

private:
    void showSeasons(const QByteArray& reply, int columnWidth);
    void showList(bool archives);

    ProgramServices& m_services;
    RecommendationsPage& m_page;
    CellRowsList* m_list = nullptr;
    quint64 m_loads = 0; // only the newest list, for the farm still shown, is drawn
};

} // namespace ovira
