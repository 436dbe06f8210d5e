#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "ui/net/value_setter.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace ovira {

class ProgramServices;

// Saves the grid's edits through the setter of each cell's level. The row's identity and the page's farm are
// taken when the edit is made; the value setter sends one cell's changes in order, the newest last. A refused
// or lost save marks the cell unsaved and keeps what was typed.
class SetupSetters : public QObject {
    Q_OBJECT
public:
    SetupSetters(ProgramServices& services, SetupGridModel& model, QWidget* dialogParent, QObject* parent = nullptr);

    // The farm the page shown was loaded for; edits of its rows are written there.
    void setFarm(const QString& groep, const QString& plaas);
    QString groep() const { return m_groep; }
    QString plaas() const { return m_plaas; }

    // A button or icon of the grid was clicked.
    void cellClicked(int row, int column);

    static constexpr const char* kAddNew = "--- ADD NEW ---";

Q_SIGNALS:
    // A field's archive button: the archive page is to be prepared for the field.
    void archiveRequested(const QString& land);
    // A field's chart picture: its moisture graphs are to open.
    void fieldGraphsRequested(const QString& land);
    // A cell's save was answered (or lost) while its page is still shown; a save overtaken by a newer one is not.
    void saveAnswered(int row, const QString& key, SetOutcome outcome);

private:
    void cellEdited(int row, int column, const QString& before, const QString& after);
    void save(int row, const SetupColumn& column, const QString& shown, const QString& before = {});
    void applyWhc(int row, const QString& key, const QByteArray& reply);
    void deleteStage(int row, const QString& key);
    SetterTarget targetOf(int row) const;

    ProgramServices& m_services;
    SetupGridModel& m_model;
    QPointer<QWidget> m_dialogParent;
    QString m_groep;
    QString m_plaas;
    // Every page shown gets a new number: a reply about a row of an earlier page touches nothing.
    int m_pageNumber = 0;
};

} // namespace ovira
