/*
 * Builds the ProbesDetail page, with one row per probe depth under a header for each probe, and
 * handles the resets offered in those headers. The reply is first turned into plain rows; once
 * they are in a grid, the decorator lays a widget with buttons over each Group row. A button leads
 * to a question and, after a yes, to a post followed by a reload. The grid, farm and reload come
 * from the place handed to the decorator, so the same headers also work in the graphs' overlay.
 */
#include "fieldsetup/probes_detail_page.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "ui/ask_yes_no.h"
#include "ui/list_pictures.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <charconv>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The depth row's cells: setting key, reply member, caption, width.
struct DepthCell {
    // The key names the column and its setting, the member is where the reply holds the value.
    // They differ only for "gebruiksensor", which is read from "active".
    const char* key;
    const char* member;
    const char* caption;
    int width;
};
constexpr DepthCell kDepthCells[] = {
    {"diepteno", "diepteno", "#", 30},          {"dieptemm", "dieptemm", "Depth mm\nEnd", 82},
    {"dikte", "dikte", "Depth mm\nLength", 82}, {"vwk", "vwk", "VWK", 60},
    {"mmkoef", "mmkoef", "Moist\nKoef", 60},    {"mmkonst", "mmkonst", "Moist\nKonst", 60},
    {"tkoef", "tkoef", "Temp\nKoef", 60},       {"tkonst", "tkonst", "Temp\nKonst", 60},
    {"dt", "dt", "DT", 40},                     {"gebruiksensor", "active", "Use\nSensor", 55},
};

// Reads a number only if the whole trimmed text is one, with a point as decimal sign whatever the
// system's locale. So " 2.5 " gives 2.5, while "2,5" stops at the comma and gives nothing, as do
// empty text and a value too large for a double.
std::optional<double> decimalNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (bytes.isEmpty() || error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

constexpr const char* kFailure = "Problem with data received from server. Please try again.";

} // namespace

// The list is built on first use and shared afterwards. Its texts are also data: the chosen one is
// sent to the service as it stands, including "mm".
const QStringList& probeLengthChoices()
{
    static const QStringList lengths = {u"200mm"_s, u"400mm"_s, u"600mm"_s, u"800mm"_s, u"1000mm"_s, u"1200mm"_s};
    return lengths;
}

// Turns the reply into columns and rows. The columns are set before the reply is read, so a reply
// without a "lande" array still gives a page with its columns, plus the failure message.
SetupPageContent probesDetailRows(const QByteArray& reply)
{
    SetupPageContent content;
    SetupColumn probe = setupColumn(u"probes"_s, SetupCellKind::Label, 120, translated(u"Probe"_s), {},
                                    SetterLevel::Depth);
    probe.alignment = Qt::AlignCenter;
    content.columns << probe;
    for (const DepthCell& cell : kDepthCells) {
        SetupColumn column = setupColumn(QString::fromLatin1(cell.key), SetupCellKind::Edit, cell.width,
                                         translated(QString::fromLatin1(cell.caption)), {}, SetterLevel::Depth);
        // The depth number names the row on the service; it is not to be changed.
        column.enabled = qstrcmp(cell.key, "diepteno") != 0;
        content.columns << column;
    }
    // Room on the right for the headers' reset buttons, which run wider than the depth columns.
    content.columns << setupColumn(u"headerroom"_s, SetupCellKind::Label, 260, {}, {}, SetterLevel::Depth);

    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    const JsonValue lande = root.isObject() ? root.member("lande") : JsonValue();
    if (!lande.isArray()) {
        setupAddFailure(content, QString::fromLatin1(kFailure));
        return content;
    }
    QString headerLand;
    QString headerProbe;
    // Needed because the remembered field and probe start empty: a first item with both empty
    // would otherwise seem to belong to a header that does not exist.
    bool first = true;
    for (const JsonValue item : lande) {
        const QString land = item.member("land").text();
        const QString number = item.member("probe").text().trimmed();
        // A header at each field and each probe: every probe gets its own reset buttons.
        if (first || land.compare(headerLand, Qt::CaseInsensitive) != 0 || number != headerProbe) {
            // Each item is compared with the last header only. Items A/101, A/101, a/102 give a
            // header, two rows, a second header and one row; a probe that returns later in the
            // reply gets another header. Field names differing only in case count as the same.
            SetupRow header;
            header.kind = SetupRowKind::Group;
            header.identity.land = land;
            header.identity.probe = number;
            header.text = translated(u"Field: "_s) + land;
            content.rows << header;
            headerLand = land;
            headerProbe = number;
            first = false;
        }
        SetupRow row;
        row.identity.land = land;
        row.identity.probe = number;
        row.values.insert(u"probes"_s, number);
        for (const DepthCell& cell : kDepthCells)
            row.values.insert(QString::fromLatin1(cell.key), item.member(cell.member).text());
        const std::optional<double> depth = decimalNumber(row.values.value(u"diepteno"_s));
        if (depth) {
            // The depth goes into the row's identity in the setter's own text form, so that an
            // edited value is saved to this depth of this probe.
            row.identity.diepte = setterDepthText(*depth);
        } else {
            // Without its depth a value could not be saved where it belongs.
            row.values.insert(u"diepteno"_s, QString());
            for (const DepthCell& cell : kDepthCells)
                row.disabled.insert(QString::fromLatin1(cell.key));
        }
        content.rows << row;
    }
    return content;
}

