/*
 * Builds the log-in form in code: a stack of two pages, the first with a centred box of input
 * rows, the second left empty here. The language list is identified by its item texts, which
 * selectLanguage searches, while the unit items carry a number beside their caption.
 */
#include "app/signin/login_page.h"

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
    tcLoginScreen->addWidget(tabLoginMain);
    tcLoginScreen->addWidget(tabLoginSettings);

    auto* column = new QVBoxLayout(tabLoginMain);
    // With 1 part of stretch above the box and 2 below, 300 spare pixels split into 100 and 200,
    // so the box sits above the middle.
    column->addStretch(1);
    auto* box = new QWidget(tabLoginMain);
    box->setMaximumWidth(420);
    auto* form = new QFormLayout(box);
    edtUsername = new QLineEdit(box);
    edtUsername->setObjectName(u"edtUsername"_s);
    edtPassword = new QLineEdit(box);
    edtPassword->setObjectName(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(u"Username"_s, edtUsername);
    form->addRow(u"Password"_s, edtPassword);
    btnLogin = new QPushButton(u"Log in"_s, box);
    form->addRow(QString(), btnLogin);

    lbLanguage = new QListWidget(box);
    lbLanguage->addItems({u"English"_s, u"Spanish"_s});
    // Room for two rows of 30 pixels plus 4, 64 in all; a further language would need a larger
    // factor to show without scrolling.
    lbLanguage->setFixedHeight(2 * 30 + 4);
    form->addRow(u"Language"_s, lbLanguage);

    lbMetric = new QListWidget(box);
    auto* metric = new QListWidgetItem(u"Metric (mm / ºC)"_s, lbMetric);
    // The choice is kept as 0 or 1 apart from the caption, so the wording can change without
    // affecting what is stored.
    metric->setData(Qt::UserRole, 0);
    auto* imperial = new QListWidgetItem(u"Imperial (inch / ºF)"_s, lbMetric);
    imperial->setData(Qt::UserRole, 1);
    lbMetric->setFixedHeight(2 * 30 + 4);
    lbMetric->hide();
    form->addRow(QString(), lbMetric);

    lblVersion = new QLabel(box);
    lblVersion->setTextFormat(Qt::PlainText);
    form->addRow(QString(), lblVersion);

    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch(2);
}

void LoginPage::selectLanguage(const QString& text)
{
    const auto found = lbLanguage->findItems(text, Qt::MatchExactly);
    // A text that matches no item, such as an empty setting, selects the first one, English.
    lbLanguage->setCurrentItem(found.isEmpty() ? lbLanguage->item(0) : found.first());
}

} // namespace ovira
