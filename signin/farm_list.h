#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QListWidgetItem;

namespace ovira {

class ProgramServices;
class SignInShell;
class TfrmWait;
struct ClientListReply;
struct HttpResult;

// The farm pane: the client databases and farms the user may see, reloaded from the service, stored in
// tblClients and listed under their headings; picking a farm opens its recommendations.
class FarmList : public QObject {
    Q_OBJECT
public:
    // Item data of lbPlase: the farm's "groep - plaas" text (or "HEADER") and what its item draws.
    enum Role {
        TagStringRole = Qt::UserRole,
        GroepRole,
        PlaasRole,
        AuthvarRole,         // the marker: 1 shows the orange picture
        FieldCountRole,      // text beside the farm
        AuthvarCommentRole,  // "1": marked for the birds-eye review
        ColourRole,          // ARGB of the farm's name
    };

    FarmList(ProgramServices& services, SignInShell& shell, QObject* parent = nullptr);

    // Reloads the list in the background; returns at once.
    void btnRefreshClick();
    // The reload that follows a log-in the service refused or did not answer: the log-in has told the user
    // already, so an unreadable reply here shows no second message.
    void reloadAfterFailedLogIn();
    // Applies the result of the farm-list request on the main thread.
    void loadfarmsUpdateList(const HttpResult& result, bool logInFailureShown = false);
    // A farm the service deleted: it leaves tblClients and the list at once, whatever the next reload brings, and
    // stops being the current farm when it was.
    void forgetFarm(const QString& groep, const QString& plaas);
    // Rebuilds lbPlase from tblClients, through the service-area filter.
    void LoadClientList();
    // Chooses the page once the list is built.
    void AfterDatabaseList();

    void lbitem1Click(QListWidgetItem* item);
    // Opens the farm named "groep - plaas" (a dashboard row's text), whatever the search box held.
    void lblplaasnaamclick(const QString& tagString);
    void btnAnderPlaasClick();
    // Whether the list holds that farm, and makes its entry the current one (without opening it).
    bool holdsFarm(const QString& groep, const QString& plaas) const;
    void selectFarm(const QString& groep, const QString& plaas);
    // Every farm of the list, in its order (client database, farm), headings left out.
    QList<QPair<QString, QString>> farms() const;
    // Steps the current farm's colour; the heading that was double-clicked takes it too.
    void lblPlaasnaamDblClick(QWidget* heading);

    // The setup icon of a farm item was clicked.
    void imgFieldSetupClick(QListWidgetItem* item);

    static bool isHeader(const QListWidgetItem* item);

    // The answer of a field's marker or flag post: the farm's marker as the service computes it. A whole number
    // goes into tblClients for that farm; its entry shows the orange marker while it is not 0.
    void LoadAuthvarReply(const QString& groep, const QString& plaas, const QByteArray& reply);

Q_SIGNALS:
    // A reload started; the newsletter check goes with it.
    void reloadStarted();
    // A reload ended (the list is built and the page chosen, or the reply was refused).
    void reloadFinished();
    // The set-up icon of a farm was clicked: Field Setup for that farm, now current.
    void fieldSetupRequested();

private:
    QListWidgetItem* farmItem(const QString& groep, const QString& plaas) const;
    void lbPlaseClick(QListWidgetItem* item, bool hideAtOnce);
    void LoginReplyFailed();
    void applySearch();
    void setBusyText(const QString& english);
    void finishReload(TfrmWait* waiting);

    ProgramServices& m_services;
    SignInShell& m_shell;
    bool m_nextReloadFollowsFailedLogIn = false;
};

} // namespace ovira
