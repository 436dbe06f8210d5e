#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ovira::standin {

// Settings of one row as the service lists them: member names in the order sent, values as text.
using SetupValues = QList<QPair<QString, QString>>;

// The setup of every farm, seeded from the sample data and changed by the setter scripts, so a value written
// shows on the next page load. One store serves the stand-in's threads; every call locks it.
class SetupStore {
public:
    explicit SetupStore(const SampleData& data);

    // "getlandopstelling.php": the page's JSON ("err", "lande" and its lookups; the client pages "client" and
    // "timezones"; "cfdet" the crop stages of `land`; "newfield" the lists "gebied", "cf" and "irrisys", the last
    // missing for the sample's second farm). Empty when the farm has no setup.
    QByteArray pageReply(const QString& groep, const QString& plaas, const QString& page, const QString& land) const;
    // "g" = "calculator": the farm's drip and micro fields' calculator rows ("drip", "micro"); with `land`, that
    // field's row under its name. The worked-out figures come from the stored inputs.
    QByteArray calculatorReply(const QString& groep, const QString& plaas, const QString& land) const;
    // The list scripts: "users", "smssending", "smswarning" answer text lines; "pushwarning", "fieldssplit",
    // "mlforecasts" JSON.
    QByteArray listReply(const QString& groep, const QString& plaas, const QString& page) const;

    // The setters. Each answers what the service does: "sukses" (the field level may add the soil's new
    // water-holding capacity), or a refusal text when the row is unknown.
    QByteArray setField(const QString& groep, const QString& plaas, const QString& land, const QString& key,
                        const QString& value);
    // "all" = "yes": the setting of every field of every farm of the client database.
    QByteArray setEveryField(const QString& groep, const QString& key, const QString& value);
    QByteArray setProbe(const QString& groep, const QString& plaas, const QString& land, const QString& probe,
                        const QString& key, const QString& value);
    QByteArray setDepth(const QString& groep, const QString& plaas, const QString& land, const QString& probe,
                        const QString& diepte, const QString& key, const QString& value);
    QByteArray setStage(const QString& groep, const QString& plaas, const QString& land, const QString& dnp,
                        const QString& key, const QString& value);
    QByteArray setClient(const QString& groep, const QString& key, const QString& value);
    QByteArray deleteStage(const QString& groep, const QString& plaas, const QString& land, const QString& dnp);

    // The General page's field actions: "sukses", or a refusal when the field is unknown or the name taken.
    QByteArray renameField(const QString& groep, const QString& plaas, const QString& from, const QString& to);
    QByteArray copyField(const QString& groep, const QString& plaas, const QString& from, const QString& to,
                         const QString& probe, const QString& ha);
    QByteArray deleteField(const QString& groep, const QString& plaas, const QString& land);
    // The field's next marker colour word; empty when the field is unknown.
    QByteArray nextColour(const QString& groep, const QString& plaas, const QString& land);
    QStringList fieldNames(const QString& groep, const QString& plaas) const;

    // The Cropfactors pages: every field's settings, and one field's crop stages by their setting keys, in order.
    QList<SetupValues> fieldRows(const QString& groep, const QString& plaas) const;
    QList<SetupValues> stageRows(const QString& groep, const QString& plaas, const QString& land) const;
    // Stage actions, answered as the service does ("sukses"; the shift "OK"), or a refusal for an unknown field.
    // dnpList is the days as typed, comma separated; what = "clone", "gewas" or "besproei".
    QByteArray insertStages(const QString& groep, const QString& plaas, const QString& land, const QString& dnpList);
    QByteArray copyDownStage(const QString& groep, const QString& plaas, const QString& land, const QString& dnp,
                             const QString& key, const QString& value);
    QByteArray shiftStages(const QString& groep, const QString& plaas, const QString& land, const QString& dnp,
                           int days);
    QByteArray copyStages(const QString& groep, const QString& plaas, const QString& from, const QString& to,
                          const QString& what);
    QByteArray replaceStages(const QString& groep, const QString& plaas, const QString& land,
                             const QList<SetupValues>& stages);
    // The probe administration: "sukses", or a refusal when the field or probe is unknown, the new number is in
    // use or the field has two probes already. An added probe is an 800 mm probe with default depths.
    QByteArray addProbe(const QString& groep, const QString& plaas, const QString& land, const QString& probe);
    QByteArray replaceProbe(const QString& groep, const QString& plaas, const QString& land, const QString& oldProbe,
                            const QString& newProbe);
    QByteArray deleteProbe(const QString& groep, const QString& plaas, const QString& land, const QString& probe);
    // A probe's depths again from the defaults of its length ("600", "1000mm"): one sensor every 100 mm. With
    // keepValues (a change of length) the depths it keeps keep their settings.
    QByteArray resetProbe(const QString& groep, const QString& plaas, const QString& probe, const QString& length,
                          bool keepValues);
    // For tests: the farm's probes in page order, and a stored probe or depth setting.
    QStringList probeNumbers(const QString& groep, const QString& plaas) const;
    QString probeValue(const QString& groep, const QString& plaas, const QString& probe, const QString& key) const;
    QString depthValue(const QString& groep, const QString& plaas, const QString& probe, const QString& diepte,
                       const QString& key) const;

    // A stored value, for tests: the field's setting; empty when there is none.
    QString fieldValue(const QString& groep, const QString& plaas, const QString& land, const QString& key) const;

private:
    struct Row {
        QString land;
        QString probe;
        QString diepte;
        QString dnp;
        SetupValues values;
    };
    struct FarmSetup {
        QList<Row> fields;
        QList<Row> probes;
        QList<Row> depths;
        QList<Row> stages;
        QList<QStringList> users;
        QList<QStringList> recipients;
        QList<QStringList> warnings;
        QList<Row> valves;
        QStringList areas;
        bool irrigationChoices = true; // the new-field lists offer irrigation systems
    };

    QByteArray setRow(QList<Row> FarmSetup::*rows, const QString& groep, const QString& plaas, const Row& name,
                      const QString& key, const QString& value, const char* refusal);
    static QString farmKey(const QString& groep, const QString& plaas);
    static void seedFarm(FarmSetup& setup, const Farm& farm, quint64 seed);
    static Row* findRow(QList<Row>& rows, const QString& land, const QString& probe, const QString& diepte,
                        const QString& dnp);

    mutable QMutex m_mutex;
    QHash<QString, FarmSetup> m_farms;
    QHash<QString, SetupValues> m_clients;
};

} // namespace ovira::standin
