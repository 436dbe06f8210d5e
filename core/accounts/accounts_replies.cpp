/*
 * Reads the JSON replies of the accounts and customer pages into plain records, builds the form
 * fields for their requests, and writes invoicing rows as CSV. Each reader starts from an empty
 * reply and fills in what it finds, so a body that cannot be parsed yields a result marked as
 * unread instead of an error. The functions keep no state between calls. InvoiceProbe links the
 * two halves: readAccountsList produces the probes and the two sheet writers consume them.
 */
#include "core/accounts/accounts_replies.h"

#include "core/business/reply_reading.h"
#include "core/json/json.h"
#include "core/util/csv_writer.h"
#include "core/util/text.h"
#include "core/util/reply_text.h"

#include <QDateTime>

#include <array>
#include <charconv>
#include <iterator>
#include <cstdint>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Each record's members are found in one walk, not one walk per member read.
QString textIn(const JsonValue& value)
{
    return value.text();
}

AccountChange readChange(const JsonValue& record)
{
    // A name's position here is its index in m below: "land_nuut" is sixth and is read from m[5].
    // Insert or move a name and the indexes after it must follow, along with the array size.
    static constexpr std::array<std::string_view, 16> names{
        "tsAddedToList",   "user",           "groepnaam",    "plaasnaam",      "land_oud",      "land_nuut",
        "probe_oud",       "probe_nuut",     "plantdatum_oud", "plantdatum_nuut", "oesdatum_oud", "oesdatum_nuut",
        "reasonInList",    "commentAccounts", "bgcolor",     "id"};
    const auto m = membersNamed(record, names);
    AccountChange change;
    change.tsAddedToList = textIn(m[0]);
    change.user = textIn(m[1]);
    change.groepnaam = textIn(m[2]);
    change.plaasnaam = textIn(m[3]);
    change.landOud = textIn(m[4]);
    change.landNuut = textIn(m[5]);
    change.probeOud = textIn(m[6]);
    change.probeNuut = textIn(m[7]);
    change.plantdatumOud = textIn(m[8]);
    change.plantdatumNuut = textIn(m[9]);
    change.oesdatumOud = textIn(m[10]);
    change.oesdatumNuut = textIn(m[11]);
    change.reasonInList = textIn(m[12]);
    change.commentAccounts = textIn(m[13]);
    // The one member that does not stay text; a colour that cannot be read becomes no colour and
    // the record is still kept.
    change.bgcolor = readRowColour(textIn(m[14]));
    change.id = textIn(m[15]);
    return change;
}

InvoiceProbe readProbe(const JsonValue& record)
{
    // Tied to the m[] indexes below by position, as in readChange.
    static constexpr std::array<std::string_view, 12> names{
        "consultant", "groepnaam",      "plaasnaam",   "land",          "probeno",        "perm",
        "plantdatum", "oesdatum",       "installasietyd", "invoicedate", "invoiceComment", "id"};
    const auto m = membersNamed(record, names);
    InvoiceProbe probe;
    probe.consultant = textIn(m[0]);
    probe.groepnaam = textIn(m[1]);
    probe.plaasnaam = textIn(m[2]);
    probe.land = textIn(m[3]);
    probe.probeno = textIn(m[4]);
    probe.perm = textIn(m[5]);
    probe.plantdatum = textIn(m[6]);
    probe.oesdatum = textIn(m[7]);
    probe.installasietyd = textIn(m[8]);
    probe.invoicedate = textIn(m[9]);
    probe.invoiceComment = textIn(m[10]);
    probe.id = textIn(m[11]);
    return probe;
}

} // namespace

// The order matches the eleven headings in invoicingListCsv, which writes these values straight
// under them. The id is left out, so it does not reach that sheet.
QStringList InvoiceProbe::values() const
{
    return {consultant, groepnaam, plaasnaam, land, probeno, perm, plantdatum, oesdatum, installasietyd,
            invoicedate, invoiceComment};
}

// The same fields in the same order as values(), joined by plain commas without quoting, so the
// result cannot be split back into fields. Pointers avoid copying the strings, and the length is
// summed first so the text is allocated once.
QString InvoiceProbe::joinedText() const
{
    const QString* const parts[] = {&consultant, &groepnaam,      &plaasnaam,   &land,          &probeno,
                                    &perm,       &plantdatum,     &oesdatum,    &installasietyd, &invoicedate,
                                    &invoiceComment};
    // Starts with the number of commas: eleven parts need ten.
    qsizetype length = qsizetype(std::size(parts)) - 1;
    for (const QString* part : parts)
        length += part->size();
    QString text;
    text.reserve(length);
    for (const QString* part : parts) {
        // Compares addresses, not texts, so only the first part goes without a comma. An empty
        // field keeps its separator.
        if (part != parts[0])
            text += u',';
        text += *part;
    }
    return text;
}

