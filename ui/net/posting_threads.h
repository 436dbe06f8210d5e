#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

namespace ovira {

class TfrmWait;

// The operations of other screens that a generic post hands its reply to. The main window
// implements them; a screen that is not built yet leaves the default, which does nothing.
class PostingOperations {
public:
    virtual ~PostingOperations() = default;

    virtual void btnRefreshClick() {}
    virtual void AddSimulationLines(const QByteArray& /*reply*/) {}
    virtual void loadCFInGrafieke() {}
    virtual void lbFieldSetupMenuClick(const QString& /*item*/) {}
    virtual void loadFieldList(const QByteArray& /*reply*/) {}
    virtual void LoadIrrigationAnalysisTopsoil(const QByteArray& /*reply*/) {}
    virtual void LoadIrrigationAnalysis(const QByteArray& /*reply*/) {}
    virtual void LoadAuthvarReply(const QByteArray& /*reply*/) {}
    virtual void LoadMLFieldCapacity(const QByteArray& /*reply*/) {}
    virtual void LoadSimulation(const QByteArray& /*reply*/) {}
    // Shows a reply as it came, not translated.
    virtual void showPlainMessage(const QString& /*text*/) {}
};

// Shared by both posting threads: one post, no retry, a failure leaves the reply empty.
class PostingThread : public MyThread {
public:
    FormFields sPostData;
    QString sURL;
    QPointer<TfrmWait> frmToHide;

    // The receiver is both the object whose life the result depends on and the operations it calls.
    template <typename Receiver>
    void Start(Receiver* receiver, const HttpClient& client, RequestPool& pool = RequestPool::global())
    {
        m_ops = receiver;
        m_client = &client;
        MyThread::Start(receiver, pool);
    }

    QByteArray reply() const { return m_reply; }

protected:
    void Execute() override;
    void Dropped() override { freeWaitWindow(); }
    void freeWaitWindow();

    PostingOperations* m_ops = nullptr;
    QByteArray m_reply;

private:
    const HttpClient* m_client = nullptr;
};

// Posts, then reloads the client list, draws a simulation, reopens the crop factors or reopens a
// Field Setup page.
class TMyThreadPost : public PostingThread {
public:
    bool bReloadClients = false;
    bool bGetSimulation = false;
    bool bLoadFromGrafiek = false;
    QString lbitem; // the Field Setup page to reopen when no flag is set

protected:
    void Synchronized() override { PostDone(); }
    void PostDone();
};

// Posts, then lets its flags choose every step that receives the reply.
class TMyThreadPostOnly : public PostingThread {
public:
    bool bShowResultInDialog = false;
    bool bGetClientList = false;
    bool bAnalyseData = false;
    bool bShowInTopsoil = false;
    bool bAuthVarMeasure = false;
    bool bDetermineVWK = false;
    bool bFeedbackOnly = false;
    bool bDetermineSimulation = false;
    bool bAddDNP = false;
    QString dnpLBItem;
    bool bSplitValves = false;
    bool bSplitValvesReload = false;
    bool bIsMLForecast = false;

protected:
    void Synchronized() override { PostOnlyDone(); }
    void PostOnlyDone();
};

} // namespace ovira
