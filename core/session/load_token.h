#pragma once

#include <QString>
#include <QtGlobal>

namespace ovira {

// What a reloading page's request was made for: its client database, farm and field, and a number that tells a
// newer request of that page from an older one. Captured by value when the request starts.
struct LoadToken {
    quint64 number = 0;
    QString groepnaam;
    QString plaasnaam;
    QString land;

    bool isSameField(const QString& groep, const QString& plaas, const QString& field) const
    {
        return groepnaam == groep && plaasnaam == plaas && land == field;
    }
};

// One per page that reloads: hands out tokens, and tells whether a result still belongs to the newest request,
// so a slow reply of one field never lands after the user moved to another.
class LoadSequence {
public:
    LoadToken next(const QString& groepnaam, const QString& plaasnaam, const QString& land)
    {
        return LoadToken{++m_last, groepnaam, plaasnaam, land};
    }
    bool isNewest(const LoadToken& token) const { return token.number != 0 && token.number == m_last; }
    quint64 last() const { return m_last; }

private:
    quint64 m_last = 0;
};

} // namespace ovira
