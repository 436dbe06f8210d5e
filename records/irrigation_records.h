#pragma once

#include "core/records/records_replies.h"
#include "core/records/records_requests.h"
#include "core/session/load_token.h"
#include "records/records_fetch.h"

#include <QInputDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ovira {

class EntryTextDelegate;
class ProgramServices;
class TfrmWait;
struct HttpResult;

// The drawer page of a field's irrigations, rainfall and notes (`tabIrrigations`): the capture form `Panel26` over
// the list `lbIrrigationsEntered`, with the export picture `Image14`. The list loads on a worker, the newest load
// wins; captures and edits are sent once each.
class IrrigationRecordsPage : public QWidget {
    Q_OBJECT
public:
    IrrigationRecordsPage(ProgramServices& services, QWidget* parent = nullptr);

    QToolButton* Image14 = nullptr; // "Export to Excel"
    QWidget* Panel26 = nullptr;
    QDateTimeEdit* noteDate = nullptr;
    QComboBox* noteType = nullptr;
    QPlainTextEdit* noteMemo = nullptr;
    QPushButton* btnCaptureNote = nullptr;
    QListWidget* lbIrrigationsEntered = nullptr;

    // The item roles of an entry row: the entry's "dte", its value, its kind and whether the user may edit it.
    static constexpr int DteRole = Qt::UserRole + 1;
    static constexpr int ValueRole = Qt::UserRole + 2;
    static constexpr int KindRole = Qt::UserRole + 3;
    static constexpr int EditableRole = Qt::UserRole + 4;

    // The field whose entries are listed, captured and edited; the shell hands over the field the graphs draw.
    RecordsFieldSource field;

    // "Capture new: ..." of the charts' menu: the form for that kind, dated at the chart time (days).
    void mnuCaptureBesproeiingClick(RecordKind kind, double chartTime);
    // Loads and shows the current field's entries; with a chart time the form's date moves there first.
    void mnuViewIrrigataionsManualClick(std::optional<double> chartTime = std::nullopt);
    // The graphs' "Notes, Irrigations, Rainfall" button: hides the form, then loads the list.
    void btnShowIrrigationsClick();
    void btnCaptureNoteClick();
    // The edit picture of an entry row: asks for the new value, then sends it.
    void clickEditIrrigation(QListWidgetItem* item);
    // Sends a changed value of the entry of that "dte" (its row reading entryText); the kind decides whether it must
    // be a number. The list is read again once the service answered or could not be reached.
    void sendEdit(const QString& entryText, const QString& dte, const QString& tipe, const QString& typed);
    void Image14Click();

    // The export text of the last load; empty before a load and after a reply without entries member.
    QString exportText() const { return m_exportText; }
    QString exportedField() const { return m_exportField; }
    bool loading() const { return m_loading; }
    // Where an entry row's text is drawn: the row left of its icons.
    QRect entryTextRect(int row) const;
    QInputDialog* editDialog() const { return m_editDialog; }
    // Opens a written export; tests keep the files closed.
    std::function<void(const QString& path)> openFile;

Q_SIGNALS:
    // The page wants to be shown (the drawer opens on it).
    void showRequested();

private:
    // The edit question, offering value; its answer goes to sendEdit.
    void askEdit(const QString& entryText, const QString& dte, const QString& tipe, const QString& value);
    void showEntries(const HttpResult& result, const QString& land);
    void addMessageItem(const QString& text);
    QWidget* entryRow(const IrrigationEntry& entry, bool editable, QListWidgetItem* item);

    ProgramServices& m_services;
    EntryTextDelegate* m_entryDelegate = nullptr;
    LoadSequence m_loads;
    bool m_loading = false;
    QString m_exportText;
    QString m_exportField;
    QPointer<QInputDialog> m_editDialog;
};

} // namespace ovira
