#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovira {

// One line of the archive queue as shown: a "Status: " heading, or the seven cells of an entry.
struct ArchiveQueueLine {
    bool heading = false;
    QString status;    // headings only: the status as received
    QStringList cells; // entries only: fields 2 to 8 as received
};

// Archive replies are lines of pieces cut at "," and trimmed (an empty last piece dropped); a double quote is
// part of its piece, never a quoting mark.

// The "lys=j" reply of "archiveField.php": one entry per line of at least 8 fields, status first. A heading goes
// before an entry whose status differs, letter case aside, from the previous entry's; shorter lines are skipped.
std::vector<ArchiveQueueLine> readArchiveQueue(const QByteArray& reply);

// One archived season of "listArchived.php".
struct ArchivedSeason {
    QString season;
    QString land;
    QString crop;
    QString plantDate;
    QString harvestDate;
    QString comment;
};

// Lines of at least 6 fields, in order; further fields are ignored and shorter lines skipped.
std::vector<ArchivedSeason> readArchivedSeasons(const QByteArray& reply);

// What a queue addition carries; the season is sent trimmed, the comment as typed.
struct ArchiveAddition {
    QString user;
    QString password;
    QString groep;
    QString plaas;
    QString land;
    QString season;
    QString comment;
    bool reportAlso = false;
};

FormFields archiveAdditionForm(const ArchiveAddition& addition);
FormFields archiveQueueForm(const QString& user, const QString& password);
FormFields listArchivedForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                            int ida);

} // namespace ovira
