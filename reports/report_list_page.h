#pragma once

#include "core/reports/report_forms.h"
#include "core/session/load_token.h"
#include "ui/shared_helpers.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace ovira {

class ProgramServices;

// The Report List page: the reports the service keeps for the farm, each to download and, with the report right,
// to keep; and the upload of a PDF of the user's own. Every request runs on a worker.
class ReportListPage : public QWidget {
    Q_OBJECT
public:
    enum Column { ColDescription, ColStart, ColEnd, ColFields, ColDownload, ColKeep, ColStatus };

    explicit ReportListPage(ProgramServices& services, QWidget* parent = nullptr);

    void LoadReportList();
    void imgReportDownloadClick(int row);
    void uploadPDFClick();
    // The upload once a file and a name are chosen; a file that is no PDF is not sent.
    void uploadPdfFile(const QString& path, const QString& pdfName);
    // Shows or hides what only the report right offers.
    void applyRight();

    // The row of a report by its file name on the service; -1 when it is not listed.
    int rowOf(const QString& fileName) const;

    // Opens a downloaded report; tests replace it.
    std::function<void(const QString& path)> open = OpenWithShell;
    RequestOptions options;

    QLabel* Label95 = nullptr;
    QPushButton* btnUploadPDFReport = nullptr;
    QPushButton* btnCreateNewReport = nullptr;
    QTableWidget* lbReportsList = nullptr;

Q_SIGNALS:
    void createReportRequested();

private:
    void showMessageRow(const QString& text);
    void showList(const QByteArray& reply);
    void fitStatusColumn();
    void swReportSave(QTableWidgetItem* item);
    // A click, Return, Enter or Space, or a screen reader's press on a cell: a download, or a switch of the keep box.
    void cellPressed(int row, int column);
    void setKeep(int row, bool keep);
    void saveDownload(const QByteArray& pdf, const QString& display);
    ReportPlace place() const;

    ProgramServices& m_services;
    LoadSequence m_loads;
    bool m_building = false;
};

} // namespace ovira
