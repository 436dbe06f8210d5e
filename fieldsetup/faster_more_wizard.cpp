/*
 * Builds a scrollable form of two radio questions and two drop-down lists, and turns the answers
 * into three recommended numbers on a coloured panel at the bottom. The constructor lays
 * everything out, sets the default choices and only then connects the change signals, so the panel
 * shows "---" until a calculation runs. From then on a change to a choice or a list runs
 * WizardFasterMoreCalc. It keeps no state of its own: it reads the widgets again each time,
 * including whether the refill list is enabled, and writes the result labels and the warning.
 */
#include "fieldsetup/faster_more_wizard.h"

#include "core/setup/calculators.h"
#include "ui/shared_helpers.h"
#include "ui/wrapping_button.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Takes the untranslated text and translates it here, so callers pass the source string as it is.
QLabel* question(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(translated(text), parent);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The drawer is narrow: a long choice breaks between words where the drawer's room ends.
QRadioButton* choice(const QString& name, const QString& text, QWidget* parent)
{
    auto* radio = new WrappingRadioButton(translated(text), parent);
    radio->setObjectName(name);
    return radio;
}

} // namespace

FasterMoreWizard::FasterMoreWizard(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(u"tabCalcMeerGouer"_s);
    // The content follows the width of the view and there is no sideways scroll bar, so whatever
    // is added below has to wrap or shrink to fit.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* box = new QWidget(this);
    box->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    auto* title = new QLabel(translated(u"Faster / More Wizard"_s), box);
    QFont big = title->font();
    big.setPixelSize(18);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);

    column->addWidget(question(u"When do you want to irrigate bottomsoil?"_s, box));
    wizardwhentopsoil = choice(u"wizardwhentopsoil"_s, u"Only when topsoil is below refill"_s, box);
    wizardwhenNever = choice(u"wizardwhenNever"_s, u"Never irrigate for bottomsoil"_s, box);
    wizardwhenTopandbottomsoil =
        choice(u"wizardwhenTopandbottomsoil"_s, u"When bottomsoil is below refill"_s, box);
    // Radio buttons with the same parent exclude each other by default. Both questions sit on one
    // parent, so each needs its own group; without them, choosing an amount would clear the
    // bottomsoil choice.
    auto* bottom = new QButtonGroup(box);
    bottom->setObjectName(u"WizardBottomsoil"_s);
    for (QRadioButton* radio : {wizardwhentopsoil, wizardwhenNever, wizardwhenTopandbottomsoil}) {
        bottom->addButton(radio);
        column->addWidget(radio);
    }
    wizardwhentopsoil->setChecked(true);

    column->addWidget(question(u"How much do you want to irrigate at a time?"_s, box));
    wizardHowMuchFull = choice(u"wizardHowMuchFull"_s,
                               u"The full deficit of what we irrigate for (not always the same value)"_s, box);
    wizardHowMuchMultiple = choice(u"wizardHowMuchMultiple"_s, u"Multiples of the topsoil refill line"_s, box);
    auto* amount = new QButtonGroup(box);
    amount->setObjectName(u"WizardRefillMupltiples"_s);
    for (QRadioButton* radio : {wizardHowMuchFull, wizardHowMuchMultiple}) {
        amount->addButton(radio);
        column->addWidget(radio);
    }
    wizardHowMuchMultiple->setChecked(true);

    // A question answered from a list: its first choice, then one per whole number up to last.
    auto numberedChoices = [box, column](const QString& name, const QString& ask, const QString& note,
                                         const QString& first, const QString& each, int last) {
        column->addWidget(question(ask, box));
        if (!note.isEmpty())
            column->addWidget(new QLabel(translated(note), box));
        auto* combo = new QComboBox(box);
        combo->setObjectName(name);
        // Long choices must not widen the narrow drawer; the open list shows them whole.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
        // The first choice sits at index 0 and stands for no limit or no split, which the
        // calculation reports as 0.
        combo->addItem(translated(first));
        // Choice n lands at index n, and WizardFasterMoreCalc relies on this by showing the index
        // as the answer. In the refill list "Not more than 3x" is index 3 and gives 3. Another
        // item placed before these, or a step other than 1, would break that. A translation of the
        // text has to keep its %1.
        for (int n = 1; n <= last; ++n)
            combo->addItem(translated(each).arg(n));
        column->addWidget(combo);
        return combo;
    };
    WizardHowManyTimes = numberedChoices(u"WizardHowManyTimes"_s,
                                         u"How many times is the most you want to refill in 1 day?"_s, {},
                                         u"No limit (default)"_s, u"Not more than %1x the topsoil refill line"_s, 6);
    WizardMaxMMperday = numberedChoices(u"WizardMaxMMperday"_s,
                                        u"Split irrigations: (for example split a 20mm irrigation into 2x 10mm)"_s,
                                        u"Optional:"_s, u"Do not split irrigations"_s,
                                        u"Split into irrigations of %1mm each"_s, 20);

    auto* answers = new QFrame(box);
    answers->setObjectName(u"WizardAnswers"_s);
    // The selector names this one frame because a QLabel is a QFrame too: a plain QFrame rule
    // would also give the labels inside the background and rounded corners.
    answers->setStyleSheet(u"QFrame#WizardAnswers { background: #87CEEB; border-radius: 4px; }"_s);
    auto* grid = new QGridLayout(answers);
    auto* heading = new QLabel(translated(u"Recommended Settings:"_s), answers);
    heading->setFont(big);
    grid->addWidget(heading, 0, 0, 1, 2);
    auto answerRow = [answers, grid](int row, const QString& caption) {
        auto* label = new QLabel(translated(caption), answers);
        QFont font = label->font();
        font.setPixelSize(18);
        label->setFont(font);
        auto* answer = new QLabel(u"---"_s, answers);
        // The caption already holds its own copy of the font, so changing this one affects just
        // the answer.
        font.setPixelSize(20);
        font.setBold(true);
        answer->setFont(font);
        answer->setStyleSheet(u"color: #006400;"_s);
        answer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(answer, row, 1);
        return answer;
    };
    WizardAnswerFasterMore = answerRow(1, u"Faster / More:"_s);
    WizardanswerTimes = answerRow(2, u"Irrigation Times:"_s);
    WizardAnswerMaxMM = answerRow(3, u"MaxMM:"_s);
    column->addWidget(answers);

    // The warning text is kept as written: translations are keyed by it.
    WizardWarning = new QLabel(translated(u"Be careful when lmiting irrigation times, if the deficit and usage is too "
                                          u"high, this might mean that a field will not catch up and run more and "
                                          u"more dry"_s),
                               box);
    WizardWarning->setObjectName(u"WizardWarning"_s);
    WizardWarning->setWordWrap(true);
    QFont warningFont = WizardWarning->font();
    warningFont.setPixelSize(15);
    WizardWarning->setFont(warningFont);
    WizardWarning->setStyleSheet(u"color: red;"_s);
    // Hidden to match the default "No limit" choice; the calculation shows it once a limit
    // applies.
    WizardWarning->hide();
    column->addWidget(WizardWarning);
    column->addStretch(1);
    setWidget(box);

    // Switching a choice fires toggled twice, for the button that goes off and the one that comes
    // on. The second run just writes the same answers again.
    for (QRadioButton* radio : {wizardwhentopsoil, wizardwhenNever, wizardwhenTopandbottomsoil})
        connect(radio, &QRadioButton::toggled, this, [this] { WizardFasterMoreCalc(); });
    for (QRadioButton* radio : {wizardHowMuchFull, wizardHowMuchMultiple})
        connect(radio, &QRadioButton::toggled, this, [this] {
            // Refilling the full deficit leaves no number of refills to limit.
            WizardHowManyTimes->setEnabled(!wizardHowMuchFull->isChecked());
            WizardFasterMoreCalc();
        });
    connect(WizardHowManyTimes, &QComboBox::currentIndexChanged, this, [this] { WizardFasterMoreCalc(); });
    connect(WizardMaxMMperday, &QComboBox::currentIndexChanged, this, [this] { WizardFasterMoreCalc(); });
}

