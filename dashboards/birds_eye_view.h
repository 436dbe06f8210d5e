#pragma once

#include "core/dashboards/birds_eye_reply.h"
#include "core/net/http_client.h"
#include "core/session/load_token.h"
#include "dashboards/birds_eye_tiles.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace ovira {

class ProgramServices;

// The birds-eye view of the current farm: one tile per field with its small charts, the zoom, the period and what
// the tiles show. Every opening writes the page's settings and asks the service again; only the newest request
// draws, and a reply for a farm the user has left is dropped.
class BirdsEyeView : public QWidget {
    Q_OBJECT
public:
    explicit BirdsEyeView(QWidget* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    // Opens or reloads the view of the current farm (also the radio buttons and check boxes of the page); without a
    // current farm it does nothing.
    void imgBirdsEyeViewClick();
    // Builds the tiles of a reply read on the worker.
    void LoadBirdsEye2(std::shared_ptr<const BirdsEyeReply> reply);
    // What the marks service says of a tile after a click: its review comment and its viewed dot's colour.
    void setReviewFlag(const QString& land, const QString& comment);
    void setViewedMark(const QString& land, const QString& smiley);
    // Whether the tiles on show belong to this farm (marks of other farms leave them alone).
    bool showsFarm(const QString& groep, const QString& plaas) const
    {
        return m_shown.number != 0 && m_shown.groepnaam == groep && m_shown.plaasnaam == plaas;
    }

    // Shorter answers for tests.
    RequestOptions* requestOptions() { return &m_options; }
    const LoadSequence& loads() const { return m_loads; }

    QLabel* lblBirdsEyeHeading = nullptr;
    QToolButton* imgBirdLarger = nullptr;
    QScrollBar* sbBirdEyeZoom = nullptr;
    QToolButton* imgBirdSmaller = nullptr;
    QRadioButton* rbBirdsEyeShort = nullptr;
    QRadioButton* rbBirdsEyeLong = nullptr;
    QCheckBox* cbBirdGF = nullptr;
    QCheckBox* cbBirdCharts = nullptr;
    QPushButton* btnBirdEyeToRecommendations = nullptr;
    BirdsEyeTiles* lbBirdsEye = nullptr;

Q_SIGNALS:
    // The page should become the active one (the opening).
    void pageRequested();
    // "Recommendations": the farm's recommendations, filtered to the flagged fields.
    void recommendationsRequested();
    // A tile's review flag or viewed dot was clicked; the marks service answers through setReviewFlag and
    // setViewedMark.
    void reviewFlagClicked(const QString& groep, const QString& plaas, const QString& land, const QString& comment);
    void viewedMarkClicked(const QString& groep, const QString& plaas, const QString& land);

private:
    void sbBirdEyeZoomChange(int value);
    void setRadiosEnabled(bool enabled);
    BirdsEyeDisplay display() const;

    ProgramServices* m_services = nullptr;
    LoadSequence m_loads;
    LoadToken m_shown; // the farm the tiles belong to
    RequestOptions m_options;
};

} // namespace ovira