// A child of the page, so the page destroys it. The decorator is registered here, and this object
// must live as long as the page can call it.
ProbeResets::ProbeResets(ProgramServices& services, FieldSetupPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    page.setPageDecorator(SetupPageId::ProbesDetail, [this](const SetupPagePlace& place) { addHeaders(place); });
}

// Lays a header widget over every Group row of the place's grid. Field and probe are copied for
// the handlers, because the row they come from does not outlast the next load. The buttons and the
// length box are children of the header and go with it.
void ProbeResets::addHeaders(const SetupPagePlace& place)
{
    SetupGridView* grid = place.grid;
    const SetupGridModel& model = *grid->gridModel();
    for (int r = 0; r < model.rowCountOf(); ++r) {
        const SetupRow& row = model.row(r);
        if (row.kind != SetupRowKind::Group)
            continue;
        const QString land = row.identity.land;
        const QString probe = row.identity.probe;
        auto* header = new QWidget(grid);
        header->setObjectName(u"probeHeader"_s);
        // A screen reader on the grid's row hears the row's caption, as the grid shows it.
        header->setAccessibleName(row.text);
        header->setAutoFillBackground(true);
        auto* line = new QHBoxLayout(header);
        line->setContentsMargins(5, 0, 0, 0);
        line->setSpacing(5);
        auto* caption = new QLabel(row.text, header);
        // Field names are shown literally; without this a name containing tags could be drawn as
        // rich text.
        caption->setTextFormat(Qt::PlainText);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        // At least as wide as the reset buttons' place; a longer field name is shown whole.
        caption->setMinimumWidth(150);
        line->addWidget(caption);
        // The graphs' overlay opens no quick view.
        if (place.quickView) {
            auto* quick = new QToolButton(header);
            quick->setObjectName(u"quickView"_s);
            quick->setAutoRaise(true);
            quick->setIcon(QIcon(LoadResourceImage(u"iconquickview"_s, QSize(35, 25))));
            quick->setIconSize(QSize(33, 21));
            quick->setToolTip(translated(u"Quick view"_s));
            quick->setAccessibleName(translated(u"Quick view"_s) + u" "_s + land);
            quick->setCursor(Qt::PointingHandCursor);
            quick->setFixedSize(35, 25);
            connect(quick, &QToolButton::clicked, this, [quickView = place.quickView, land, quick] {
                quickView(land, quick);
            });
            line->addWidget(quick);
        }
        auto* lengths = new QComboBox(header);
        lengths->setObjectName(u"lengthBox"_s);
        // Named by the button before it, whose length it holds.
        lengths->setAccessibleName(translated(u"Change probe length:"_s).remove(u':').trimmed());
        lengths->addItems(probeLengthChoices());
        lengths->setMaxVisibleItems(20);
        // Adding items selects the first one, so the selection is cleared again. An index of -1 is
        // what btnResetProbeClick takes as "no length chosen yet".
        lengths->setCurrentIndex(-1);
        const struct {
            const char* name;
            const char* caption;
            const char* tag;
        } buttons[] = {{"reset600", "Reset to 600mm defaults", "600"},
                       {"reset800", "Reset to 800mm defaults", "800"},
                       {"changeLength", "Change probe length:", "changelength"}};
        QWidget* lastButton = nullptr;
        for (const auto& b : buttons) {
            auto* button = new QPushButton(translated(QString::fromLatin1(b.caption)), header);
            lastButton = button;
            button->setObjectName(QString::fromLatin1(b.name));
            button->setFixedHeight(25);
            // The tag is copied per button and decides the action: a number is the default set to
            // load, "changelength" means the length is taken from the box.
            connect(button, &QPushButton::clicked, this,
                    [this, place, probe, tag = QString::fromLatin1(b.tag), lengths, header] {
                        btnResetProbeClick(place, probe, tag, lengths, header);
                    });
            line->addWidget(button);
        }
        lengths->setFixedHeight(25);
        line->addWidget(lengths);
        // Made before the buttons it stands after: Tab comes to it after them, as the line reads.
        QWidget::setTabOrder(lastButton, lengths);
        line->addStretch(1);
        grid->setIndexWidget(model.index(r, 0), header);
    }
}

