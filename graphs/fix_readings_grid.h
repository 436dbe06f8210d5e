#pragma once

#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/session/sign_in_state.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace ovira {

class ProgramServices;

// The raw readings of one probe for one day, each value editable: a changed cell is sent to the service when it
// is left. Hosted by the Field Setup page, and opened from the graphs' probe menu.
class FixReadingsGrid : public QWidget {
    Q_OBJECT
public:
    explicit FixReadingsGrid(ProgramServices& services, QWidget* parent = nullptr);

    // The probes the combo offers (the field's probes).
    void setProbes(const QStringList& probes);
    // Shows today's readings of the probe of that field (the probe combo selects it when it has it). Every post of
    // the grid names that field's client database and farm, for the sign-in it was opened under.
    void FixReadingsOfProbe(const SessionStamp& field, const QString& probe);

    // "Refresh": the selected probe's readings of the chosen day, one row each under the header.
    void btnLoadReadingstoFixClick();
    // One day back / forward, then Refresh.
    void SpeedButton3Click();
    void SpeedButton6Click();
    // "Reload all readings for this probe", after Yes.
    void SpeedButton7Click();

    // The probe whose readings the rows show.
    QString shownProbe() const { return m_listProbe; }
    QString field() const { return m_field.land; }
    // Reading rows under the header, and a line of text (a row without cells) by index among the rows.
    int readingRows() const;
    QString lineText(int row) const;
    // The cell of a reading row (0 = first reading) and column (0 = time, 1..14 the values).
    QTableWidgetItem* cell(int readingRow, int column) const;
    // A cell whose last post did not reach the service.
    static bool isUnsaved(const QTableWidgetItem* item);
    bool listLoading() const { return m_listInFlight; }

    // The cells' keys as the service names them, in column order.
    static const QStringList& cellKeys();

    QComboBox* cbFixFieldList = nullptr;
    QDateEdit* dteFixReadings = nullptr;
    QToolButton* SpeedButton3 = nullptr; // one day back
    QToolButton* SpeedButton6 = nullptr; // one day forward
    QPushButton* btnLoadReadingstoFix = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QTableWidget* ListBox9 = nullptr;
    QLabel* lblField = nullptr;

    // Time-outs of the posts (tests shorten them).
    RequestOptions requestOptions;

Q_SIGNALS:
    // A value or a probe's readings changed on the service, for the field of that stamp.
    void readingsChanged(const SessionStamp& stamp);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearRows(bool withHeader);
    int addLine(const QString& text, int height = 0);
    void showReadings(const QByteArray& reply);
    void cellChanged(QTableWidgetItem* item);
    void markUnsaved(int generation, int row, int column, bool unsaved);
    void layOutCells();
    // The sign-in and field values every post starts with; none once another sign-in has taken over.
    std::optional<FormFields> fieldForm() const;

    ProgramServices& m_services;
    SessionStamp m_field;
    QString m_listProbe;
    // Every rebuild of the rows counts up; a reply for rows that are gone is dropped.
    int m_generation = 0;
    bool m_listInFlight = false;
};

} // namespace ovira
