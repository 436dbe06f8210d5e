/*
 * Lets the user enter the figures behind a probe's flow meter, works the tips factor out again
 * after each answer, and posts the result as five probe settings. The row labels are the store of
 * the figures: imgCalculateFlowClick fills them for one port, setEntryValue changes one, and
 * workFactorOut and the save read them back as text. A change of display unit also leads to
 * workFactorOut. Saving checks the factor and the port, then postStep calls itself from each reply
 * until the list is done or a setting is not taken; m_saving keeps a second save out meanwhile.
 */
#include "fieldsetup/flow_meter_calculator.h"

#include "core/setup/calculators.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Shared by the trees row and the footnote its asterisk points to, so that the two are seen to
// belong together.
const QString kBurlywood = u"color: #DEB887;"_s;

QPushButton* greenButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(translated(caption), parent);
    QFont font = button->font();
    font.setPixelSize(20);
    button->setFont(font);
    button->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; padding: 4px; }"
                          "QPushButton:disabled { background: #8fbf99; }"_s);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The caption is translated here, so caption() gives the translated text, which later serves as
// dialog title and in the failure message. The value is plain text, so markup in it is shown as
// typed instead of being rendered.
CalcEntry::CalcEntry(const QString& caption, bool editable, QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(translated(caption), this)), m_detail(new QLabel(this)),
      m_editable(editable)
{
    setFixedHeight(41);
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    m_caption->setWordWrap(true);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_caption, 1);
    row->addWidget(m_detail);
    if (editable) {
        setCursor(Qt::PointingHandCursor);
        m_detail->setStyleSheet(u"color: #0000FF;"_s);
    }
}

QString CalcEntry::caption() const
{
    return m_caption->text();
}

QString CalcEntry::detail() const
{
    return m_detail->text();
}

void CalcEntry::setDetail(const QString& text)
{
    m_detail->setText(text);
}

