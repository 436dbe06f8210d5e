#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace ovira {

// The service's dictionary of English texts and their translations. Every text the user sees
// passes through translate(); used on the main thread only.
class LanguageDictionary {
public:
    using Pairs = QList<QPair<QString, QString>>;

    // The pairs of a language reply, one per member in the reply's order (name = English,
    // value as text = translation); nullopt when the reply is not a JSON object.
    static std::optional<Pairs> pairsFromReply(const QByteArray& reply);

    // When an English text repeats, its first pair wins, as the first member wins in every
    // other lookup of a reply.
    void replaceAll(const Pairs& pairs);
    void clear();

    // The translation of an exact, case-sensitive match; any other text unchanged.
    QString translate(const QString& text) const;

    // Counts the replacements, so that what was translated once can tell it is out of date.
    quint64 revision() const { return m_revision; }

private:
    QHash<QString, QString> m_translations;
    quint64 m_revision = 0;
};

} // namespace ovira
