#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/recipients_page.h"
#include "fieldsetup/users_page.h"
#include "standin/setup_client_records_scripts.h"
#include "ui/shared_helpers.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kNewUser = u"/actcode/apps/newuser.php"_s;

// Catches the files the program would hand to the desktop.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QStringList paths;
    Q_INVOKABLE void open(const QUrl& url) { paths << url.toLocalFile(); }
};

TEST(UsersReplyTest, RowsFollowTheLinesAndSkipWhatIsTooShort)
{
    const QByteArray reply = "logins3,anna,1,x,1,0,3,0,2,5\n"
                             "logins3,short,1,x,1,1\n"   // five fields after the kind: skipped
                             "LOGINS3,Agri,0,x,0,0,2,1,1\n" // the export login, in capitals
                             "logins3,idle,1,x,0,1,4,0,0,0,0\n"
                             "logins3,odd,1,x,0,0,many\n"
                             "configmydb,1\n"             // two fields: grants nothing
                             "text,Client Acme\n";
    const UsersReply parsed = parseUsersReply(reply);
    ASSERT_EQ(parsed.logins.size(), 4);
    EXPECT_FALSE(parsed.mayAdd);
    EXPECT_EQ(parsed.details, QStringList{u"Client Acme"_s});

    const SetupPageContent page = usersPageContent(parsed, u"grp - farm"_s, QDate(2026, 12, 14));
    EXPECT_EQ(page.rows[0].text, u"Users with access to: GRP - FARM"_s);
    const SetupRow& anna = page.rows[1];
    EXPECT_EQ(anna.values[u"history"_s], u"0,2,5"_s);
    EXPECT_EQ(anna.captions[u"history"_s], u"Sat, 12 Dec\tMon, 14 Dec"_s);
    EXPECT_EQ(anna.captions[u"alert"_s], u"alertoff"_s);
    EXPECT_EQ(anna.captions[u"battery"_s], u"batteryearly"_s);
    EXPECT_TRUE(anna.disabled.isEmpty());

    const SetupRow& agri = page.rows[2];
    EXPECT_TRUE(agri.hidden.contains(u"history"_s));
    EXPECT_EQ(agri.values[u"note"_s], u"Agri data is exported to MyFarmWeb. "_s);
    EXPECT_TRUE(agri.disabled.contains(u"delete"_s) && agri.disabled.contains(u"reset"_s));

    const SetupRow& idle = page.rows[3];
    EXPECT_TRUE(idle.hidden.contains(u"history"_s));
    EXPECT_EQ(idle.values[u"note"_s], u"Did not view recommendations recently."_s);

    // A day count that is no number: an empty chart without dates, not the "did not view" note.
    const SetupRow& odd = page.rows[4];
    EXPECT_FALSE(odd.hidden.contains(u"history"_s));
    EXPECT_TRUE(odd.captions.value(u"history"_s).isEmpty());

    // Without a full settings line nobody is named and no add rows are offered.
    EXPECT_EQ(page.rows[5].text, u"Only  can edit the users for GRP - FARM"_s);
}

class ClientRecordsPagesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        store = standin::registerSetupClientRecordsScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        installUsersPage(*page, *services);
        installRecipientsPage(*page, *services);
        page->resize(1400, 600);
        page->show();
        openPage(SetupPageId::Users, kNewUser, u"demo"_s);
    }
    void TearDown() override
    {
        closeMessages();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        finishRequests(pool);
        page.reset();
    }

    void openPage(SetupPageId id, const QString& script, const QString& firstRow)
    {
        const int before = int(service.journalFor(script).size());
        page->lbFieldSetupMenuClick(id);
        ASSERT_TRUE(service.waitForRequests(script, before + 1, 10000));
        ASSERT_TRUE(processEventsUntil([this, firstRow] { return rowOf(firstRow) >= 0; }));
    }

    int rowOf(const QString& login) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).kind == SetupRowKind::Cells && page->model->value(r, u"name"_s) == login)
                return r;
        return -1;
    }
    void click(int row, const QString& key)
    {
        Q_EMIT page->lbFieldSetup->gridDelegate()->buttonClicked(
            page->model->index(row, page->model->columnOf(key)));
    }
    QString picture(const QString& login, const QString& key) const
    {
        return page->model->index(rowOf(login), page->model->columnOf(key)).data(SetupGridModel::PictureRole).toString();
    }
    static QDialog* openDialog()
    {
        QDialog* found = nullptr;
        processEventsUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(w) &&
                                                         !qobject_cast<QFileDialog*>(w))
                    found = d;
            return found != nullptr;
        });
        return found;
    }
    // Fills a form dialog's line edits in order and presses OK.
    static void fillForm(const QStringList& texts)
    {
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            edits[i]->setText(texts[i]);
        dialog->accept();
    }
    QList<standin::JournalEntry> posts(const QString& marker, const QString& script = kNewUser) const
    {
        QList<standin::JournalEntry> out;
        for (const standin::JournalEntry& e : service.journalFor(script))
            if (e.hasField(marker))
                out << e;
        return out;
    }
    standin::ClientRecordsStore::Login stored(const QString& login)
    {
        for (const auto& l : store->logins(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas))
            if (l.name == login)
                return l;
        return {};
    }

    std::shared_ptr<standin::ClientRecordsStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

