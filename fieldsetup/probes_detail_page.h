#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QComboBox;
class QWidget;

namespace ovira {

class FieldSetupPage;
class ProgramServices;
struct SetupPagePlace;

// The probe lengths "Change probe length:" offers, in order.
const QStringList& probeLengthChoices();

// The Probes - Detail page: one row per sensor depth of "lande", saved by the depth setter, under a header at each
// change of field (ignoring case) or probe, so that every probe has its own reset buttons. A depth number that
// cannot be read leaves its cell empty and the row's values unsaveable; the rows after it still stand.
SetupPageContent probesDetailRows(const QByteArray& reply);

// The headers' quick view, "Reset to 600mm defaults", "Reset to 800mm defaults" and "Change probe length:". A
// reset asks first, then posts once with tries; only "sukses" counts, anything else is reported, and the page is
// loaded again either way so that it shows what the service holds.
class ProbeResets : public QObject {
    Q_OBJECT
public:
    ProbeResets(ProgramServices& services, FieldSetupPage& page);

    // Puts a header with the buttons on each probe's group row of the page where it is shown.
    void addHeaders(const SetupPagePlace& place);
    // tag "600", "800" or "changelength" (the length chosen in lengthBox) for the probe of the header.
    void btnResetProbeClick(const SetupPagePlace& place, const QString& probe, const QString& tag,
                            QComboBox* lengthBox, QWidget* header);

    // The header widget of a probe, while the Field Setup page shows it.
    QWidget* headerOf(const QString& probe) const;

private:
    void reset(const SetupPagePlace& place, const QString& probe, const QString& length, bool setLength,
               QWidget* header);

    ProgramServices& m_services;
    FieldSetupPage& m_page;
};

ProbeResets* installProbesDetailPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
