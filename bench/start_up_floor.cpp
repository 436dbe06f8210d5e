// The floor of a cold start to a painted log-in window: the smallest program that does what the log-in window
// needs, linked to Qt Widgets and libcurl alone, so it maps none of the program's other libraries. It asks the
// service for its version with libcurl (as the program's version gate does before the window shows), then shows
// the log-in window's content (the same fields, buttons, labels and lists in the same font, the window at the
// program's size, maximized) and, once the user name box has been painted, prints its figures with the program's
// own hook (app/start_up_probe.h) and ends. start_up_gui_bench runs it beside the program and times both from the
// start of the process.
//   start_up_floor <service root>

#include "app/start_up_probe.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <curl/curl.h>

#include <cstdio>
#include <string>

namespace {

using namespace Qt::StringLiterals;

size_t keep(char* data, size_t size, size_t count, void* into)
{
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

// One GET of the service's version; true on an HTTP success with a body.
bool askVersion(const std::string& root)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    std::string body;
    const std::string url = root + (root.ends_with('/') ? "" : "/") + "viewerversion.php";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    long status = 0;
    const bool ok = curl_easy_perform(curl) == CURLE_OK &&
                    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl_easy_cleanup(curl);
    return ok && !body.empty();
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QListWidget* twoItemList(const QString& first, const QString& second, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->addItem(first);
    list->addItem(second);
    list->setFixedHeight(2 * 30 + 4);
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    ovira::startUpProbeBegin();
    if (argc != 2) {
        std::fprintf(stderr, "usage: start_up_floor <service root>\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    // The program's font: the first of its faces the system has.
    QFont font;
    font.setFamilies({u"Trebuchet MS"_s, u"Arial"_s, u"Liberation Sans"_s, u"Arimo"_s});
    font.setPointSize(12);
    QApplication::setFont(font);
    if (!askVersion(argv[1]))
        return 1;

    QMainWindow window;
    window.setWindowTitle(u"Hydrovale Ovira"_s);
    window.resize(1180, 732);
    auto* page = new QWidget(&window);
    auto* outer = new QVBoxLayout(page);
    auto* stack = new QStackedWidget(page);
    outer->addWidget(stack);
    auto* loginMain = new QWidget(stack);
    stack->addWidget(loginMain);
    auto* column = new QVBoxLayout(loginMain);
    column->addStretch(1);
    auto* box = new QWidget(loginMain);
    box->setMaximumWidth(420);
    auto* form = new QFormLayout(box);
    auto* user = new QLineEdit(box);
    user->setPlaceholderText(u"Enter username here"_s);
    auto* password = new QLineEdit(box);
    password->setPlaceholderText(u"Enter password here"_s);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(plainLabel(u"Username"_s, box), user);
    form->addRow(plainLabel(u"Password"_s, box), password);
    form->addRow(QString(), new QPushButton(u"Log in"_s, box));
    auto* status = plainLabel(QString(), box);
    status->setWordWrap(true);
    form->addRow(QString(), status);
    form->addRow(plainLabel(u"Language"_s, box), twoItemList(u"English"_s, u"Spanish"_s, box));
    QListWidget* units = twoItemList(u"Metric (mm / ºC)"_s, u"Imperial (inch / ºF)"_s, box);
    units->hide();
    form->addRow(QString(), units);
    form->addRow(QString(), plainLabel(u"Ovira version: 3 February 2025"_s, box));
    form->addRow(QString(), new QPushButton(u"Log out of Ovira"_s, box));
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch(2);
    window.setCentralWidget(page);
    user->setFocus();
    ovira::exitAfterFirstPaint(user);
    window.showMaximized();
    const int result = app.exec();
    curl_global_cleanup();
    return result;
}
