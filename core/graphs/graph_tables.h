#pragma once

#include "core/graphs/graph_reply.h"
#include "core/session/load_token.h"

namespace ovira {

class MemoryDatabase;

// Writes a graph reply into the memory tables on the main thread, as one transaction with every value bound:
// tblProbeLesingsBoGrond, tblGewasfaktore, tblProbeLesingsDiepte, tblECDieptes and tblETo are emptied and filled;
// tblPhotos, tblDNP, tblVWKChanges, tblgeoimages and (when the reply has "comments") tblComments are replaced once
// the reply got past its probe list and depths. Every row is written under the client database, farm and field
// of `load`, the ones the request was made for. Returns `bGraphDataLoaded`: true when the reply was complete and
// its rows are in the tables. A failing statement rolls the whole load back and goes to the fault report.
// The caller loads only a reply whose token its LoadSequence still calls the newest, so a slow reply of one field
// never replaces the rows of the field chosen after it.
bool LoadGrafiekData(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply);

// The column lists the loader writes, in binding order (each after Groepnaam, Plaasnaam, Land).
const QStringList& soilColumns();                                // tblProbeLesingsBoGrond: DatumTyd and the soil values
const QStringList& cropFactorColumns();                          // tblGewasfaktore
const QStringList& depthColumns(bool withPercentAndTemperature); // tblProbeLesingsDiepte / tblECDieptes

} // namespace ovira
