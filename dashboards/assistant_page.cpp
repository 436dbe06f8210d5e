/*
 * Lists the farms that have open issues, one row each, and posts the dismissal of a single issue.
 * tabInteligenceClick asks for the index and LoadInteligence rebuilds the list from the answer; a
 * row's button then emits farmRequested with the farm's tag. m_load numbers the requests, so an
 * answer is drawn only if no later click or forgetUser has raised it since. AssistantDismissClick
 * runs apart from this and reports through dismissAnswered whether or not the service agreed.
 */
#include "dashboards/assistant_page.h"

#include "core/dashboards/assistant_reply.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/store/memory_db.h"
#include "ui/failure_message.h"
#include "ui/hint_events.h"
#include "ui/net/post_once.h"
#include "ui/painted_items_accessible.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kAssistantScript = u"/actcode/apps/assistDisplay.php"_s;
constexpr int kAssistantRowHeight = 30;

// Places a label at a fixed spot in the row, which owns it as its parent. The columns line up
// because the header and farm rows pass the same x and width.
QLabel* cellLabel(QWidget* row, const QString& text, int x, int width, Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = new QLabel(text, row);
    // Group and client names come from the reply; as plain text, a name with tags in it shows as
    // written.
    label->setTextFormat(Qt::PlainText);
    // The size must be set before the text is measured below, or the cut would be worked out for
    // the wrong font.
    QFont font = label->font();
    font.setPointSize(15);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(x, 0, width, kAssistantRowHeight);
    // A long client database is cut short rather than run into the next column.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width - 6);
    // Only a shortened text gets the tooltip with its full wording. A 250 pixel column leaves 244
    // for the text.
    if (shown != text) {
        label->setText(shown);
        label->setToolTip(plainHint(text));
    }
    return label;
}

} // namespace

AssistantPage::AssistantPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"AssistantPage"_s);
    auto* layout = new QVBoxLayout(this);
    title = new QLabel(translated(u"Below items needs your urgent attention:"_s), this);
    title->setObjectName(u"lblAssistantTitle"_s);
    QFont font = title->font();
    font.setPointSize(20);
    title->setFont(font);
    // The title never widens the window.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(title);
    lbInteligence = new WidgetRowsList(this);
    lbInteligence->setObjectName(u"lbInteligence"_s);
    setTranslatableAccessibleName(lbInteligence, u"Assistant"_s);
    lbInteligence->setAlternatingRowColors(true);
    lbInteligence->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(lbInteligence, 1);
}

// Adds a line without clearing, so callers empty the list first when the line should stand alone.
void AssistantPage::showLine(const QString& english)
{
    lbInteligence->addItem(translated(english));
}

void AssistantPage::setCaption(const QString& caption)
{
    // Stored before the signal, so m_caption already holds the new text when slots run.
    m_caption = caption;
    Q_EMIT captionChanged(caption);
}

void AssistantPage::tabInteligenceClick()
{
    lbInteligence->clear();
    showLine(u"Updating Ovira Assistant!"_s);
    const SignInState& state = m_services.signIn();
    const quint64 load = ++m_load;
    // A failed transport is passed on as an empty reply, so LoadInteligence handles every outcome
    // and the "Updating" line does not stay behind.
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kAssistantScript,
             assistantForm(state.sCurrentUser, state.sCurrentPassword, state.sCurrentGroep, state.sCurrentPlaas,
                           randomId(), QString(), QString(), u"index"_s),
             [this, load](const HttpResult& result) {
                 // A click while one load ran: only the newest draws.
                 if (load == m_load)
                     LoadInteligence(result.transportOk ? result.body : QByteArray());
             });
}

void AssistantPage::forgetUser()
{
    // Makes an answer still on its way out of date, so the previous user's farms cannot appear
    // after the list was emptied.
    ++m_load;
    lbInteligence->clear();
    setCaption(translated(u"Assistant"_s));
}

