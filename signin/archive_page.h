#pragma once

#include "core/net/http_client.h"
#include "ui/tab_page.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ovira {

class CellRowsList;
class ProgramServices;
class TfrmWait;

// "Create Archive": a field's season goes into the service's archive queue under a name and a comment, and the
// queue's state is listed by status. Every request runs on a worker; the addition is posted once.
class CreateArchivePage : public TabPage {
    Q_OBJECT
public:
    explicit CreateArchivePage(QWidget* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    // The archive action of a field: fills in the field, explains the page in the list and asks to be shown.
    void openForField(const QString& land);

    // "Add to queue to be archived": checks the field and season, posts the addition once, runs the service's
    // archive job and lists the queue again.
    void btnQueueArchiveClick();
    // "Reload Queue".
    void btnLoadArchiveQueueClick();

    // How long the requests may take; tests shorten it.
    RequestOptions httpOptions;

    QTabWidget* tcArchive = nullptr;
    QWidget* tabMaakRugsteun = nullptr;
    QLineEdit* edtArchiveLand = nullptr;
    QLineEdit* edtArchiveSeisoen = nullptr;
    QLineEdit* edtArchiveComment = nullptr;
    QCheckBox* cbArchiveAndReport = nullptr;
    QPushButton* btnQueueArchive = nullptr;
    QPushButton* btnLoadArchiveQueue = nullptr;
    CellRowsList* lbArchiveQueue = nullptr;

Q_SIGNALS:
    void pageRequested();

private:
    // Reads the queue and fills the list; cells translated after an addition, as received after "Reload Queue".
    void readQueue(bool translateCells, const std::function<void()>& finished);
    void showQueue(const QByteArray& reply, bool translateCells);
    void setAdding(bool adding);

    ProgramServices* m_services = nullptr;
    QPointer<TfrmWait> m_wait;
    quint64 m_queueReads = 0; // only the newest queue read fills the list
};

} // namespace ovira
