#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;

namespace ovira {

class ProgramServices;

// The Assistant tab of the Probe Monitor: how many issues the service's assistant holds open per farm, each farm
// opening its recommendations, where the issues can be dismissed. It also posts those dismissals.
class AssistantPage : public QWidget {
    Q_OBJECT
public:
    AssistantPage(ProgramServices& services, QWidget* parent = nullptr);

    // tabInteligenceClick: empties the list and asks for the index; only the newest answer is drawn.
    void tabInteligenceClick();
    void LoadInteligence(const QByteArray& reply);

    // AssistantDismissClick: dismisses an issue of the row's own client database and farm. The id travels whole.
    void AssistantDismissClick(const QString& groep, const QString& plaas, const QString& land, qint64 id);

    QString caption() const { return m_caption; }
    // The user signed out: their issues and count go, and a load still on its way draws nothing.
    void forgetUser();

    QLabel* title = nullptr;
    QListWidget* lbInteligence = nullptr;

Q_SIGNALS:
    // The tab's caption: "Assistant" or "Assistant (N)".
    void captionChanged(const QString& caption);
    // "View issues": the farm "groep - plaas" is to be opened.
    void farmRequested(const QString& farmKey);
    // The service answered a dismissal: taken (the row is gone from tblAssistant), or refused or lost.
    void dismissAnswered(const QString& groep, const QString& plaas, const QString& land, qint64 id, bool dismissed);

private:
    void showLine(const QString& english);
    void setCaption(const QString& caption);

    ProgramServices& m_services;
    quint64 m_load = 0;
    QString m_caption;
};

} // namespace ovira
