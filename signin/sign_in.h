#pragma once

#include "core/net/http_client.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ovira {

class ProgramServices;
class SignInShell;

// The log-in on the Settings page, the conditions of sale on the Home page and the log-out.
//
// The log-in never blocks the window: while its request runs the button says "Please wait" and a timer copies
// the request's status text into the status line; the reply is applied when it comes back, unless another
// log-in or a log-out came first.
class SignInFlow : public QObject {
    Q_OBJECT
public:
    SignInFlow(ProgramServices& services, SignInShell& shell, QObject* parent = nullptr);

    // OnClick of "Log in", also Enter in the password box.
    void btnSaveClick();
    // Applies the reply of the log-in check: rights, controls, farm count, status line.
    void LoadLoginReply(const QByteArray& reply);
    // The header's settings button: back to the log-in screen without signing out.
    void Image1Click();

    void ShowConditions();
    void btnAcceptConditionsOfSaleClick();
    void btnLogOutOfOviraClick();
    void LogOutOfOvira();

    // True while a log-in request runs.
    bool isLoggingIn() const { return m_statusTimer.isActive(); }

    // Ends the program (the main window's own quit).
    std::function<void()> quitProgram;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The log-in as typed when it started: the name untrimmed (the reply names the user's member after it), the
    // credentials trimmed.
    struct Typed {
        QString name;
        QString user;
        QString password;
    };
    void loginDone(const Typed& typed, const HttpResult& result);
    // True when the service accepted the log-in; otherwise its one message has been shown (serviceFailed: the
    // service answered with an error status).
    bool applyLoginReply(const QByteArray& reply, const QString& typedName, bool serviceFailed = false);
    void setEditsReadOnly(bool readOnly);
    void restoreLogInButton();
    void forgetPreviousUser();

    ProgramServices& m_services;
    SignInShell& m_shell;
    QTimer m_statusTimer;
};

} // namespace ovira
