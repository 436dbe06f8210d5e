#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QDate>
#include <QObject>
#include <QPointer>


namespace ovira {

class FieldSetupPage;
class ProgramServices;

// A field's marker colour word, compared without regard to case; any other word is black.
QColor markerColour(const QString& word);

// The General page: one row per field of "lande". The crop column takes what the grid's width leaves, at least
// 50; the rename, copy, archive and delete buttons and the crop heading's "load" only where rowButtons holds (not
// in the graphs overlay).
SetupPageContent generalPageRows(const QByteArray& reply, int gridWidth, bool rowButtons,
                                 const QDate& today = QDate::currentDate());

// The General page's own actions: rename, copy and delete a field, and its next marker colour on a double-click of
// its name. Each reads the reply: only "sukses" counts, anything else is reported, and the page is loaded again
// so that it shows what the service holds.
class GeneralPageActions : public QObject {
    Q_OBJECT
public:
    GeneralPageActions(ProgramServices& services, FieldSetupPage& page);

    void rename(int row);
    void copy(int row);
    void remove(int row);
    void nextColour(int row);

    // The rename or copy panel open now (at most one).
    QDialog* panel() const { return m_panel; }

private:
    void renameTo(const QString& from, const QString& to);
    bool stillOnFarm(const QString& groep, const QString& plaas) const;
    void reload();

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    QPointer<QDialog> m_panel;
};

// Plugs the General page's columns and actions into the Field Setup page.
GeneralPageActions* installGeneralPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
