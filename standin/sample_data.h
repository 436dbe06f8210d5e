#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ovira::standin {

// The six rights the sign-in replies carry ("OVIRA_mag_ek_...").
struct Rights {
    bool editData = false;      // OVIRA_mag_ek_data_edit
    bool seeAccounting = false; // OVIRA_mag_ek_acc_sien
    bool captureStock = false;  // OVIRA_mag_ek_stockcapture
    bool seeQuotes = false;     // OVIRA_mag_ek_quote_sien
    bool seeReports = false;    // OVIRA_mag_ek_report_sien
    bool seeSensors = false;    // OVIRA_mag_ek_sensors_sien
};

struct FarmRef {
    QString groepnaam;
    QString plaasnaam;
};

struct User {
    QString name; // as the user types it
    QString password;
    Rights rights;
    bool mustAcceptConditions = false;
    QString refusal;           // not empty: the service refuses this user with this message
    QList<FarmRef> ownFarms;   // listed under "OWN"
    QList<FarmRef> otherFarms; // listed under the member named after the user
    qsizetype farmCount() const { return ownFarms.size() + otherFarms.size(); }
};

struct Field {
    QString groepnaam;
    QString plaasnaam;
    QString land;          // field name
    QString landgroep;     // field group
    QString area;          // forecast area of the farm the field lies in
    QStringList probes;    // one or two probe numbers, "P12345"
    double skedDiepte = 0; // scheduling depth, mm: lower end of the top soil
    double maksDiepte = 0; // maximum depth, mm: lower end of the bottom soil
    double hectares = 0;
    QString cropType;
    QString cultivar;
    int yearPlanted = 0;
    QString soilType;
    QString irrigationSystem;
    bool winterRain = true; // rain falls mostly in winter (the south-west) rather than in summer
    // The readings the service holds for the field: one every `readingMinutes`, over the last `readingDays`. The
    // graphs' full view gets all of them, a shorter period its last part.
    int readingMinutes = 60;
    int readingDays = 365;
};

struct Farm {
    QString groepnaam;
    QString plaasnaam;
    QString kleur;          // colour word as the service sends it ("groen", "oranje", ...)
    quint32 colour = 0;     // the same colour as ARGB, as an own farm shows it
    int authvar = 0;        // colour marker, 0 to 5
    QString authvarComment; // "1": marked for the birds-eye review
    QString serviceArea;
    QStringList areas; // forecast areas
    QList<Field> fields;
};

// A fixed world of users, client databases, farms and fields, made afresh from a seed: the same seed always gives
// the same data, so tests and the demo can name what they expect.
//
// Users (name / password):
//   "demo" / "demo"                 every right, own farms of two client databases and the third's as other farms
//   "viewer" / "viewer"             no right, three farms
//   "onefarm" / "onefarm"           a single farm
//   "newuser" / "newuser"           must accept the conditions of sale first
//   "MixedCase" / "Pa&ss=w+rd %1"   capitals in the name, a password that needs encoding
//   "refused" / "refused"           the service refuses the sign-in
struct SampleData {
    static constexpr quint64 defaultSeed = 20250403;

    quint64 seed = defaultSeed;
    QStringList groepname; // the three client databases
    QList<Farm> farms;     // ten farms; the first has 60 fields
    // Every field has a year of hourly readings, but for two on the first farm: the first Valencia field with two
    // probes logs every 10 minutes (a year of them), and the next two-probe Valencia field has six years of hourly
    // readings.
    QList<User> users;

    static SampleData generate(quint64 seed = defaultSeed);

    // Lookups return null when there is no such entry. User names are matched without regard to case, as the
    // service does (the program sends the stored name in lower case).
    const User* user(const QString& name) const;
    const Farm* farm(const QString& groepnaam, const QString& plaasnaam) const;
    const Field* field(const QString& groepnaam, const QString& plaasnaam, const QString& land) const;
    QList<const Farm*> farmsOf(const QList<FarmRef>& refs) const;
};

// ARGB of a colour word, as an own farm shows it; words outside the service's list give FF800000.
quint32 farmColour(const QString& kleur);

} // namespace ovira::standin
