#pragma once

#include "core/weather/weather_replies.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ovira {

// A painted list of the forecast pages: the fire danger days (`lbFireDangerIndex`) or the spray table
// (`lbSprayConditions`), with their title and empty-list items, every item 40 high and none selectable.
class ForecastList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 40;

    explicit ForecastList(QWidget* parent = nullptr);

    void clear();
    // A title (font 20) or a message such as "No FDI for this forecast area" (font 17), translated.
    void addTitle(const QString& english);
    void addMessage(const QString& english);
    // A day with its fire danger picture; false, and nothing added, when the program does not carry the picture.
    bool addDay(const FireDangerDay& day);
    // The spray table's heading row ("Date", then one heading per column).
    void addSprayHeader();
    // An hour of the spray table; false, and nothing added, when either picture is not one the program carries.
    bool addHour(const SprayHour& hour);

    int count() const { return int(m_items.size()); }
    // What each item shows, one line per item, cells separated by "|", for tests and the accessibility tree.
    QStringList rowTexts() const;
    // The hint at a point of the list (a heading or a reason picture); empty where there is none.
    QString hintAt(const QPoint& pos) const;
    // Where the heading of a help keyword ("deltat", "thi") sits; empty when the list has no heading row.
    QRect headingRect(const QString& keyword) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A heading that explains itself was clicked: the help page of its keyword.
    void helpRequested(const QString& keyword);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Kind { Title, Message, Day, Header, Hour };
    struct Item {
        Kind kind;
        QString text;
        FireDangerDay day;
        SprayHour hour;
    };
    void append(Item item);
    QString keywordAt(const QPoint& pos) const;

    QList<Item> m_items;
};

} // namespace ovira