void AssistantPage::LoadInteligence(const QByteArray& reply)
{
    // Painting is held back while the rows are rebuilt. Every branch must reach the matching call
    // at the end, so an early return here would leave the list frozen.
    lbInteligence->setUpdatesEnabled(false);
    lbInteligence->clear();
    const AssistantIndex index = readAssistantIndex(reply);
    // The caption is left as it was, since a failed load says nothing about the number of farms;
    // an empty index does reset it.
    if (index.unavailable) {
        showLine(u"Ovira had some issues loading the assistant, but will try again next time!"_s);
    } else if (index.farms.empty()) {
        setCaption(translated(u"Assistant"_s));
        showLine(u"Currently no suggestions, but Ovira will keep checking for suggestions!"_s);
    } else {
        const auto addRow = [this](QWidget* row) {
            // Constructing the item with the list appends it. setItemWidget then gives the row to
            // the list, so clear() frees the rows of the previous load.
            auto* item = new QListWidgetItem(lbInteligence);
            item->setFlags(Qt::ItemIsEnabled);
            // The columns end at 580 and the button at 580 + 75 = 655, so 660 leaves 5 pixels on
            // the right, as on the left.
            item->setSizeHint(QSize(660, kAssistantRowHeight));
            lbInteligence->setItemWidget(item, row);
            return item;
        };
        auto* header = new QWidget;
        header->setObjectName(u"rowAssistantHeader"_s);
        cellLabel(header, translated(u"Group"_s), 5, 250);
        cellLabel(header, translated(u"Client"_s), 255, 250);
        cellLabel(header, translated(u"Issues"_s), 505, 75, Qt::AlignHCenter);
        addRow(header)->setText(QString());
        for (const AssistantFarm& farm : index.farms) {
            auto* row = new QWidget;
            row->setObjectName(u"rowAssistantFarm"_s);
            cellLabel(row, farm.groep, 5, 250);
            cellLabel(row, farm.plaas, 255, 250);
            cellLabel(row, farm.count, 505, 75, Qt::AlignHCenter);
            auto* view = new QPushButton(translated(u"View issues"_s), row);
            view->setObjectName(u"btnAssistView"_s);
            // 2 pixels above and 2 below the 26 of the button fill the 30 pixel row.
            view->setGeometry(580, 2, 75, 26);
            QFont small = view->font();
            small.setPointSize(8);
            view->setFont(small);
            view->setCursor(Qt::PointingHandCursor);
            // The click handler captures this text by value because farm refers into index, which
            // is gone once this method returns.
            const QString tag = farm.groep + u" - "_s + farm.plaas;
            view->setProperty("tagText", tag);
            connect(view, &QPushButton::clicked, this, [this, tag] { Q_EMIT farmRequested(tag); });
            addRow(row);
        }
        // Counts farms, not issues: three farms with ten issues between them show as "Assistant
        // (3)".
        setCaption(translated(u"Assistant"_s) + u" ("_s + QString::number(index.farms.size()) + u")"_s);
    }
    lbInteligence->setUpdatesEnabled(true);
}

void AssistantPage::AssistantDismissClick(const QString& groep, const QString& plaas, const QString& land, qint64 id)
{
    const SignInState& state = m_services.signIn();
    // Group and farm come from the issue being dismissed, not from the sign-in state as in the
    // index request, because the issue may belong to another farm.
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kAssistantScript,
             assistantForm(state.sCurrentUser, state.sCurrentPassword, groep, plaas, randomId(), land,
                           QString::number(id), u"dismiss"_s),
             [this, groep, plaas, land, id](const HttpResult& result) {
                 // An answer that arrives is not enough; its body must also confirm the dismissal.
                 // The local row is deleted only then, so a refused issue stays in tblAssistant.
                 const bool dismissed = result.transportOk && isDismissed(result.body);
                 if (dismissed)
                     m_services.memory().exec(u"delete from tblAssistant where id = ?"_s, {id});
                 // The row shows its issue again, and the user hears why.
                 if (!dismissed)
                     ShowFailureMessage(result.transportOk ? u"The issue was not dismissed, please try again"_s
                                                           : requestFailureText(result, u"Problem with connection"_s));
                 // Sent on success and failure alike, with the values the caller passed in, so a
                 // receiver can match the answer to its issue.
                 Q_EMIT dismissAnswered(groep, plaas, land, id, dismissed);
             });
}

} // namespace ovira

#include "moc_assistant_page.cpp"