// Reads a decimal colour number and gives nothing for empty text, trailing characters, overflow or
// zero. "-65536" and "4294901760" both give 0xFFFF0000, an opaque red.
std::optional<quint32> readRowColour(const QString& text)
{
    // Trimmed because from_chars does not skip leading blanks, and the at != end test below would
    // refuse trailing ones.
    const QByteArray digits = text.trimmed().toLatin1();
    // 64 bits wide so that the signed and the unsigned 32-bit ranges both fit before the range
    // check.
    qint64 value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [at, error] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || error != std::errc() || at != end)
        return std::nullopt;
    // Colours come signed (a 32-bit ARGB read as int) or unsigned; both name the same colour.
    if (value < INT32_MIN || value > qint64(UINT32_MAX) || value == 0)
        return std::nullopt;
    return quint32(value);
}

// Three results: a body that is no JSON object leaves the outcome at its default, an object whose
// "load" is not exactly "success" is Refused, and the rest is Loaded with whichever lists it
// contains.
AccountsListReply readAccountsList(const QByteArray& body)
{
    AccountsListReply reply;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return reply;
    if (textOf(root, "load") != u"success"_s) {
        reply.outcome = AccountsListOutcome::Refused;
        return reply;
    }
    reply.outcome = AccountsListOutcome::Loaded;
    // The list arrives as an object whose members are the records. pendingRead tells an empty
    // list, {}, from one that is absent or of another type; completedRead and invoicingRead work
    // alike.
    if (const JsonValue pending = root.member("pending"); pending.isObject()) {
        reply.pendingRead = true;
        for (const JsonValue record : pending)
            reply.pending.push_back(readChange(record));
    }
    if (const JsonValue completed = root.member("completed"); completed.isObject()) {
        reply.completedRead = true;
        for (const JsonValue record : completed)
            reply.completed.push_back(readChange(record));
    }
    reply.months = memberTexts(root.member("maande"));
    reply.consultants = memberTexts(root.member("consultants"));
    if (const JsonValue probes = root.member("ToInvoice"); probes.isObject()) {
        reply.invoicingRead = true;
        reply.toInvoice.reserve(size_t(probes.size()));
        for (const JsonValue record : probes)
            reply.toInvoice.push_back(readProbe(record));
    }
    return reply;
}

FormFields accountsListForm(const QString& user, const QString& password, int id, const QString& consultant,
                            const QString& invoiceUntil)
{
    FormFields fields{{u"username"_s, user}, {u"password"_s, password}, {u"id"_s, QString::number(id)},
                      {u"cons"_s, consultant}};
    // Without a date the field is left out altogether rather than sent empty.
    if (!invoiceUntil.isEmpty())
        fields.add(u"invoiceuntil"_s, invoiceUntil);
    return fields;
}

FormFields accountsCaptureForm(const QString& user, const QString& password, const QString& lineId,
                               const QString& comment, int id)
{
    return {{u"username"_s, user},
            {u"password"_s, password},
            {u"lineID"_s, lineId},
            {u"comment"_s, comment},
            {u"id"_s, QString::number(id)}};
}

// One form for two edits, chosen by the comment flag: true sends updatecomment=1 with the text in
// NewValue, false sends updatecomment=0 with the date in NewDate. The record goes in sID, while id
// carries the separate number passed in.
FormFields invoiceUpdateForm(const QString& user, const QString& password, const QString& recordId, bool comment,
                             const QString& value, int id)
{
    FormFields fields{{u"username"_s, user}, {u"password"_s, password}, {u"sID"_s, recordId}};
    if (comment)
        fields.add(u"updatecomment"_s, u"1"_s).add(u"NewValue"_s, value);
    else
        fields.add(u"updatecomment"_s, u"0"_s).add(u"NewDate"_s, value);
    fields.add(u"UpdateID"_s, u"1"_s).add(u"id"_s, QString::number(id));
    return fields;
}

// The whole reply text has to be the word, in any case: "Success" passes, "success: saved" does
// not.
bool isInvoiceUpdateAccepted(const QByteArray& reply)
{
    return replyText(reply).compare(u"success"_s, Qt::CaseInsensitive) == 0;
}

