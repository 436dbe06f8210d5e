#pragma once

#include "core/net/form.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace ovira {

class GraphsPage;
class HttpClient;
class ProgramServices;
class SignInState;
struct SessionStamp;
class TfrmWait;

// One request for the crop factors the service's learning model proposes. Everything it sends is copied on the
// main thread by prepare(); the worker only posts, once, and a failure leaves the reply empty.
class TMyThreadML : public MyThread {
public:
    QString sMyStart; // "yyyy/mm/dd", sent as "start"
    QString sWhichML; // "thisLive", "thisField", "thisClient" or "thisArea"
    QPointer<TfrmWait> frmToClose;
    // Hears the reply on the main thread, after the waiting window went.
    std::function<void(const QByteArray& reply)> MLDone;

    void prepare(const SignInState& state, const SessionStamp& field, const HttpClient& client);
    const FormFields& form() const { return m_form; }

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void closeWaitWindow();
    const HttpClient* m_client = nullptr;
    QString m_url;
    FormFields m_form;
    QByteArray m_reply;
};

// The "ML - ..." entries of the lower charts' analysis menu: the crop-factor view on the first lower chart, with
// the learned low, mean and high crop factors laid over it.
class LearnedCropFactors : public QObject {
    Q_OBJECT
public:
    // Gives the four menu entries their action.
    LearnedCropFactors(GraphsPage& page, ProgramServices& services, QWidget* window);

    // The scope word of a menu entry's object name; any other entry learns from the field.
    static QString scopeOf(const QString& entryName);
    // Draws the crop-factor view, then asks for the learned factors from its first date (seven years back at most).
    void mnuShowMLThisFieldClick(const QString& entryName);
    // Adds "Low", "Mean" and "High" to the first lower chart.
    void LoadMLCropfactors(const QByteArray& reply);

private:
    GraphsPage& m_page;
    ProgramServices& m_services;
    QPointer<QWidget> m_window;
};

} // namespace ovira
