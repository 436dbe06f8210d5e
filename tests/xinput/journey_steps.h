#pragma once

#include "app/program_font.h"
#include "app/tfrm_main.h"
#include "signin/newsletter.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/atspi_client.h"
#include "tests/xinput/x_input.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>

#include <X11/keysym.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace ovira::test {

// A journey's named steps. Each runs only while every step before it passed (with OVIRA_JOURNEY_ALL_STEPS set in
// the environment, every step runs, to see what else fails); an assertion inside one is reported with "step N
// <what>", and each step that failed is printed on a line of its own ("journey ... failed at step N <what>").
// `onFailure` adds what the user had before them when it failed.
class JourneySteps {
public:
    explicit JourneySteps(std::function<std::string()> onFailure = {}) : m_onFailure(std::move(onFailure)) {}

    void operator()(const std::string& what, const std::function<void()>& body)
    {
        ++m_number;
        if (m_failed && !qEnvironmentVariableIsSet("OVIRA_JOURNEY_ALL_STEPS"))
            return;
        const int failedBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const std::string label = "step " + std::to_string(m_number) + " " + what;
        {
            const ::testing::ScopedTrace trace(__FILE__, __LINE__, label);
            body();
            if (failedNow(failedBefore) && m_onFailure)
                ADD_FAILURE() << m_onFailure();
        }
        if (failedNow(failedBefore)) {
            m_failed = true;
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::printf("journey %s.%s failed at %s\n", test->test_suite_name(), test->name(), label.c_str());
            std::fflush(stdout);
        }
    }

private:
    // Whether an assertion failed since the test had `before` results.
    static bool failedNow(int before)
    {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = before; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).failed())
                return true;
        return false;
    }

    std::function<std::string()> m_onFailure;
    int m_number = 0;
    bool m_failed = false;
};

// What a journey by keys alone and one by a screen reader alone share: the program's window at 1366x768 on the X
// server, active as a window manager leaves a new window, real keys through XTest and a reader over AT-SPI.
class JourneyKit {
public:
    // Whether the keyboard is on `widget` or on a widget inside it.
    static bool hasFocusIn(const QWidget* widget)
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && widget && (focus == widget || widget->isAncestorOf(focus));
    }

    // Presses `key` (Tab when not given) until `widget` (or a widget inside it, unless `exactly`) has the keyboard;
    // at most `most` presses, as a user who gives up after going round the window.
    bool keyTo(const QWidget* widget, unsigned long key = XK_Tab, int most = 80, bool exactly = false)
    {
        const auto there = [widget, exactly] {
            return exactly ? QApplication::focusWidget() == widget : hasFocusIn(widget);
        };
        for (int i = 0; i < most; ++i) {
            if (there())
                return true;
            if (!input.press(key))
                return false;
        }
        return there();
    }

    // A key with a modifier held: Shift+Tab, Shift+F10, Ctrl+S.
    bool chord(unsigned long modifier, unsigned long key)
    {
        std::vector<XInput::Step> steps;
        steps.push_back(input.key(modifier, true, 60));
        steps.push_back(input.key(key, true, 40));
        steps.push_back(input.key(key, false, 40));
        steps.push_back(input.key(modifier, false, 40));
        return input.run(std::move(steps));
    }

    // The reader, connected on first use.
    AtspiClient& reader()
    {
        if (!m_reader)
            m_reader = std::make_unique<AtspiClient>();
        return *m_reader;
    }

    // The object named `name` (or whose name holds it, with `contains`) with `role`, once it shows.
    std::optional<AtspiClient::Object> readerFinds(const QString& name, const QString& role, bool contains = false,
                                                   const AtspiClient::Object& root = {})
    {
        auto found = reader().waitFor(name, role, root, contains);
        EXPECT_TRUE(found) << "the reader finds no " << role.toStdString() << " named \"" << name.toStdString()
                           << "\"";
        return found;
    }

    // Finds an object and does one of its actions, as a reader's command does.
    bool readerDoes(const QString& action, const QString& name, const QString& role, bool contains = false)
    {
        const auto found = readerFinds(name, role, contains);
        if (!found)
            return false;
        const bool done = reader().doAction(*found, action);
        EXPECT_TRUE(done) << "\"" << name.toStdString() << "\" [" << role.toStdString() << "] offers "
                          << reader().actions(*found).join(QStringLiteral(", ")).toStdString() << ", not " << action.toStdString();
        return done;
    }

    // The reader, listening beside the keys, was last told of a focus move to an item whose name holds `text`.
    void expectAnnounced(const QString& text)
    {
        EXPECT_TRUE(reader().waitForFocus(text, {}, true, 5000))
            << "the reader was not told of \"" << text.toStdString() << "\"; it heard "
            << reader().spokenText().right(600).toStdString();
    }

    // The cell showing `text` at `row`, `column` of a showing table, as a reader reaches it: through the table's
    // cells by row and column, else the first of its items that reads `text`. A table with no name of its own is
    // told by what it holds.
    std::optional<AtspiClient::Object> readerFindsCell(int row, int column, const QString& text)
    {
        if (text.trimmed().isEmpty()) {
            ADD_FAILURE() << "the cell at " << row << ", " << column << " shows nothing to find it by";
            return std::nullopt;
        }
        QStringList seen;
        for (const QString& role : {QStringLiteral("table"), QStringLiteral("tree table")})
            for (const AtspiClient::Object& table : reader().findAll(role)) {
                const auto cell = reader().cellAt(table, row, column);
                const QString name = cell ? reader().name(*cell) : QStringLiteral("(no cell)");
                if (name.trimmed() == text.trimmed())
                    return cell;
                seen << "\"" + reader().name(table) + "\" [" + role + "]: " + name;
                if (const auto item = reader().find(text, {}, table))
                    return item;
            }
        ADD_FAILURE() << "no table shows \"" << text.toStdString() << "\" at " << row << ", " << column
                      << "; the tables hold there: " << seen.join(QStringLiteral("; ")).toStdString();
        return std::nullopt;
    }

    // What a failed step prints: the focus moves the reader heard (in reader journeys) and where the keyboard is.
    std::string whereTheUserIs() const
    {
        std::string text = "keyboard focus: ";
        const QWidget* focus = QApplication::focusWidget();
        text += focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() +
                            " \"" + focus->accessibleName().toStdString() + "\" in " +
                            (focus->parentWidget() ? focus->parentWidget()->metaObject()->className() +
                                                         std::string(" ") +
                                                         focus->parentWidget()->objectName().toStdString()
                                                   : std::string("no parent"))
                      : std::string("none");
        if (m_reader)
            text += "\nthe reader heard: " + m_reader->spokenText().right(1500).toStdString();
        return text;
    }

    XInput input;

