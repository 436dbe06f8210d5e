#pragma once

#include "core/thread/my_thread.h"
#include "core/net/form.h"
#include "core/net/http_client.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;
class QInputDialog;
class QLabel;
class QListWidgetItem;
class QPushButton;

class QMimeData;

namespace ovira {

class FieldSetupPage;
class ProgramServices;
class SetupGridModel;
class SetupGridView;

// One of the crop-stage table's three coloured handles; dragged onto a field of the field list it copies the
// whole table ("dupliseer") or merges its crop ("gewas") or irrigation ("besproei") columns into that field's.
class CropTableHandle : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-ovira-crop-handle";
    // One caption per part of the handle, side by side (the irrigation handle names its two soils).
    CropTableHandle(const QString& tag, const QStringList& captions, const QColor& fill, const QString& hint,
                    QWidget* parent = nullptr);
    QString tag() const { return m_tag; }
    // What a drag of this handle carries; the caller owns it.
    QMimeData* mimeData() const;
    // Where each part after the first starts, from the handle's left edge (the columns under it); without these
    // the parts share the width equally.
    void setPartStarts(const QList<int>& starts);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeParts();

    QString m_tag;
    QPoint m_pressedAt;
    QList<QLabel*> m_captions;
    QList<QFrame*> m_lines;
    QList<int> m_starts;
};

// The crop-stage table's three handles in a strip above its grid, each over the columns it stands for: copy over
// the week, days and end date, crop over the two factors, irrigation over the eight soil columns with "Top Soil" and
// "Bottom Soil" over their four each. It follows the grid's column widths and sideways scrolling. Handles that are
// not draggable (the graphs' overlay) let the mouse through.
class CropStageHandleStrip : public QWidget {
    Q_OBJECT
public:
    CropStageHandleStrip(SetupGridView* grid, bool draggable, QWidget* parent = nullptr);

    CropTableHandle* handleCopy = nullptr;
    CropTableHandle* handleCrop = nullptr;
    CropTableHandle* handleIrrigation = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeHandles();

    SetupGridView* m_grid;
};

// Copies or merges one field's crop-stage table into another's. A post that got no answer is tried again, up to
// five tries: a copy or merge that reached the service already gives the same table when it is made once more. One
// the service answered with an error is not. The result step hears the reply on the main thread.
class TMyThreadCopygewasfaktore : public MyThread {
public:
    static constexpr int kCopyTries = 5;
    QString suser;
    QString spass;
    QString sGewasOud;  // source field
    QString sGewasNuut; // target field
    QString groep;
    QString plaas;
    bool merge = false;
    bool clone = false;
    bool MergeGewas = false;
    bool MergeBesproei = false;
    int id = 0;
    QString url;
    const HttpClient* client = nullptr;
    std::function<void(const HttpResult&)> done;

    FormFields form() const;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    HttpResult m_result;
};

// Where a crop-stage table is shown: the farm its actions post under, whether a reply about it is still wanted,
// and how the table opens again.
struct StageTablePlace {
    QString groep;
    QString plaas;
    std::function<bool()> stillWanted;
    std::function<void()> reopen;
};

// The crop-stage table's footer and actions on the Field Setup page: add lines, copy a value down, shift the
// stage days, save the table as a set, send it to an agent, and copy it onto another field. Every post is sent
// once and its reply read: only "sukses" (the shift's "ok") counts, and the table opens again where it changed.
class CropStageActions : public QObject {
    Q_OBJECT
public:
    CropStageActions(ProgramServices& services, FieldSetupPage& page);

    // The builders say what they built: a field's table (the footer shows for it), or the field list.
    void tableShown(const QString& land);
    void fieldListRebuilt();

    void InsertGewasopstellingSetting();
    void copyDown(int row, const QString& key);
    void CropFactorAdjustDNP(int row);
    // The same for a crop-stage table shown elsewhere (the graphs' overlay, with the farm of the graphs' field).
    void addStages(const QString& land, QWidget* busy, const StageTablePlace& table);
    void copyDownIn(SetupGridModel& model, int row, const QString& key, const StageTablePlace& table);
    void adjustDaysIn(SetupGridModel& model, int row, const StageTablePlace& table);
    void SaveGewasopstellingSetting();
    void SendGewasopstellingSetting();
    void sendToChosenAgent();
    // A handle dropped on a field of the field list: asks, then copies.
    void CropFactorFieldnameDragDrop(const QString& handle, QListWidgetItem* target);
    // Whether a handle may be dropped on that field (never on the table's own field).
    bool acceptsDrop(QListWidgetItem* target) const;

    QString tableField() const { return m_land; }

    QFrame* footer = nullptr;
    QLabel* lblCurrentField = nullptr;
    CropTableHandle* handleCopy = nullptr;
    CropTableHandle* handleCrop = nullptr;
    CropTableHandle* handleIrrigation = nullptr;
    QPushButton* btnAddLine = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSend = nullptr;
    QLabel* lblSendTo = nullptr;
    QComboBox* cbAgents = nullptr;
    QPushButton* btnSendTo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QInputDialog* askText(const QString& objectName, const QString& title, const QString& label,
                          const QString& start, std::function<void(const QString&)> answered);
    FormFields farmForm(const QString& land) const;
    FormFields farmForm(const QString& groep, const QString& plaas, const QString& land) const;
    bool stillOnFarm(const QString& groep, const QString& plaas) const;
    void reopen(const QString& land, const QString& groep, const QString& plaas);
    // The table on this page: the selected farm's.
    StageTablePlace pageTable(const QString& land);
    void closeSendForm();
    void copyFinished(int listNumber, const QString& target, const HttpResult& result);
    QListWidgetItem* fieldItem(const QString& land) const;

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    QString m_land;
    // Every rebuild of the field list gets a new number: a copy that ends after it colours nothing.
    int m_listNumber = 0;
};

} // namespace ovira