void CalcEntry::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts on release, and only with the pointer still inside the row: pressing and then
    // dragging off it cancels.
    if (m_editable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

FlowMeterCalculator::FlowMeterCalculator(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(u"tabCalcFlowMeter"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    auto* heading = new QLabel(translated(u"Calculate Flow Meter Factor"_s), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setFixedHeight(41);
    column->addWidget(heading);
    // Rows appear in the order of these calls. Each editable row is wired to the one shared
    // handler, which is told which row was clicked.
    auto entry = [this, column](const QString& name, const QString& caption, bool editable) {
        auto* e = new CalcEntry(caption, editable, this);
        e->setObjectName(name);
        column->addWidget(e);
        if (editable)
            connect(e, &CalcEntry::clicked, this, [this, e] { lbCalcFlowNaVloeiClick(e); });
        return e;
    };
    lbCalcFlowNaVloei = entry(u"lbCalcFlowNaVloei"_s, u"Drippers / Mikros after flow meter"_s, true);
    lbCalcFlowPerHa = entry(u"lbCalcFlowPerHa"_s, u"Drippers / Mikros per Ha"_s, true);
    lbCalcFlowLiterPerPuls = entry(u"lbCalcFlowLiterPerPuls"_s, u"Liters per pulse of flow meter"_s, true);
    lbCalcFlowTreesHa = entry(u"lbCalcFlowTreesHa"_s, u"Trees per Ha*"_s, false);
    lbCalcFlowTreesHa->captionLabel()->setStyleSheet(kBurlywood);
    lbCalcFlowDisplay = entry(u"lbCalcFlowDisplay"_s, u"Display"_s, false);
    cbCalcFlowDisplay = new QComboBox(lbCalcFlowDisplay);
    cbCalcFlowDisplay->setObjectName(u"cbCalcFlowDisplay"_s);
    cbCalcFlowDisplay->setToolTip(u"Select display unit for flow data"_s);
    cbCalcFlowDisplay->addItems({u"m3/ha"_s, u"l/tree"_s});
    // Adding items to an empty list selects the first one; this puts it back to no choice, so a
    // unit appears only once the port's inputs or the user give one.
    cbCalcFlowDisplay->setCurrentIndex(-1);
    // The list sits in the row's own layout behind the value label, which stays empty for this
    // row.
    lbCalcFlowDisplay->layout()->addWidget(cbCalcFlowDisplay);
    lbCalcFlowFaktor = entry(u"lbCalcFlowFaktor"_s, u"Flow Factor for Pulse"_s, false);
    column->addSpacing(8);
    btnUseFlowCalculation = greenButton(u"SAVE"_s, this);
    btnUseFlowCalculation->setObjectName(u"btnUseFlowCalculation"_s);
    btnCloseMVCalc = greenButton(u"Cancel"_s, this);
    btnCloseMVCalc->setObjectName(u"btnCloseMVCalc"_s);
    column->addWidget(btnUseFlowCalculation);
    column->addSpacing(6);
    column->addWidget(btnCloseMVCalc);
    auto* note = new QLabel(
        translated(u"*Trees per hectare is obtained from your values at the irrigation screen calculators"_s), this);
    note->setWordWrap(true);
    note->setStyleSheet(kBurlywood);
    column->addSpacing(8);
    column->addWidget(note);
    column->addStretch(1);

    // Connected after the list was filled: the selection changes made while building would
    // otherwise call workFactorOut before lbCalcFlowFaktor exists.
    connect(cbCalcFlowDisplay, &QComboBox::currentIndexChanged, this, [this] { workFactorOut(); });
    connect(btnUseFlowCalculation, &QPushButton::clicked, this, &FlowMeterCalculator::btnUseFlowCalculationClick);
    connect(btnCloseMVCalc, &QPushButton::clicked, this, &FlowMeterCalculator::closeRequested);
}

void FlowMeterCalculator::imgCalculateFlowClick(const FlowMeterPort& port, const QString& inputs, const QString& tips)
{
    m_port = port;
    QStringList pieces = inputs.split(u',');
    // A trailing comma leaves an empty last piece, which is dropped: "80,1600,0.5,1600," counts as
    // four pieces without a unit, not as five with an empty one.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.size() < 4)
        return;
    lbCalcFlowNaVloei->setDetail(pieces[0]);
    lbCalcFlowPerHa->setDetail(pieces[1]);
    lbCalcFlowLiterPerPuls->setDetail(pieces[2]);
    lbCalcFlowTreesHa->setDetail(pieces[3]);
    if (pieces.size() > 4) {
        // The match ignores case, so "M3/HA" still finds "m3/ha".
        const int choice = cbCalcFlowDisplay->findText(pieces[4], Qt::MatchFixedString);
        if (choice >= 0) {
            // Without the blocker, selecting the port's unit would run workFactorOut; opening must
            // show the factor the page passed in, not a fresh one.
            const QSignalBlocker quiet(cbCalcFlowDisplay);
            cbCalcFlowDisplay->setCurrentIndex(choice);
        }
    }
    lbCalcFlowFaktor->setDetail(tips);
}

void FlowMeterCalculator::lbCalcFlowNaVloeiClick(CalcEntry* entry)
{
    // The box is opened without blocking and deletes itself on closing. Its signal comes only when
    // an answer is accepted, so Cancel leaves the row alone. The captured entry is a child of this
    // calculator, which is also the connection's context.
    auto* box = new QInputDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(entry->caption());
    box->setLabelText(entry->caption());
    box->setTextValue(entry->detail());
    connect(box, &QInputDialog::textValueSelected, this,
            [this, entry](const QString& answer) { setEntryValue(entry, answer); });
    box->open();
}

void FlowMeterCalculator::setEntryValue(CalcEntry* entry, const QString& answer)
{
    // An answer that is not a number leaves the old value standing. An accepted one is stored as
    // calculatorText writes it, which need not be the text as typed.
    if (const std::optional<double> number = calculatorNumber(answer))
        entry->setDetail(calculatorText(*number));
    lbCalcFlowFaktor->setToolTip({});
    workFactorOut();
}

void FlowMeterCalculator::workFactorOut()
{
    // The inputs go in as the rows' texts, with an empty unit while none is chosen; an empty
    // result means no factor could be worked out.
    const std::optional<QString> factor =
        flowMeterFactor(lbCalcFlowNaVloei->detail(), lbCalcFlowPerHa->detail(), lbCalcFlowLiterPerPuls->detail(),
                        lbCalcFlowTreesHa->detail(), cbCalcFlowDisplay->currentText());
    if (!factor)
        return;
    lbCalcFlowFaktor->setDetail(*factor);
    lbCalcFlowFaktor->setToolTip(*factor);
}

void FlowMeterCalculator::btnUseFlowCalculationClick()
{
    if (m_saving)
        return;
    const QString factor = lbCalcFlowFaktor->detail();
    // The factor may also be the one the port came with, so saving does not depend on a
    // recalculation in this session.
    if (!calculatorNumber(factor)) {
        ShowMessageTranslated(u"No factor to use, please complete all the values above"_s);
        return;
    }
    if (m_port.land.isEmpty() || m_port.probe.isEmpty()) {
        ShowMessageTranslated(u"Open the calculator from a probe's flow meter to save its factor"_s);
        return;
    }
    // Port 1 uses the plain keys and any other port the ones ending in 2, such as "raindisplay2".
    // Only the factor and the unit differ by port; the three inputs have one key for both.
    const QString port2 = m_port.port == 1 ? QString() : u"2"_s;
    const QString unit = cbCalcFlowDisplay->currentIndex() >= 0 ? cbCalcFlowDisplay->currentText() : QString();
    const QList<Step> steps = {
        {u"drippersnavloeimeter"_s, lbCalcFlowNaVloei->detail(), lbCalcFlowNaVloei->caption()},
        {u"drippersperha"_s, lbCalcFlowPerHa->detail(), lbCalcFlowPerHa->caption()},
        {u"literperpulse"_s, lbCalcFlowLiterPerPuls->detail(), lbCalcFlowLiterPerPuls->caption()},
        {u"reenmetertipsmm"_s + port2, factor, lbCalcFlowFaktor->caption()},
        {u"raindisplay"_s + port2, unit, lbCalcFlowDisplay->caption()},
    };
    // Taken now, so that the saved signal reports the values as they were at the click. Trees per
    // hectare is reported here but is not among the posted steps.
    const QStringList inputs = {lbCalcFlowNaVloei->detail(), lbCalcFlowPerHa->detail(),
                                lbCalcFlowLiterPerPuls->detail(), lbCalcFlowTreesHa->detail(), unit};
    // Set before the first post; finishSaving undoes all three on success and on failure alike.
    m_saving = true;
    btnUseFlowCalculation->setEnabled(false);
    m_wait = LoadWaitForm(u"Saving data"_s, window());
    postStep(steps, 0, factor, inputs);
}

void FlowMeterCalculator::postStep(QList<Step> steps, int index, const QString& factor, const QStringList& inputs)
{
    // The index is also the number of settings already taken: with five steps, 0 to 4 each post
    // one and 5 ends the save. The lists are passed and captured by value, because the replies
    // arrive after the click handler has returned.
    if (index == steps.size()) {
        // Ended before the signals go out, so that their receivers find the calculator no longer
        // saving. The saved signal precedes the request to close.
        finishSaving();
        Q_EMIT saved(m_port, factor, inputs);
        Q_EMIT closeRequested();
        return;
    }
    const Step step = steps[index];
    SetterTarget target;
    target.groep = m_port.groep;
    target.plaas = m_port.plaas;
    target.land = m_port.land;
    target.probe = m_port.probe;
    // One after another: the next is sent only once the service took this one.
    m_services.valueSetter().setValue(
        SetterLevel::Probe, target, step.key, step.value, this,
        [this, steps, index, factor, inputs](SetOutcome outcome, const HttpResult&) {
            if (outcome == SetOutcome::Saved) {
                postStep(steps, index + 1, factor, inputs);
                return;
            }
            // The chain stops here and nothing is rolled back. If index 3 fails, the three inputs
            // stay saved, the message names the factor's row, and pressing SAVE again starts from
            // the first step.
            finishSaving();
            ShowPlainMessage(translated(u"Problem saving"_s) + u": "_s + steps[index].caption +
                             (index > 0 ? u"\n"_s + translated(u"The values before it were saved."_s) : QString()));
        },
        false);
}

void FlowMeterCalculator::finishSaving()
{
    m_saving = false;
    btnUseFlowCalculation->setEnabled(true);
    // The guarded pointer is null if the form has already gone, and deleting null does nothing;
    // after this delete it becomes null by itself.
    delete m_wait.data();
}

} // namespace ovira

#include "moc_flow_meter_calculator.cpp"