TEST_F(ClientRecordsPagesTest, ThePageShowsTheStoredLoginsAndTheAddRows)
{
    EXPECT_GE(rowOf(u"viewer"_s), 0);
    EXPECT_GE(rowOf(u"AGRI"_s), 0);
    EXPECT_EQ(rowOf(u"short"_s), -1);
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryearly"_s);
    EXPECT_EQ(picture(u"viewer"_s, u"alert"_s), u"alert"_s);
    EXPECT_GE(rowOf(translated(u"Add a user to this database"_s)), 0);
    EXPECT_GE(rowOf(translated(u"Create new user in Ovira"_s)), 0);
}

TEST_F(ClientRecordsPagesTest, ASwitchIsSavedAndOneThatFailsFlipsBack)
{
    click(rowOf(u"demo"_s), u"alert"_s);
    EXPECT_EQ(picture(u"demo"_s, u"alert"_s), u"alert"_s); // shown at once
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_EQ(posts(u"setnotifications"_s).size(), 1);
    const standin::JournalEntry sent = posts(u"setnotifications"_s).first();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"batteryicon"_s, u"batteryuser"_s, u"setnotifications"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"batteryicon"_s), u"1"_s);
    EXPECT_TRUE(stored(u"demo"_s).alerts);
    EXPECT_TRUE(shownMessages().isEmpty());

    // Refused by the service, or lost on the way: the picture goes back to what the service holds.
    service.setFault(kNewUser, standin::Fault{standin::Fault::Refuse});
    click(rowOf(u"demo"_s), u"battery"_s);
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryx"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryearly"_s);
    EXPECT_TRUE(stored(u"demo"_s).battery);
    service.clearFaults();
    closeMessages();

    store->remove(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas, u"viewer"_s);
    click(rowOf(u"viewer"_s), u"alert"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(picture(u"viewer"_s, u"alert"_s), u"alert"_s);
}

