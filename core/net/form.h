#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ovira {

// Percent-encodes UTF-8 for a form body: unreserved characters stay, a blank becomes "+".
QByteArray formEncode(const QString& value);
// Percent-encodes UTF-8 for a query string or a path segment: a blank becomes "%20".
QByteArray urlEncode(const QString& value);

using FormField = QPair<QString, QString>;

// The name=value pairs of one form post, kept in the order the script expects them.
class FormFields {
public:
    FormFields() = default;
    FormFields(std::initializer_list<FormField> fields) : m_fields(fields) {}

    FormFields& add(const QString& name, const QString& value)
    {
        m_fields.append({name, value});
        return *this;
    }
    const QList<FormField>& items() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }
    qsizetype size() const { return m_fields.size(); }
    // First value under a name, for the few places that read a field back.
    QString value(const QString& name) const;

    // "application/x-www-form-urlencoded" body, UTF-8.
    QByteArray encoded() const;

private:
    QList<FormField> m_fields;
};

// Builds "?a=1&b=2" with every value encoded, whatever the caller passes.
class QueryBuilder {
public:
    QueryBuilder& add(const QString& name, const QString& value);
    QueryBuilder& add(const QString& name, qint64 value) { return add(name, QString::number(value)); }
    // The query string including its leading "?", or empty when nothing was added.
    QString toString() const;
    // Address + query string.
    QString appendTo(const QString& address) const;

private:
    QByteArray m_query;
};

} // namespace ovira
