#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QWidget;

namespace ovira {

struct WriteAction;
class FieldSetupPage;
class ProgramServices;
struct SetupRow;

// The probe administration of the Probes - Summary page: the active switch with its reason, adding a probe to a
// field, replacing a probe by a new number, deleting one (Shift-click, after a question), and the fix-readings
// picture (the page frame answers the quick-view picture). Every post reads its reply: only "sukses" counts,
// anything else is reported, and the page is loaded again so that it shows what the service holds.
class ProbeAdministration : public QObject {
    Q_OBJECT
public:
    ProbeAdministration(ProgramServices& services, FieldSetupPage& page);

    // The switch of a row was turned; on is its new position (already shown).
    void switchChanged(int row, bool on);
    // The add or replace picture: notice rows and an entry row under the probe's row (at most one per probe).
    void AddProbe(int row);
    void ReplaceProbe(int row);
    // The delete picture, clicked with the left button while these keys were held.
    void deleteprobe(int row, Qt::KeyboardModifiers keys);
    // The fix picture: that probe's readings for repair.
    void fixReadings(int row);

    // The entry row open under a probe's row (a field's row without a probe has an empty one), if any.
    QWidget* entryOf(const QString& land, const QString& probe) const { return m_entries.value(entryKey(land, probe)); }

    static constexpr int kMaxProbeLength = 9;

Q_SIGNALS:
    // The fix-readings grid is to show today's readings of the probe, offering the page's probes.
    void fixReadingsRequested(const QString& land, const QString& probe, const QStringList& probes);

private:
    enum class Entry { Add, Replace };
    void openEntry(int row, Entry kind);
    void addprobesave(const QString& land, QLineEdit* edit, QPushButton* button);
    void replaceprobesave(const QString& land, const QString& oldProbe, QLineEdit* edit, QPushButton* button);
    void removeEntry(const QString& land, const QString& probe);
    int rowOf(const QString& land, const QString& probe) const;
    static QString entryKey(const QString& land, const QString& probe) { return land + u'\x1f' + probe; }
    // A post of the probe scripts for the current farm: credentials, farm and field, then the reload.
    WriteAction probeAction(const QString& script, const QString& land);
    void reload();

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    // Per field and probe: its open entry row (the widget of the row), and what it does.
    QHash<QString, QPointer<QWidget>> m_entries;
    QHash<QString, Entry> m_entryKinds;
};

// Plugs the administration into the Probes - Summary page's clicks and switch.
ProbeAdministration* installProbeAdministration(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