TEST_F(ClientRecordsPagesTest, DeleteAsksFirstAndARefusalKeepsTheRow)
{
    click(rowOf(u"viewer"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"del"_s).isEmpty());

    click(rowOf(u"viewer"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // Taken by the service: the page is loaded again, without the login.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"viewer"_s) < 0 && rowOf(u"demo"_s) >= 0; }));
    EXPECT_EQ(service.journalFor(kNewUser).last().value(u"list"_s), u"1"_s);
    EXPECT_EQ(posts(u"del"_s).first().value(u"ouuser"_s), u"viewer"_s);

    // The service no longer lists "demo" when the delete arrives: the row stays, captioned as before.
    store->remove(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas, u"demo"_s);
    const int demo = rowOf(u"demo"_s);
    click(demo, u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(rowOf(u"demo"_s), demo);
    EXPECT_EQ(page->model->index(demo, page->model->columnOf(u"delete"_s)).data().toString(), u"Delete"_s);
    EXPECT_TRUE(page->model->index(demo, page->model->columnOf(u"delete"_s)).flags() & Qt::ItemIsEnabled);
}

TEST_F(ClientRecordsPagesTest, APasswordIsComparedExactlyTypedHiddenAndSent)
{
    click(rowOf(u"viewer"_s), u"reset"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    dialog->reject();

    click(rowOf(u"viewer"_s), u"reset"_s);
    fillForm({u"Secret 99"_s, u"secret 99"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Passwords do not match"_s));
    closeMessages();

    click(rowOf(u"viewer"_s), u"reset"_s);
    fillForm({u" Secret 99 "_s, u" Secret 99 "_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Done"_s));
    ASSERT_EQ(posts(u"nuwepw"_s).size(), 1);
    EXPECT_EQ(posts(u"nuwepw"_s).first().value(u"nuwepw"_s), u"Secret 99"_s);
    EXPECT_EQ(store->password(u"viewer"_s), u"Secret 99"_s);
}

TEST_F(ClientRecordsPagesTest, ALoginIsCreatedOnceAndARefusalSaysSo)
{
    const int create = rowOf(translated(u"Create new user in Ovira"_s));
    click(create, u"reset"_s);
    fillForm({u"new user"_s, u"pw12345"_s, u"a@b.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Invalid username"_s));
    closeMessages();

    // The connection drops after the post went out: it is not sent again, and the user is told it may exist.
    standin::Fault refuse{standin::Fault::Refuse};
    refuse.times = 1;
    service.setFault(kNewUser, refuse);
    click(create, u"reset"_s);
    fillForm({u"fieldhand"_s, u"pw12345"_s, u"f@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(posts(u"newlogin"_s).size(), 1);
    EXPECT_TRUE(messageText().contains(u"may not have been created"_s));
    closeMessages();

    // A name the service already knows is refused, in the service's words.
    click(create, u"reset"_s);
    fillForm({u"fieldhand"_s, u"pw12345"_s, u"f@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_TRUE(messageText().contains(u"Username already taken"_s)) << messageText().toStdString();
    closeMessages();

    click(create, u"reset"_s);
    fillForm({u"newhand"_s, u"pw12345"_s, u"n@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_TRUE(store->known().contains(u"newhand"_s));
    EXPECT_EQ(posts(u"newlogin"_s).last().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"newlogin"_s,
                           u"newpassword"_s, u"newemail"_s, u"c"_s, u"id"_s}));
}

TEST_F(ClientRecordsPagesTest, AnExistingLoginIsGivenAccess)
{
    click(rowOf(translated(u"Add a user to this database"_s)), u"reset"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* logins = dialog->findChild<QComboBox*>(u"logins"_s);
    ASSERT_NE(logins, nullptr);
    EXPECT_EQ(logins->itemText(0), u"Select User"_s);
    logins->setCurrentText(u"consultant2"_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"consultant2"_s) >= 0; }));
    EXPECT_EQ(posts(u"newuser"_s).first().value(u"newuser"_s), u"consultant2"_s);
}

TEST_F(ClientRecordsPagesTest, TheHistoryIsSavedThroughTheCsvWriter)
{
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    const std::unique_ptr<OpenedFiles, void (*)(OpenedFiles*)> unset(
        &opened, [](OpenedFiles*) { QDesktopServices::unsetUrlHandler(u"file"_s); });
    click(rowOf(u"demo"_s), u"history"_s);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_TRUE(dialog->selectedFiles().value(0).contains(u"Recommendations viewed by demo for"_s));
    const QString path = dir.filePath(u"history"_s);
    auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(path + u".csv"_s); }));
    QFile file(path + u".csv"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(u"2026-12-02,-2\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"'=HYPERLINK"_s)) << text.toStdString();
    EXPECT_EQ(opened.paths, QStringList{path + u".csv"_s});
}

TEST(RecipientNumberTest, OnlyTenDigitNumbersStartingWithZeroAreRewritten)
{
    const struct {
        QString typed, sent;
    } cases[] = {
        {u"0821234567"_s, u"27821234567"_s},  {u" 0821234567 "_s, u"27821234567"_s}, // trimmed first
        {u"08212345678"_s, u"08212345678"_s}, {u"082123456"_s, u"082123456"_s},
        {u"0a@farm.za"_s, u"0a@farm.za"_s},   {u"   "_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recipientNumber(c.typed), c.sent) << c.typed.toStdString();
}

TEST_F(ClientRecordsPagesTest, RecipientDaysAreSentByTheirEnglishNamesAndGoBackWhenRefused)
{
    const QString script = u"/actcode/apps/smsconfigure.php"_s;
    openPage(SetupPageId::SendRecommendations, script, u"27820000003"_s);
    const int first = rowOf(u"27820000003"_s);
    auto shown = [this](int row, const QString& day) {
        return page->model->index(row, page->model->columnOf(day)).data(SetupGridModel::PictureRole).toString();
    };
    // "send" and "SEND" both mean on.
    EXPECT_EQ(shown(first, u"Monday"_s), u"yes"_s);
    EXPECT_EQ(shown(first, u"Tuesday"_s), u"yes"_s);
    EXPECT_EQ(shown(first, u"Wednesday"_s), u"no"_s);
    EXPECT_EQ(rowOf(u"short"_s), -1);

    click(first, u"Tuesday"_s);
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_EQ(posts(u"dag"_s, script).size(), 1);
    const standin::JournalEntry sent = posts(u"dag"_s, script).first();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"number"_s, u"dag"_s, u"aan"_s, u"set"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"dag"_s), u"Tuesday"_s);
    EXPECT_EQ(sent.value(u"aan"_s), u"0"_s);
    const auto& g = services->signIn().sCurrentGroep;
    const auto& p = services->signIn().sCurrentPlaas;
    EXPECT_FALSE(store->recipients(g, p).first().second[1]);

    // The number is gone from the service: the switch shows what it was and the user is told.
    store->removeRecipient(g, p, u"27820000003"_s);
    click(first, u"Sunday"_s);
    EXPECT_EQ(shown(first, u"Sunday"_s), u"yes"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shown(first, u"Sunday"_s), u"no"_s);
    closeMessages();
}

TEST_F(ClientRecordsPagesTest, ARecipientIsAddedByTheNumberRuleAndDeletedAfterAQuestion)
{
    const QString script = u"/actcode/apps/smsconfigure.php"_s;
    openPage(SetupPageId::SendRecommendations, script, u"27820000003"_s);
    click(rowOf(translated(u"Click button to add number: "_s)), u"delete"_s);
    QInputDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->setTextValue(u" 0821234567 "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"27821234567"_s) >= 0; }));
    EXPECT_EQ(posts(u"add"_s, script).first().value(u"number"_s), u"27821234567"_s);

    click(rowOf(u"manager@farm.test"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"del"_s, script).isEmpty());
    click(rowOf(u"manager@farm.test"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"manager@farm.test"_s) < 0 && rowOf(u"27820000003"_s) >= 0; }));
}

} // namespace
} // namespace ovira::test

#include "client_records_pages_test.moc"