// Gives the widget over the first header row with this probe number on the Field Setup page, or
// null if there is none. Headers in another grid, such as the overlay's, are not searched.
QWidget* ProbeResets::headerOf(const QString& probe) const
{
    const SetupGridModel& model = *m_page.model;
    for (int r = 0; r < model.rowCountOf(); ++r)
        if (model.row(r).kind == SetupRowKind::Group && model.row(r).identity.probe == probe)
            return m_page.lbFieldSetup->indexWidget(model.index(r, 0));
    return nullptr;
}

// Works out what to send from the button's tag and asks before sending. A header without a probe
// number does nothing, as there would be no probe to reset.
void ProbeResets::btnResetProbeClick(const SetupPagePlace& place, const QString& probe, const QString& tag,
                                     QComboBox* lengthBox, QWidget* header)
{
    if (probe.isEmpty())
        return;
    QString question;
    QString length = tag;
    const bool setLength = tag == u"changelength"_s;
    // With no length chosen, the click only opens the list; the user picks one and clicks again.
    // With "1000mm" chosen, that text is both shown in the question and sent.
    if (setLength) {
        if (!lengthBox || lengthBox->currentIndex() < 0) {
            if (lengthBox)
                lengthBox->showPopup();
            return;
        }
        length = lengthBox->currentText();
        question = translated(u"Change probe length to "_s) + length + u"?"_s;
    } else {
        question = translated(u"Reset probe "_s) + probe + translated(u" to the defaults of a "_s) + tag + u"mm probe?"_s;
    }
    // Asked over the grid the button is on: in the graphs' overlay the Field Setup page is not on screen.
    askYesNo(question, place.grid, [this, place, probe, length, setLength, header = QPointer<QWidget>(header)] {
        // Checked after the answer, because the place may have changed while the question was
        // open; a place without such a check counts as still wanted. The header is held by a
        // QPointer and becomes null if the grid was rebuilt meanwhile.
        if (!place.stillWanted || place.stillWanted())
            reset(place, probe, length, setLength, header);
    });
}

// Posts the reset for the group and farm of the place, not those currently signed in to. For a
// button tagged "800" it sends resetmm "800"; for a length change it sends, say, "1000mm" and adds
// setlengte "1", which tells the two requests apart.
void ProbeResets::reset(const SetupPagePlace& place, const QString& probe, const QString& length, bool setLength,
                        QWidget* header)
{
    const SignInState& state = m_services.signIn();
    FormFields fields{{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword},
                      {u"probe"_s, probe},                  {u"groepnaam"_s, place.groep},
                      {u"plaasnaam"_s, place.plaas},        {u"reset"_s, u"1"_s}};
    if (setLength)
        fields.add(u"setlengte"_s, u"1"_s);
    fields.add(u"resetmm"_s, length).add(u"id"_s, QString::number(randomId()));
    // Setting a probe to its defaults twice leaves it as once: a lost answer may be tried again.
    WriteAction action;
    action.scriptPath = u"/actcode/apps/setValueDiepte.php"_s;
    action.fields = fields;
    action.tries = 5;
    // The whole header is marked busy, not just the clicked button, so the other resets of the
    // same probe wait too. If the header is already gone, the post goes out without one.
    if (header)
        action.busyWidgets = {header};
    action.refusedMessage = u"Problem resetting probe"_s;
    action.connectionMessage = u"Problem with connection"_s;
    action.stillWanted = place.stillWanted;
    action.reload = place.reload;
    action.reloadAfter = ReloadAfter::Always;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
}

// Joins the two halves of the page: the builder makes the rows from a reply, and the new
// ProbeResets registers the decorator that adds the headers. The returned object belongs to the
// page.
ProbeResets* installProbesDetailPage(FieldSetupPage& page, ProgramServices& services)
{
    page.setPageBuilder(SetupPageId::ProbesDetail, [](const QByteArray& reply) { return probesDetailRows(reply); });
    return new ProbeResets(services, page);
}

} // namespace ovira

#include "moc_probes_detail_page.cpp"
