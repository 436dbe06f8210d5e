/*
 * Builds the log-in form with its language and units lists, and gives the rest of the program
 * small methods to fill it and preselect entries. Clicks and keyboard choices in the two lists
 * both leave as languageClicked or unitsClicked, so a listener handles one signal for either way.
 * The log-in and log-out buttons are created without a handler, and no method here checks or
 * stores what was typed.
 */
#include "signin/login_page.h"

#include "ui/item_actions.h"
#include "ui/translation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

LoginPage::LoginPage(QWidget* parent) : TabPage(u"Settings"_s, parent)
{
    auto* outer = new QVBoxLayout(this);
    tcLoginScreen = new QStackedWidget(this);
    outer->addWidget(tcLoginScreen);

    tabLoginMain = new QWidget(tcLoginScreen);
    tabLoginSettings = new QWidget(tcLoginScreen);
    // A stacked widget shows the first page added to it, so the log-in page is the one seen until
    // something switches.
    tcLoginScreen->addWidget(tabLoginMain);
    tcLoginScreen->addWidget(tabLoginSettings);

    auto* column = new QVBoxLayout(tabLoginMain);
    // One share of the free height goes above the box and two below it, so with 300 spare pixels
    // the box starts 100 from the top.
    column->addStretch(1);
    auto* box = new QWidget(tabLoginMain);
    box->setMaximumWidth(420);
    auto* form = new QFormLayout(box);
    edtUsername = new QLineEdit(box);
    edtUsername->setObjectName(u"edtUsername"_s);
    edtPassword = new QLineEdit(box);
    edtPassword->setObjectName(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    const auto caption = [box](const QString& english) {
        auto* label = new QLabel(box);
        label->setTextFormat(Qt::PlainText);
        setTranslatableText(label, english);
        return label;
    };
    form->addRow(caption(u"Username"_s), edtUsername);
    form->addRow(caption(u"Password"_s), edtPassword);
    setTranslatableText(edtUsername, u"Enter username here"_s);
    setTranslatableText(edtPassword, u"Enter password here"_s);
    // A placeholder vanishes once typed over; screen readers need a name that stays.
    setTranslatableAccessibleName(edtUsername, u"Username"_s);
    setTranslatableAccessibleName(edtPassword, u"Password"_s);
    btnSave = new QPushButton(box);
    btnSave->setObjectName(u"btnSave"_s);
    setTranslatableText(btnSave, u"Log in"_s);
    form->addRow(QString(), btnSave);
    lblStatus = new QLabel(box);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    form->addRow(QString(), lblStatus);

    lbLanguage = new QListWidget(box);
    lbLanguage->setObjectName(u"lbLanguage"_s);
    // English has to stay first: selectLanguage falls back to row 0 when it finds no match.
    for (const QString& language : {u"English"_s, u"Spanish"_s})
        setTranslatableItem(new QListWidgetItem(lbLanguage), language);
    lbLanguage->setFixedHeight(2 * 30 + 4);
    setTranslatableAccessibleName(lbLanguage, u"Language"_s);
    form->addRow(caption(u"Language"_s), lbLanguage);

    lbMetric = new QListWidget(box);
    lbMetric->setObjectName(u"lbMetric"_s);
    auto* metric = new QListWidgetItem(lbMetric);
    setTranslatableItem(metric, u"Metric (mm / ºC)"_s);
    // The entry's value is kept apart from its text, so translating the text does not change what
    // selectUnits compares.
    metric->setData(Qt::UserRole, 0);
    auto* imperial = new QListWidgetItem(lbMetric);
    setTranslatableItem(imperial, u"Imperial (inch / ºF)"_s);
    imperial->setData(Qt::UserRole, 1);
    lbMetric->setFixedHeight(2 * 30 + 4);
    setTranslatableAccessibleName(lbMetric, u"Units"_s);
    // The list starts hidden, yet it is filled and connected like the language list, so showing it
    // needs no further set-up.
    lbMetric->hide();
    form->addRow(QString(), lbMetric);
    // Signal to signal: the clicked item is passed on unchanged. itemClicked comes from the user's
    // click and not from setCurrentItem, so preselecting an entry does not report a choice.
    connect(lbLanguage, &QListWidget::itemClicked, this, &LoginPage::languageClicked);
    connect(lbMetric, &QListWidget::itemClicked, this, &LoginPage::unitsClicked);
    // Return, Space and a screen reader's press choose the current entry as its click does.
    const auto chooseBy = [](QListWidget* list, void (LoginPage::*clicked)(QListWidgetItem*), LoginPage* page) {
        // The action emits the page's signal through the member pointer, so one helper serves both
        // lists. The item is looked up by row for each request, and a row without an item offers
        // no action.
        installItemActions(list, [list, clicked, page](const QModelIndex& index) {
            QListWidgetItem* item = list->item(index.row());
            if (!item)
                return QList<ItemAction>();
            return QList<ItemAction>{{translated(u"Choose"_s), [item, clicked, page] { Q_EMIT(page->*clicked)(item); }}};
        });
    };
    chooseBy(lbLanguage, &LoginPage::languageClicked, this);
    chooseBy(lbMetric, &LoginPage::unitsClicked, this);

    lblVersion = new QLabel(box);
    lblVersion->setTextFormat(Qt::PlainText);
    form->addRow(QString(), lblVersion);

    btnLogOut = new QPushButton(box);
    btnLogOut->setObjectName(u"btnLogOut"_s);
    setTranslatableText(btnLogOut, u"Log out of Ovira"_s);
    form->addRow(QString(), btnLogOut);

    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch(2);
}

// With "Spanish" the loop stops at row 1 and selects it; an empty or unknown text leaves the first
// entry chosen. The comparison is exact, so "spanish" also ends at row 0.
void LoginPage::selectLanguage(const QString& text)
{
    // The stored text is the item's English one, whatever language the items show now.
    QListWidgetItem* chosen = lbLanguage->item(0);
    for (int row = 0; row < lbLanguage->count(); ++row) {
        if (englishText(lbLanguage->item(row)) == text) {
            chosen = lbLanguage->item(row);
            break;
        }
    }
    lbLanguage->setCurrentItem(chosen);
}

void LoginPage::showLogInTab()
{
    tcLoginScreen->setCurrentWidget(tabLoginMain);
}

void LoginPage::showVersion(const QString& version)
{
    setTranslatableText(lblVersion, u"Ovira version: "_s, version);
}

// The stored integer is compared as text: for "1" the metric row, "0", is deselected and the
// imperial row becomes current and selected. A value that matches neither row leaves both
// unselected.
void LoginPage::selectUnits(const QString& imperial)
{
    for (int row = 0; row < lbMetric->count(); ++row) {
        QListWidgetItem* item = lbMetric->item(row);
        const bool chosen = item->data(Qt::UserRole).toString() == imperial;
        if (chosen)
            lbMetric->setCurrentItem(item);
        item->setSelected(chosen);
    }
}

void LoginPage::focusUserName()
{
    edtUsername->setFocus();
}

// Replaces whatever the fields hold and leaves the focus alone; focusUserName is a separate call.
void LoginPage::fillLogIn(const QString& user, const QString& password)
{
    edtUsername->setText(user);
    edtPassword->setText(password);
}

} // namespace ovira

#include "moc_login_page.cpp"
