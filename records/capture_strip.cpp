/*
 * Lets the user capture an irrigation, a rainfall or a note directly on a field's row. A click
 * lays a strip over the row, filled in from the last capture; a kind button checks what was typed,
 * remembers it and posts it. Progress and outcome go out as a signal naming the field, the picture
 * and the hint its row should show. A strip carries its own field names, so several can be open
 * for different rows. It belongs to the widget it lies on and can vanish during a request, hence
 * the guarded pointers.
 */
#include "records/capture_strip.h"

#include "core/net/requests.h"
#include "records/records_fetch.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// In pixels, and independent of the cell: the strip takes its position and height from the cell
// but may run over the cells to the right.
constexpr int kStripWidth = 600;

// Rainfall shares the irrigation wording; a note alone has its own. Value and time are joined on
// after translation, so the text to look up stays fixed: a value of 12 gives "Captured irrigation:
// 12" and then the time in brackets.
QString capturedHint(RecordKind kind, const QString& value, const QString& when)
{
    const QString head = kind == RecordKind::Note ? translated(u"Captured Note: "_s)
                                                   : translated(u"Captured irrigation: "_s);
    return head + value + u" ("_s + when + u')';
}

} // namespace

// The strip is placed by hand and not by a layout of its parent, so it does not follow the row
// when the list moves.
CaptureStrip::CaptureStrip(QWidget* over, const QRect& cell) : QFrame(over)
{
    setObjectName(u"captureStrip"_s);
    // A child widget is see-through by default, and the row's cells would show between the
    // controls.
    setAutoFillBackground(true);
    setGeometry(cell.x(), cell.y(), kStripWidth, cell.height());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(2);
    dateEdit = new QDateTimeEdit(this);
    dateEdit->setDisplayFormat(u"yyyy/MM/dd HH:mm"_s);
    dateEdit->setFixedWidth(150);
    valueEdit = new QLineEdit(this);
    valueEdit->setPlaceholderText(translated(u"Enter value"_s));
    valueEdit->setFixedWidth(100);
    row->addWidget(dateEdit);
    row->addWidget(valueEdit);
    // setFixedWidth() has just made the value box 100 wide, so this is (350 - 100) / 3 = 83 in
    // whole pixels. Date, value, three kinds and five gaps of 2 take 150 + 100 + 249 + 10 = 509 of
    // the 600, which leaves 91 for "Cancel".
    const int kindWidth = (350 - valueEdit->width()) / 3;
    // Buttons enter the row in the order of the calls. A width of 0 leaves the button free to
    // stretch, as "Cancel" does.
    auto button = [this, row](const QString& text, const QString& name, int width) {
        auto* b = new QPushButton(translated(text), this);
        b->setObjectName(name);
        if (width > 0)
            b->setFixedWidth(width);
        row->addWidget(b);
        return b;
    };
    btnIrrigation = button(u"Irrigation"_s, u"btnCaptureNewirrigation"_s, kindWidth);
    btnRainfall = button(u"Rainfall"_s, u"btnCaptureNewRainfall"_s, kindWidth);
    btnNote = button(u"Note"_s, u"btnCaptureNewNote"_s, kindWidth);
    btnCancel = button(u"Cancel"_s, u"btnCancelNewIrrigation"_s, 0);
    row->setStretchFactor(btnCancel, 1);
}

// The switch has no default, so a compiler can warn when a kind is added. Notes leave it by the
// break and get their button from the last line.
QPushButton* CaptureStrip::kindButton(RecordKind kind) const
{
    switch (kind) {
    case RecordKind::Irrigation:
        return btnIrrigation;
    case RecordKind::Rainfall:
        return btnRainfall;
    case RecordKind::Note:
        break;
    }
    return btnNote;
}

InPlaceCapture::InPlaceCapture(ProgramServices& services, QObject* parent) : QObject(parent), m_services(services) {}

