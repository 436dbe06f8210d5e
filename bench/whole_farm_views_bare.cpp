/*
 * Turns a bird's-eye reply into per-field chart series in one pass over the JSON events. Key
 * remembers where the parser stands, by nesting depth and the names met on the way; scalar stores
 * a value or gathers it for the current record; open clears that gathering, and close turns it
 * into points. All of them share the depth counter and the current field, so the handler relies on
 * events arriving in document order. bareBirdsEyeRead runs the pass and hands out what was filled
 * only if the whole body parsed.
 */
#include "bench/bare_reads.h"
#include "bench/bare_sax.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/dashboards/birds_eye_reply.h"
#include "core/json/json.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace ovira::bench {

namespace {

// The members of a "Grafieke" record, by slot.
enum Slot { TB, TO, BB, BO, PVR, PvrOnder, Stress, StressOnder, TBSim, TOSim, PhotoBy, PhotoOy, GF, U, UR, KleurBo,
            // None stands last because it is also the number of real slots and sizes m_values. The
            // order of the first six matters too: depthSlot reuses 0 to 5 for D1 to D6.
            KleurOnder, None };

// Matches case exactly, unlike named(): "TB" finds its slot, "tb" gives None and its value is
// ignored.
Slot slotOf(std::string_view k)
{
    // Compares k.size() bytes, so a name may only be tested under the case of its own length.
    const auto is = [&k](const char* name) { return std::memcmp(k.data(), name, k.size()) == 0; };
    switch (k.size()) {
    case 1:
        return is("U") ? U : None;
    case 2:
        return is("TB") ? TB : is("TO") ? TO : is("BB") ? BB : is("BO") ? BO : is("GF") ? GF : is("UR") ? UR : None;
    case 3:
        return is("PVR") ? PVR : None;
    case 5:
        return is("TBSim") ? TBSim : is("TOSim") ? TOSim : None;
    case 6:
        return is("stress") ? Stress : None;
    case 7:
        return is("photoBy") ? PhotoBy : is("photoOy") ? PhotoOy : is("kleurBo") ? KleurBo : None;
    case 8:
        return is("pvronder") ? PvrOnder : None;
    case 10:
        return is("kleurOnder") ? KleurOnder : None;
    case 11:
        return is("stressonder") ? StressOnder : None;
    default:
        return None;
    }
}

// Reads the reply in place as RapidJSON's reader walks its bytes: each record's numbers are read as they come and the
// record's points go into the tile's series at its end, with no document and no copy of the reply. The same rules
// as the program's reader: the depths up to the first that is no number, the records up to the first that cannot
// be read, a photo only where its colour is not empty.
class BirdsEyeReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, BirdsEyeReader> {
public:
    // Keeps a reference, so the reply must outlive the reader.
    explicit BirdsEyeReader(BirdsEyeReply& reply) : m_reply(reply) {}

    // The depth tells what a key means, the root object being 1: 1 "fields", 2 a field's name, 3
    // its members, 4 the parts of "data", 5 a record's time, 6 a value's name. It returns true
    // even for unknown keys, since false would stop the parse.
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view k(text, length);
        switch (m_depth) {
        case 1:
            m_inFields = equalsIgnoringAsciiCase(k, "fields");
            break;
        case 2:
            if (m_inFields) {
                // Points into m_reply.fields and is replaced with each append, so an older pointer
                // is not used after the container grows.
                m_field = &m_reply.fields.emplace_back();
                m_field->name = QString::fromUtf8(text, qsizetype(length));
                m_member = Member::Other;
            }
            break;
        case 3:
            m_part = Part::Other;
            if (m_field)
                m_member = named<Member>(k, {{"comment", Member::Comment},
                                             {"kleur", Member::Kleur},
                                             {"smiley", Member::Smiley},
                                             {"data", Member::Data}});
            break;
        case 4:
            if (m_member == Member::Data)
                m_part = named<Part>(k, {{"probedata", Part::Depths},
                                         {"Grafieke", Part::Records},
                                         {"skeddiepte", Part::Sked},
                                         {"maksdiepte", Part::Maks}});
            break;
        case 5:
            // A time that cannot be read leaves m_time empty; the record is judged only when it
            // closes.
            if (m_part == Part::Depths || m_part == Part::Records)
                m_time = parseDateTime(k);
            break;
        case 6:
            m_slot = m_part == Part::Depths ? depthSlot(k) : m_part == Part::Records ? slotOf(k) : None;
            break;
        }
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return scalar({text, length}); }
    // Numbers come here as text because of the parse flag in bareBirdsEyeRead, so 12 and "12" take
    // the same path.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return scalar({text, length}); }
    bool Null() { return scalar({}); }
    bool Bool(bool b) { return scalar(b ? "true" : "false"); }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType members) { return close(members); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType items) { return close(items); }

