#pragma once

#include "core/dashboards/overview_reply.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace ovira {

class FieldMarks;
class OverviewTiles;
class PopUpKeys;
class ProgramServices;
class QuickViewCard;
class TfrmWait;

// The Overview tab of the Probe Monitor: one question about every farm the user may see, answered by the service
// and drawn as a row of tiles per farm. A tile opens its field (graphs or a read-only card); a row opens its farm.
class OverviewPage : public QWidget {
    Q_OBJECT
public:
    OverviewPage(ProgramServices& services, FieldMarks& marks, QWidget* parent = nullptr);

    // The main window's width, which the quick-view card takes.
    std::function<int()> windowWidth;

    // tbOneViewMonitorClick: empties the list and asks the current question; only the newest answer draws. A load
    // the user started on the page itself (a question chosen) closes the farm pane when drawn.
    void tbOneViewMonitorClick(bool fromPage = false);
    // lblOneViewHeaderClick: the list offers the four questions.
    void lblOneViewHeaderClick();
    // lbOneViewSwitchView: a question was chosen.
    void lbOneViewSwitchView(int number, const QString& text);
    // OneViewDone / OneViewFailed of one load; the reply's bytes are the list's to keep.
    void OneViewDone(QByteArray&& reply, OverviewQuestion question, bool fromPage = false);
    void OneViewFailed();
    // The user signed out: their tiles, card and legend hints go, and a load still on its way draws nothing.
    void forgetUser();

    OverviewQuestion question() const { return m_question; }
    OverviewTiles* list() const { return lbOneView; }
    // The read-only card over the page, while it is open.
    QuickViewCard* card() const;

    QLabel* lblOneViewHeader = nullptr;
    QLabel* lblOneViewHeaderDesc = nullptr;
    // The legend, blue, green, yellow, orange, red.
    std::array<QWidget*, 5> legend{};
    QLineEdit* filter = nullptr;
    OverviewTiles* lbOneView = nullptr;

Q_SIGNALS:
    // A reply of a question chosen here was drawn: the farm pane closes and its search box takes the focus.
    void loadFinished();
    // oneViewDblClick: "groep - FARM" is to be opened (the farm list matches it without regard to case).
    void farmRequested(const QString& farmKey);
    // A viewed tile: that field's graphs, with the farm row's fields for the graphs' field list.
    void fieldGraphsRequested(const QString& groep, const QString& plaas, const QString& land,
                              const QStringList& fields);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTile(int group, int farm, int tile);
    void OneViewCreateMyQuickViewReadOnly(const QString& groep, const QString& plaas, const QString& land);

    ProgramServices& m_services;
    FieldMarks& m_marks;
    OverviewQuestion m_question = OverviewQuestion::Start;
    quint64 m_load = 0;
    QPointer<TfrmWait> m_wait;
    QPointer<QWidget> m_catcher;
    QPointer<QuickViewCard> m_card;
    QPointer<PopUpKeys> m_cardKeys;
    // The legend's own hints, which a reply's may replace.
    std::array<QString, 5> m_legendHints;
};

} // namespace ovira