// Gives null when there is no widget to lie on or the land is blank, so the result needs a test.
// The strip is owned by over, not by this object.
CaptureStrip* InPlaceCapture::lblCaptureNewIrrigationClick(QWidget* over, const QRect& cell, const QString& groep,
                                                           const QString& plaas, const QString& land)
{
    if (!over || land.trimmed().isEmpty())
        return nullptr;
    auto* strip = new CaptureStrip(over, cell);
    strip->groep = groep;
    strip->plaas = plaas;
    strip->land = land;
    // A date far from today is most likely left over from another field's history: start at noon today.
    const QDateTime today = now();
    // Whole calendar days count, in both directions: 30 days off is kept, 31 is replaced. The
    // result is stored, so later strips start from it too until a capture changes it.
    if (!dLastCaptureTime.isValid() || std::abs(dLastCaptureTime.daysTo(today)) > 30)
        dLastCaptureTime = QDateTime(today.date(), QTime(12, 0));
    strip->dateEdit->setDateTime(dLastCaptureTime);
    strip->valueEdit->setText(sLastCaptureValue);
    // The old value is a suggestion; with it selected, the first key typed replaces it.
    strip->valueEdit->selectAll();
    for (RecordKind kind : {RecordKind::Irrigation, RecordKind::Rainfall, RecordKind::Note})
        connect(strip->kindButton(kind), &QPushButton::clicked, this, [this, strip, kind] { capture(strip, kind); });
    // The button is a child of the strip, so deleting the strip at once would destroy the sender
    // inside its own signal.
    connect(strip->btnCancel, &QPushButton::clicked, strip, &QObject::deleteLater);
    strip->show();
    strip->raise();
    strip->valueEdit->setFocus();
    // Strips that have closed since left null pointers behind; removing them here keeps the list
    // from growing with each opening.
    m_strips.removeAll(nullptr);
    m_strips.append(strip);
    return strip;
}

// Input is checked before the row's picture changes, so a rejected entry leaves nothing to put
// back.
void InPlaceCapture::capture(CaptureStrip* strip, RecordKind kind)
{
    if (!strip)
        return;
    const QString typed = strip->valueEdit->text();
    if (typed.trimmed().isEmpty()) {
        ShowMessageTranslated(u"Nothing entered"_s, {}, strip->window());
        return;
    }
    const std::optional<QString> value = recordValue(kind, typed);
    if (!value) {
        ShowMessageTranslated(u"Please enter a number"_s, {}, strip->window());
        return;
    }
    const QDateTime when = strip->dateEdit->dateTime();
    const QString dte = captureTimeText(when);
    // Remembered before the outcome is known, so the next strip is filled in after a failed
    // capture as well. It is the text as typed that is kept; the request and the hint use the
    // converted value.
    dLastCaptureTime = when;
    sLastCaptureValue = typed;
    const QString groep = strip->groep, plaas = strip->plaas, land = strip->land;
    Q_EMIT capturePictureChanged(groep, plaas, land, u"iconcapturing"_s, translated(u"Capturing..."_s));

    // The groep and plaas come from the strip, because the row need not be the field shown
    // elsewhere in the program.
    RecordsCredentials who = recordsCredentials(m_services);
    who.groep = groep;
    who.plaas = plaas;
    WriteAction action;
    action.scriptPath = QString::fromLatin1(kCaptureScript);
    action.fields = captureForm(who, land, kind, *value, dte, randomId());
    action.refusedMessage = kind == RecordKind::Note ? u"Problem Capturing"_s : u"Problem capturing"_s;
    action.connectionMessage = u"Problem with capturing. Possibly not captured"_s;
    // The search goes through nested children too, so it also finds the line edit inside the date
    // box.
    for (QWidget* w : strip->findChildren<QWidget*>())
        action.busyWidgets.append(w);
    action.stillWanted = wantedWhileSignedIn(m_services);
    // The strip may be closed before the reply arrives. The row can still be updated, since the
    // field names were copied out of it beforehand.
    action.done = [this, strip = QPointer(strip), groep, plaas, land, kind, shown = *value,
                   dte](WriteOutcome outcome, const HttpResult&) {
        switch (outcome) {
        case WriteOutcome::Sukses:
            m_services.sStatusText().set(u"Done"_s);
            Q_EMIT capturePictureChanged(groep, plaas, land, u"capturegreen"_s, capturedHint(kind, shown, dte));
            if (strip)
                strip->deleteLater();
            break;
        case WriteOutcome::Refused:
            // Nothing was stored: the row may be captured again as before, and the strip keeps what was typed.
            Q_EMIT capturePictureChanged(groep, plaas, land, u"iconcapture"_s,
                                         translated(u"Click to capture irrigation, rainfall or a note"_s));
            break;
        // The service may have stored the capture even though no answer came, so the row gets a
        // warning picture instead of its ordinary one, and the strip stays open.
        case WriteOutcome::NoConnection:
            Q_EMIT capturePictureChanged(groep, plaas, land, u"captureorange"_s,
                                         translated(u"Problem with capturing. Possibly not captured"_s));
            break;
        }
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), strip->window());
}

// The list is emptied at once, while the strips go when control is back in the event loop. The
// field names for a pending outcome were copied, so its signal does not need the strip.
void InPlaceCapture::closeStrips()
{
    for (const QPointer<CaptureStrip>& strip : std::as_const(m_strips))
        if (strip)
            strip->deleteLater();
    m_strips.clear();
}

} // namespace ovira

#include "moc_capture_strip.cpp"
