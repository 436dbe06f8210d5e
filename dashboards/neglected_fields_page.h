#pragma once

#include "core/net/http_client.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace ovira {

class ProgramServices;

// "Neglected fields": for one consultant filter, the fields with the time somebody last viewed them. The consultant
// box mirrors the probe monitor's; neither box loads by itself, only Reload or the tab does.
class NeglectedFieldsPage : public QWidget {
    Q_OBJECT
public:
    explicit NeglectedFieldsPage(ProgramServices& services, QWidget* parent = nullptr);

    QWidget* Panel44 = nullptr;
    QComboBox* cbRecentConsultant = nullptr;
    QComboBox* cbRecentShow = nullptr;
    QPushButton* btnLoadRecentProbes = nullptr;
    QTableWidget* lbRecentlyViewed = nullptr;

    // Time-outs of this page's requests; tests shorten them.
    RequestOptions requestOptions;

    // Reload and the tab: "Just a sec..." and a request with the current choices.
    void btnLoadRecentProbesClick();
    void LoadNeglectedFields(const HttpResult& result);
    // The probe monitor's consultant names and choice.
    void mirrorConsultants(const QStringList& names, int current);

    // The shown text of a row's cell, and whether the row is a field (not a message); for tests and the farm click.
    QString cellText(int row, int column) const;
    bool isFieldRow(int row) const;

Q_SIGNALS:
    void farmRequested(const QString& groep, const QString& plaas);
    void listDone();

private:
    void showMessageRow(const QString& text);
    void onCellClicked(int row, int column);

    ProgramServices& m_services;
    quint64 m_newest = 0;
};

} // namespace ovira
