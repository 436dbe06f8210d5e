#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace ovira {

class MemoryDatabase;

// The rain columns of a farm as "getrain2.php" answers them, read once and written by loadRainReply.
struct RainReply {
    // One rain value: the field (gauges 1 and 2) or block ("split") it belongs to, its column and the
    // value to store ("0" already made empty).
    struct Value {
        QString name;
        int column = 0;
        QString value;
    };

    bool isObject = false; // false: empty or unreadable reply, nothing to write
    // Column labels from "days": (column 1 to 6, label) in the reply's order.
    QList<QPair<int, QString>> labels;
    std::vector<Value> gauge1; // rain1_N_value of tblAanbevelings
    std::vector<Value> gauge2; // rain2_N_value of tblAanbevelings
    std::vector<Value> blocks; // rainN of tblAanbSplit

    // The settings that keep the label of a column ("reenday1" ... "reenday6").
    static QString labelSetting(int column);
};

// Column numbers are taken only from the known set (1 to 7 for the gauges, 1 to 6 for the blocks): a
// reply can never name a column of its own. Never throws.
RainReply parseRainReply(const QByteArray& body);

// Writes the values into the farm's rows, all in one transaction. True when everything went in
// (also when there was nothing to write).
bool loadRainReply(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam, const RainReply& reply);

} // namespace ovira
