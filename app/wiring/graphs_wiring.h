#pragma once

#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"

#include <QObject>

class QWidget;

namespace ovira {

class GraphRecommendationsStrip;
class GraphsPage;
class ProgramServices;
struct Wiring;

// The strip over the graphs: the recommendation days of the field the graphs draw (per hectare as its menu is
// ticked), asked anew whenever a field begins to load or its field capacity changes.
class GraphStripFeed : public QObject {
public:
    GraphStripFeed(ProgramServices& services, GraphsPage& graphs, QWidget* holder, QObject* parent);

    // Empties the strip and asks for the days of the field drawn; of a field the graphs begin to load, with that
    // field.
    void update();
    void update(const SessionStamp& field);
    // A strip reply that is still wanted: shows its days and recolours the field in the graphs' field list. A reply
    // that cannot be used leaves the strip empty and the list as it was.
    void load(const QByteArray& reply, const LoadToken& token, bool perHectare);

    GraphRecommendationsStrip* strip() const { return m_strip; }
    // The strip's newest request, for tests.
    const LoadSequence& loads() const { return m_loads; }

private:
    ProgramServices& m_services;
    GraphsPage& m_graphs;
    GraphRecommendationsStrip* m_strip = nullptr;
    LoadSequence m_loads;
};

// The moisture graphs: the page and the strip over it, the ways in from the Recommendations list, and the tools
// that belong to the page (learned crop factors, last year's lines, irrigation analyses, reading repair).
void wireGraphs(Wiring& w);
void wireCropAnalysis(Wiring& w);
void wireReadingRepair(Wiring& w);
void wireFieldCapacity(Wiring& w);

} // namespace ovira