QByteArray invoicingListCsv(const std::vector<InvoiceProbe>& rows)
{
    CsvWriter csv;
    // These headings must stay in the order of InvoiceProbe::values(), since the rows below are
    // written from it without names.
    for (const char* heading : {"Consultant", "Groupname", "Client name", "Field Name", "Probe", "Perennial",
                                "Plant Date", "Harvest Date", "Installation Date", "Invoiced Until",
                                "Accounting Comment"})
        csv.addText(QString::fromLatin1(heading));
    csv.endRow();
    for (const InvoiceProbe& row : rows) {
        for (const QString& value : row.values())
            csv.addText(value);
        csv.endRow();
    }
    return csv.bytes();
}

// Differs from invoicingListCsv in separator and columns: ten fields, with group and client name
// merged into one "Client" column as "group - name".
QByteArray chosenRowsSheet(const std::vector<InvoiceProbe>& rows)
{
    CsvWriter csv(u';');
    // A hint to spreadsheet programs such as Excel about the separator, so it has to be the first
    // line and is written raw, not as a field.
    csv.addRawRow(u"sep=;");
    const auto closedRow = [&csv](const QStringList& fields) {
        for (const QString& field : fields)
            csv.addText(field);
        // Every field is closed by ";", the last one too.
        csv.addText(QString());
        csv.endRow();
    };
    closedRow({u"Consultant"_s, u"Client"_s, u"Field Name"_s, u"Probe"_s, u"P/S"_s, u"Planting Date"_s,
               u"Harvest Date"_s, u"Installation Date"_s, u"Invoiced Until"_s, u"Comment"_s});
    for (const InvoiceProbe& row : rows)
        closedRow({row.consultant, row.groepnaam + u" - "_s + row.plaasnaam, row.land, row.probeno, row.perm,
                   row.plantdatum, row.oesdatum, row.installasietyd, row.invoicedate, row.invoiceComment});
    return csv.bytes();
}

// Only the consultant's name passes through SafeFileName; the rest is fixed text.
QString invoicingListFileName(const QString& consultant)
{
    return SafeFileName(consultant) + u" Probes to Invoice.csv"_s;
}

QString chosenRowsFileName(const QString& consultant, const QDateTime& now)
{
    // The time as hour and second, as the file names have always had it.
    return SafeFileName(consultant) + u" accounts list "_s + now.toString(u"yyyyMMdd hhss"_s) + u".csv"_s;
}

// No value means the body could not be parsed, which callers can tell from a valid reply that
// lists no clients.
std::optional<QStringList> readClientList(const QByteArray& body)
{
    const JsonDocument document = JsonDocument::parse(body);
    if (!document.isValid())
        return std::nullopt;
    return memberTexts(document.root());
}

// Splits the customer's members into status changes and details, keeping the order of the reply in
// both.
CustomerReply readCustomer(const QByteArray& body)
{
    CustomerReply reply;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return reply;
    reply.read = true;
    for (const JsonValue member : root) {
        const QString name = member.name();
        const QString value = member.text();
        // The seven characters include the blank, so "Status 2" is taken as a change while
        // "Statuses" stays a detail.
        if (name.left(7).compare(u"Status "_s, Qt::CaseInsensitive) == 0) {
            reply.changes << name + u' ' + value;
            continue;
        }
        reply.details.push_back({name, value});
        // The first "Client Active" decides and a repeated one is only listed in details.
        // hasClientActive lets a missing member be told from an inactive client.
        if (name.compare(u"Client Active"_s, Qt::CaseInsensitive) == 0 && !reply.hasClientActive) {
            reply.hasClientActive = true;
            bool whole = false;
            // Only the number 1 means active: " 1 " counts after trimming, while "yes", "2" and
            // empty text do not.
            reply.active = value.trimmed().toInt(&whole) == 1 && whole;
        }
    }
    return reply;
}

FormFields customerMaintForm(const QString& user, const QString& password, const QString& action)
{
    return {{u"username"_s, user}, {u"password"_s, password}, {u"action"_s, action}};
}

FormFields loadCustomerForm(const QString& user, const QString& password, const QString& customer)
{
    return customerMaintForm(user, password, u"loadcustomer"_s).add(u"customer"_s, customer);
}

// The new value is always the opposite of the old one, so the form can only switch the state:
// wasActive true sends oldvalue=1 and newvalue=0. The caller must pass the state before the
// change.
FormFields changeCustomerForm(const QString& user, const QString& password, const QString& customer, bool wasActive,
                              const QString& reason)
{
    return customerMaintForm(user, password, u"changecustomer"_s)
        .add(u"customer"_s, customer)
        .add(u"oldvalue"_s, wasActive ? u"1"_s : u"0"_s)
        .add(u"newvalue"_s, wasActive ? u"0"_s : u"1"_s)
        .add(u"reason"_s, reason);
}

} // namespace ovira
