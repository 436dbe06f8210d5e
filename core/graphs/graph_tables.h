#pragma once

#include "core/graphs/graph_reply.h"
#include "core/session/load_token.h"
#include "core/store/sqlite.h"

#include <QStringList>

namespace ovira {

class MemoryDatabase;

// A graph load's readings (tblProbeLesingsBoGrond, tblGewasfaktore, tblProbeLesingsDiepte, tblECDieptes and tblETo)
// written with every value bound into a database of their own: safe on a worker, since it touches nothing the main
// thread reads. A year of 10-minute readings takes longer to write than the window may stay unanswered.
struct GraphReadings {
    sql::Image image;   // empty when they could not be written
    QStringList faults; // for the memory database's fault report, on the main thread
};
GraphReadings writeGraphReadings(const LoadToken& load, const GrafiekeReply& reply);

// Puts a graph reply into the memory tables on the main thread: the readings written by writeGraphReadings take the
// place of the last load's in one step, the soil and crop-factor rows of a reply that broke off included;
// tblPhotos, tblDNP, tblVWKChanges, tblgeoimages and (when the reply has "comments") tblComments are replaced, in one
// transaction, once the reply got past its probe list and depths. Every row is written under the client database,
// farm and field of `load`, the ones the request was made for. Returns `bGraphDataLoaded`: true when the reply was
// complete and its rows are in the tables. A failing statement leaves the tables as they were and goes to the fault
// report. The caller loads only a reply whose token its LoadSequence still calls the newest, so a slow reply of one
// field never replaces the rows of the field chosen after it.
bool LoadGrafiekData(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply, GraphReadings readings);
// The same with the readings written here.
bool LoadGrafiekData(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply);

// The column lists the loader writes, in binding order (each after Groepnaam, Plaasnaam, Land).
const QStringList& soilColumns();                                // tblProbeLesingsBoGrond: DatumTyd and the soil values
const QStringList& cropFactorColumns();                          // tblGewasfaktore
const QStringList& depthColumns(bool withPercentAndTemperature); // tblProbeLesingsDiepte / tblECDieptes

} // namespace ovira