void FasterMoreWizard::WizardFasterMoreCalc()
{
    // Never is what remains when neither of the other two is checked, so its button is not read
    // here.
    const BottomSoilChoice bottom = wizardwhenTopandbottomsoil->isChecked() ? BottomSoilChoice::WhenBottomsoilBelowRefill
                                    : wizardwhentopsoil->isChecked()        ? BottomSoilChoice::WhenTopsoilBelowRefill
                                                                            : BottomSoilChoice::Never;
    const bool full = wizardHowMuchFull->isChecked();
    // The disabled list keeps its selection, so its index alone is not enough. With "Not more than
    // 4x" selected, choosing the full deficit gives 0 and hides the warning; going back to
    // multiples brings back the 4 and the warning.
    const bool limited = WizardHowManyTimes->isEnabled();
    WizardanswerTimes->setText(QString::number(limited ? std::max(0, WizardHowManyTimes->currentIndex()) : 0));
    WizardWarning->setVisible(limited && WizardHowManyTimes->currentIndex() > 0);
    WizardAnswerFasterMore->setText(QString::number(fasterMoreLevel(bottom, full)));
    // A combo box without a selection has index -1, which is shown as 0. "Split into irrigations
    // of 10mm each" is index 10 and gives 10.
    WizardAnswerMaxMM->setText(QString::number(std::max(0, WizardMaxMMperday->currentIndex())));
}

} // namespace ovira

#include "moc_faster_more_wizard.cpp"
