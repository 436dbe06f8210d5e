/*
 * Runs form posts on a worker and acts on the reply as the flags on the thread say. Execute keeps
 * the reply body alone, and PostDone or PostOnlyDone then calls the chosen routines of m_ops and
 * frees the waiting window.
 */
#include "ui/net/posting_threads.h"

#include "ui/wait/tfrm_wait.h"
#include "core/util/reply_text.h"

namespace ovira {

using namespace Qt::StringLiterals;

void PostingThread::Execute()
{
    m_reply = m_client->postForm(sURL, sPostData).body;
}

void PostingThread::freeWaitWindow()
{
    if (frmToHide)
        delete frmToHide.data();
    frmToHide = nullptr;
}

void TMyThreadPost::PostDone()
{
    // The first flag set wins: with bReloadClients and bGetSimulation both set, only the refresh
    // runs.
    if (bReloadClients)
        m_ops->btnRefreshClick();
    else if (bGetSimulation)
        m_ops->AddSimulationLines(m_reply);
    else if (bLoadFromGrafiek)
        m_ops->loadCFInGrafieke();
    else
        m_ops->lbFieldSetupMenuClick(lbitem);
    freeWaitWindow();
}

void TMyThreadPostOnly::PostOnlyDone()
{
    // Unlike in PostDone, these tests are mostly independent, so one reply can go through several
    // routines, in this order.
    if (bShowResultInDialog)
        m_ops->showPlainMessage(replyText(m_reply));
    if (bGetClientList)
        m_ops->loadFieldList(m_reply);
    // The window stays up behind the dialog and the field list, and goes before the routines below
    // run.
    freeWaitWindow();
    if (bAnalyseData && bShowInTopsoil)
        m_ops->LoadIrrigationAnalysisTopsoil(m_reply);
    if (bAnalyseData && !bShowInTopsoil)
        m_ops->LoadIrrigationAnalysis(m_reply);
    if (bAuthVarMeasure)
        m_ops->LoadAuthvarReply(m_reply);
    if (bDetermineVWK && !bFeedbackOnly)
        m_ops->LoadMLFieldCapacity(m_reply);
    if (bDetermineSimulation)
        m_ops->LoadSimulation(m_reply);
    if (bAddDNP)
        m_ops->lbFieldSetupMenuClick(dnpLBItem);
    if (bSplitValves && bSplitValvesReload)
        m_ops->lbFieldSetupMenuClick(u"lbFieldSplit"_s);
    if (bIsMLForecast)
        m_ops->lbFieldSetupMenuClick(u"lbFSMLForecasts"_s);
}

} // namespace ovira