private:
    // Other must stay first in both enums: named() returns E{}, the enumerator with value 0, when
    // nothing matches.
    enum class Member { Other, Comment, Kleur, Smiley, Data };
    enum class Part { Other, Depths, Records, Sked, Maks };

    // The first of four names `k` matches without regard to case, as the program's reader matches them; the first
    // enumerator (Other) when none does.
    template <class E> static E named(std::string_view k, const std::pair<std::string_view, E> (&names)[4])
    {
        for (const auto& [name, value] : names)
            if (equalsIgnoringAsciiCase(k, name))
                return value;
        return E{};
    }

    // "D1" gives slot 0 and "D6" slot 5; "D7" or "d1" gives None. For depths the slot is a plain
    // index, whatever its enumerator is called.
    static Slot depthSlot(std::string_view k)
    {
        return k.size() == 2 && k[0] == 'D' && k[1] >= '1' && k[1] <= '6' ? Slot(k[1] - '1') : None;
    }

    // Here m_depth is the depth of the object or array holding the value, so a field's own members
    // arrive at 3 and a record's values at 6.
    bool scalar(std::string_view text)
    {
        if (!m_field)
            return true;
        if (m_depth == 3) {
            if (m_member == Member::Comment)
                m_field->comment = QString::fromUtf8(text.data(), qsizetype(text.size()));
            else if (m_member == Member::Kleur)
                m_field->kleur = parseArgb(text).value_or(0xFF000000);
            else if (m_member == Member::Smiley && !equalsIgnoringAsciiCase(text, "none"))
                m_field->smiley = QString::fromUtf8(text.data(), qsizetype(text.size()));
            else if (m_member == Member::Data)
                m_field->chartsShown = !text.empty(); // data that is no object: no charts to read
            return true;
        }
        // These two depths may be a plain value, stored here, or an object or array, whose last
        // direct value is kept in m_last until close() stores it. With {"a":10,"b":30} the result
        // is 30.
        if (m_depth == 4 && (m_part == Part::Sked || m_part == Part::Maks)) {
            (m_part == Part::Sked ? m_field->charts.skedDiepte : m_field->charts.maksDiepte) =
                parseNumber(text).value_or(0.0);
        } else if (m_depth == 5 && (m_part == Part::Sked || m_part == Part::Maks)) {
            m_last = parseNumber(text).value_or(0.0);
        } else if (m_depth == 5 && m_part == Part::Records) {
            m_field->charts.recordsCut = true; // a record that is no object
        } else if (m_depth == 5 && m_part == Part::Depths && !m_field->charts.depthsCut) {
            // A reading that is no object has no depths: zeros at its time.
            m_values.fill(0);
            m_bad = false;
            closeReading(m_field->charts);
        } else if (m_depth == 6 && m_slot != None) {
            if (m_part == Part::Depths) {
                const std::optional<double> number = parseNumber(text);
                // One unreadable depth spoils the whole reading; the 0 stored beside it is never
                // added to a series.
                m_bad |= !number;
                m_values[m_slot] = number.value_or(0.0);
            } else if (m_slot == KleurBo || m_slot == KleurOnder) {
                std::optional<quint32>& colour = m_slot == KleurBo ? m_topColour : m_bottomColour;
                // Empty text leaves the colour unset and the record good. Other text must parse as
                // a colour, or the record is marked bad and the records end there.
                m_bad |= !text.empty() && !(colour = parseArgb(text));
            } else {
                // Unlike a depth, an unreadable number here counts as 0 and the record stands.
                m_values[m_slot] = parseNumber(text).value_or(0.0);
            }
        }
        return true;
    }

    // Counts first, so the depth tested below is that of the container just opened.
    bool open(bool object)
    {
        ++m_depth;
        if (!m_field)
            return true;
        if (m_depth == 4 && m_member == Member::Data) {
            // Data given as an array is marked unreadable, and m_data stays false so that nothing
            // inside it is gathered.
            m_field->dataReadable = m_data = object;
        } else if (m_depth == 5 && m_data) {
            m_last.reset();
            if (m_part == Part::Depths || m_part == Part::Records)
                reserveRuns(m_part);
        } else if (m_depth == 6 && m_data && (m_part == Part::Depths || m_part == Part::Records)) {
            // Clears what the previous record left, so a member absent from this one counts as 0,
            // or as no colour.
            m_values.fill(0);
            m_topColour.reset();
            m_bottomColour.reset();
            m_bad = false;
        }
        return true;
    }

    // The depth is taken before it is lowered, so it matches the value open() saw for the same
    // container.
    bool close(rapidjson::SizeType count)
    {
        const int depth = m_depth--;
        if (!m_field)
            return true;
        if (depth == 3) {
            m_field = nullptr;
            m_data = false;
        } else if (depth == 4 && m_member == Member::Data) {
            // An empty data object shows no charts.
            m_field->chartsShown = count > 0;
            m_data = false;
        } else if (depth == 5 && m_data) {
            // An empty object or array stores no value at all, while a plain value that cannot be
            // read stores 0.
            if (m_part == Part::Sked || m_part == Part::Maks)
                (m_part == Part::Sked ? m_field->charts.skedDiepte : m_field->charts.maksDiepte) =
                    count > 0 ? m_last : std::nullopt;
            // Remembers the length as a guess for the next field; use and depthZero get one point
            // for each record kept, so their sizes are the counts.
            if (m_part == Part::Records || m_part == Part::Depths)
                m_records = m_part == Part::Records ? m_field->charts.use.size() : m_field->charts.depthZero.size();
            m_part = Part::Other;
        } else if (depth == 6 && m_data) {
            BirdsEyeCharts& c = m_field->charts;
            if (m_part == Part::Depths && !c.depthsCut) {
                closeReading(c);
            } else if (m_part == Part::Records && !c.recordsCut) {
                // The first bad record sets the cut, after which later ones are skipped even if
                // good; points already added stay. Returning true lets the parse go on to the
                // other fields.
                if (!m_time || m_bad) {
                    c.recordsCut = true;
                    return true;
                }
                addRecord(*m_time, c);
            }
        }
        return true;
    }

    // Adds a point to all seven series or to none, so depthZero and the six depths keep the same
    // times.
    void closeReading(BirdsEyeCharts& c)
    {
        if (!m_time || m_bad) {
            c.depthsCut = true;
            return;
        }
        c.depthZero.add(*m_time, 0);
        for (size_t k = 0; k < 6; ++k)
            c.depths[k].add(*m_time, m_values[k]);
    }

    // One soil layer's points of a record; the two layers differ only in which of them stand.
    struct Layer {
        // Slots into m_values, which let addLayer serve both layers with the same code.
        Slot deficit, refill, room, stress, simulated, photo;
    };
    // Only zero gets a point for every record; the others skip values that do not stand, so the
    // series of a layer can differ in length.
    static void addLayer(BirdsEyeSoilSeries& s, double t, const std::array<double, None>& v, const Layer& l,
                         bool roomShown, bool deficitShown, const std::optional<quint32>& colour)
    {
        if (roomShown)
            s.roomForRain.add(t, v[l.room]);
        s.zero.add(t, 0);
        if (deficitShown)
            s.deficit.add(t, v[l.deficit]);
        // Irrigation is stacked on the room for rain: a refill of 5 with room 3 is drawn at 8,
        // even where the room itself is not shown.
        if (v[l.refill] != 0)
            s.irrigation.add(t, v[l.refill] + v[l.room]);
        if (v[l.stress] != 0)
            s.stress.add(t, v[l.stress]);
        if (v[l.simulated] != 0)
            s.simulated.add(t, v[l.simulated]);
        // Point and colour are added together, which keeps colours in step with the photo points.
        if (colour) {
            s.photos.add(t, v[l.photo]);
            s.photos.colours.push_back(*colour);
        }
    }

    // The layers test differently: a room of exactly 0 adds no point on top but does add one
    // below, where only negative values are left out.
    void addRecord(double t, BirdsEyeCharts& c)
    {
        const std::array<double, None>& v = m_values;
        addLayer(c.top, t, v, {TB, BB, PVR, Stress, TBSim, PhotoBy}, v[PVR] > 0, v[BB] != 0 && v[TB] != 0, m_topColour);
        // 0.1 is what the service writes for a bottom soil it did not measure.
        addLayer(c.bottom, t, v, {TO, BO, PvrOnder, StressOnder, TOSim, PhotoOy}, v[PvrOnder] >= 0,
                 v[BO] > 0 && v[TO] != 0 && v[TO] != 0.1, m_bottomColour);
        if (v[GF] > 0)
            c.cropFactor.add(t, v[GF]);
        c.use.add(t, v[U]);
        c.useRain.add(t, v[UR]);
    }

    // The fields of one reply hold about as many records each: the series that take a point per record start with
    // room for as many as the field before had.
    void reserveRuns(Part part)
    {
        // Nothing to go by yet, as for the first field, so the series grow on their own.
        if (m_records == 0)
            return;
        BirdsEyeCharts& c = m_field->charts;
        const auto room = [this](PointRun& run) {
            run.times.reserve(m_records);
            run.values.reserve(m_records);
        };
        if (part == Part::Depths) {
            room(c.depthZero);
            for (PointRun& run : c.depths)
                room(run);
        } else {
            // Stress, simulated, photos and cropFactor are not reserved and grow as points come.
            for (PointRun* run :
                 {&c.top.zero, &c.bottom.zero, &c.top.roomForRain, &c.bottom.roomForRain, &c.top.irrigation,
                  &c.bottom.irrigation, &c.top.deficit, &c.bottom.deficit, &c.use, &c.useRain})
                room(*run);
        }
    }

    BirdsEyeReply& m_reply;
    int m_depth = 0;
    bool m_inFields = false;
    // Null until the first field and again once a field's object closes; scalar, open and close
    // then only keep the depth right.
    BirdsEyeField* m_field = nullptr;
    Member m_member = Member::Other;
    // True only while inside a data member that is an object.
    bool m_data = false;
    Part m_part = Part::Other;
    std::optional<double> m_time;
    std::optional<double> m_last;
    Slot m_slot = None;
    std::array<double, None> m_values{};
    std::optional<quint32> m_topColour, m_bottomColour;
    // Set by any unreadable depth or colour of the current record, and cleared when the next one
    // opens.
    bool m_bad = false;
    size_t m_records = 0;
};

} // namespace

std::shared_ptr<const BirdsEyeReply> bareBirdsEyeRead(QByteArray body)
{
    auto reply = std::make_shared<BirdsEyeReply>();
    BirdsEyeReader reader(*reply);
    // A parse that fails midway may have filled some fields, so that reply is dropped for a fresh
    // one and callers never see part of it.
    if (!readInPlace<rapidjson::kParseNumbersAsStringsFlag>(body, reader))
        return std::make_shared<BirdsEyeReply>();
    reply->readable = true;
    return reply;
}

} // namespace ovira::bench
