#pragma once

namespace ovira {

struct Wiring;

// Field Setup: the page and its ways in (the header, a farm's setup icon, a made field), each of its topic pages,
// the probe administration, the calculators and the Field Setup overlay on the moisture graphs.
void wireFieldSetup(Wiring& w);
void wireSetupGeneral(Wiring& w);
void wireSetupSoilAndCrop(Wiring& w);
void wireSetupCalculators(Wiring& w);
void wireSetupClientRecords(Wiring& w);
void wireSetupCropFactors(Wiring& w);

} // namespace ovira
