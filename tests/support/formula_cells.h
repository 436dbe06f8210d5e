#pragma once

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

namespace ovira::test {

// Cells of a CSV file the service sends to be opened in a spreadsheet, and how the saved file must hold them:
// a cell that would run as a formula is marked with a leading "'", everything else stays byte for byte.
struct FormulaCell {
    const char* what;
    QByteArray received;
    QByteArray saved;
};

inline const FormulaCell kFormulaCells[] = {
    {"formula", "=SUM(A1:A9)", "'=SUM(A1:A9)"},
    {"plus", "+27 82 555 0101", "'+27 82 555 0101"},
    {"at", "@SUM(A1)", "'@SUM(A1)"},
    {"minus before a command", "-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
    {"quoted formula", "\"=HYPERLINK(\"\"http://x\"\")\"", "\"'=HYPERLINK(\"\"http://x\"\")\""},
    {"negative number", "-5.2", "-5.2"},
    {"negative with exponent", "-1e3", "-1e3"},
    {"quoted negative number", "\"-3.5\"", "\"-3.5\""},
    {"quoted text holding the separator", "\"Block 4, north\"", "\"Block 4, north\""},
    {"empty", "", ""},
    {"other bytes", "Fran\xE7oise \xC2\xB0" "C \"x\" '", "Fran\xE7oise \xC2\xB0" "C \"x\" '"},
};

// The file as received (`saved` false) or as it must be saved: a heading, then one row per cell.
inline QByteArray formulaCellsFile(bool saved)
{
    QByteArray file = "Date,Cell,Last\r\n";
    int day = 1;
    for (const FormulaCell& cell : kFormulaCells)
        file += "2026/03/" + QByteArray::number(day++).rightJustified(2, '0') + " 10:00," +
                (saved ? cell.saved : cell.received) + ",-7\r\n";
    return file;
}

// Compares a written file with the one that must be saved, row by row, naming the cell that differs.
inline void expectFormulaCellsSaved(const QByteArray& written)
{
    const QList<QByteArray> rows = written.split('\n'), expected = formulaCellsFile(true).split('\n');
    ASSERT_EQ(rows.size(), expected.size()) << written.constData();
    EXPECT_EQ(rows[0].toStdString(), expected[0].toStdString());
    for (qsizetype i = 1; i < expected.size() - 1; ++i)
        EXPECT_EQ(rows[i].toStdString(), expected[i].toStdString()) << kFormulaCells[i - 1].what;
    EXPECT_EQ(written.toStdString(), formulaCellsFile(true).toStdString()); // no other byte changed
}

} // namespace ovira::test
