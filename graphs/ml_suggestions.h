#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QToolButton;

namespace ovira {

class GraphsPage;

// The service's learned field capacities: an orange "ml_vwk" line and an answer box per depth chart that has a
// suggestion, a box to accept all on the first; and the automatic simulation of the last weeks' soil deficits.
class MLSuggestions : public QObject {
    Q_OBJECT
public:
    explicit MLSuggestions(GraphsPage& page);

    // After a load: the suggestions for a user with the data-edit right, the simulation while its entry is ticked.
    void afterLoad(bool drawn);
    void RequestMLFieldCapacity();
    void RequestSimulation();
    void LoadMLFieldCapacity(const QByteArray& reply);
    void LoadSimulation(const QByteArray& reply);

    void imgMLYes1Click(int depth);
    void imgMLYesAllClick();
    // The user chose another level for the depth: its suggestion is withdrawn, and the service told the value.
    void SetMLVWKNo(int depth, double value);
    // A field opens: its boxes belong to the last one.
    void hideAll();

    // `rectmlVWK1` .. `rectmlvwk6`, `imgMLYes1` .. `imgMLYes6` and their values; `rectMLVWKAll`, `imgMLYesAll`.
    std::array<QFrame*, 6> boxes{};
    std::array<QToolButton*, 6> accepts{};
    std::array<float, 6> suggested{};
    QFrame* rectMLVWKAll = nullptr;
    QToolButton* imgMLYesAll = nullptr;

private:
    void buildBoxes();
    void placeBox(int index);
    void drawLine(int index);
    void removeLine(int index);
    void updateAllBox();
    void postFeedback(int depth, const QString& reason);
    // Accepts one depth; `next` hears whether the service took it.
    void accept(int depth, bool quiet, std::function<void(bool)> next);
    void acceptInOrder(QList<int> depths, QList<int> failed);

    GraphsPage& m_page;
    std::array<QLabel*, 6> m_labels{};
};

} // namespace ovira
