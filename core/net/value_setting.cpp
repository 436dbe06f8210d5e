/*
 * Builds the request that changes one setting and reads its answer. The level decides the script,
 * the coding of choices, the form fields and the success test, so one edit must pass the same
 * level to each function. setterForm sends the value as given, so a choice has to go through
 * setterChoiceValue first. Nothing is kept between calls.
 */
#include "core/net/value_setting.h"

#include "core/util/reply_text.h"
#include <QStringList>

namespace ovira {

using namespace Qt::StringLiterals;

QString setterScript(SetterLevel level)
{
    switch (level) {
    case SetterLevel::Field:
        return u"/actcode/apps/setValue.php"_s;
    case SetterLevel::Probe:
        return u"/actcode/apps/setValueProbe.php"_s;
    case SetterLevel::Depth:
        return u"/actcode/apps/setValueDiepte.php"_s;
    case SetterLevel::CropStage:
        return u"/actcode/apps/setValueGewas.php"_s;
    case SetterLevel::Client:
        return u"/actcode/apps/accSetValue.php"_s;
    }
    // Reached only for a number outside the enum; the caller then gets an empty path.
    return {};
}

QString setterChoiceValue(SetterLevel level, const QString& choice)
{
    if (level != SetterLevel::Field && level != SetterLevel::Depth)
        return choice;
    if (choice == u"Yes"_s)
        return u"1"_s;
    if (choice == u"No"_s)
        return u"0"_s;
    return choice;
}

QString setterDepthText(double depth)
{
    // Format 'g' drops trailing zeros, and 15 digits hide binary rounding: 0.1 + 0.2 becomes
    // "0.3", not "0.30000000000000004".
    return QString::number(depth, 'g', 15);
}

FormFields setterForm(SetterLevel level, const QString& user, const QString& password, const SetterTarget& target,
                      const QString& key, const QString& value, int id)
{
    // These four fields open the form at every level; the switch adds the level's own, and id
    // always closes it.
    FormFields form{{u"us"_s, user}, {u"pw"_s, password}, {u"groepnaam"_s, target.groep},
                    {u"plaasnaam"_s, target.plaas}};
    switch (level) {
    case SetterLevel::Field:
        form.add(u"land"_s, target.land).add(u"veld"_s, key).add(u"waarde"_s, value).add(u"whc"_s, u"1"_s);
        break;
    case SetterLevel::Probe:
        form.add(u"land"_s, target.land).add(u"veld"_s, key).add(u"probe"_s, target.probe).add(u"waarde"_s, value);
        break;
    case SetterLevel::Depth:
        form.add(u"land"_s, target.land)
            .add(u"veld"_s, key)
            .add(u"probe"_s, target.probe)
            .add(u"diepte"_s, target.diepte)
            .add(u"waarde"_s, value);
        break;
    case SetterLevel::CropStage:
        form.add(u"land"_s, target.land).add(u"veld"_s, key).add(u"waarde"_s, value).add(u"dnp"_s, target.dnp);
        break;
    case SetterLevel::Client:
        form.add(u"veld"_s, key).add(u"waarde"_s, value);
        break;
    }
    form.add(u"id"_s, QString::number(id));
    return form;
}

bool setterAccepted(SetterLevel level, const QByteArray& reply)
{
    // A prefix test lets the longer "sukses,whc,..." answer count as success.
    if (level == SetterLevel::Field)
        return reply.startsWith("sukses");
    return reply == "sukses";
}

std::optional<WhcReply> readWhcReply(const QByteArray& reply)
{
    QStringList parts = replyText(reply).split(u',');
    for (QString& part : parts)
        part = part.trimmed();
    // Index 5 is read below, so six parts are needed; further parts are ignored. The first part is
    // not checked here, which leaves success to setterAccepted. "sukses,whc,120,90,100,104" gives
    // top 120, bottom 90 and checks 100 and 104.
    if (parts.size() <= 5 || parts.at(1) != u"whc"_s)
        return std::nullopt;
    return WhcReply{parts.at(2), parts.at(3), parts.at(4), parts.at(5)};
}

quint32 whcCheckColour(const QString& check)
{
    return whcCheckColour(check.toDouble());
}

quint32 whcCheckColour(double number)
{
    if (number > 100)
        return 0xFFFF0000;
    // The comparison is exact: 99.9 is black and 100.1 is already red.
    if (number == 100)
        return 0xFF008000;
    return 0xFF000000;
}

} // namespace ovira