private:
    std::unique_ptr<AtspiClient> m_reader;
};

// Makes the program's window the active one, as the window manager does when a window opens, and waits until the X
// server gives it the keyboard.
inline bool activateForKeys(QWidget* window)
{
    window->raise();
    window->activateWindow();
    return processEventsUntil([window] { return QApplication::activeWindow() == window; }, 10000);
}

// The window signed in as demo on the first farm's recommendations, the sign-in's newsletter closed; the journey
// starts from there.
class SignedInJourneyTest : public SignedInWindowAt1366Test, public JourneyKit {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
        settle();
        for (NewsletterPopup* newsletter : window->findChildren<NewsletterPopup*>())
            if (newsletter->isVisible())
                newsletter->btnCloseNewsletter->click();
        layOutSlidesEnded();
        ASSERT_TRUE(activateForKeys(window.get()));
        service.clearJournal();
    }
};

// The window as the program opens it, on the log-in page, no one signed in.
class SignInJourneyTest : public ServicesTest, public JourneyKit {
protected:
    void SetUp() override
    {
        QApplication::setFont(programFont());
        startServices(std::make_unique<MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [] {};
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        window->FormCreate();
        ASSERT_TRUE(processEventsUntil([this] { return window->isVisible(); }));
        window->showNormal();
        window->resize(1366, 768);
        ASSERT_TRUE(processEventsUntil([this] { return window->size() == QSize(1366, 768); }));
        ASSERT_TRUE(processEventsUntil([] { return QAccessible::isActive(); }, 10000))
            << "no accessibility bus: Qt's bridge is off";
        ASSERT_TRUE(activateForKeys(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        services->shutdown();
        QApplication::setFont(m_font);
    }

    std::unique_ptr<TfrmMain> window;

private:
    const QFont m_font = QApplication::font();
};

} // namespace ovira::test
