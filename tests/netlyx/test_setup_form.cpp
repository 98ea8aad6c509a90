/*
 * Drives the proxy setup form as a user would, with clicks and typed text, and checks the widgets,
 * the settings in memory, the registry file and the messages on standard error. SetupFormTest
 * supplies the application and a temporary registry; a test builds TSetupForm on a NetlyxSettings
 * it owns, calls Refresh to show the values, acts, and compares. Listener plays the proxy for
 * connection checks, either accepting or silent. The import suite runs RunSetup as a whole, and
 * has to inspect the form from a timer because that call returns only once the form is closed.
 */
#include "netlyx/settings.h"
#include "netlyx/setup_form.h"
#include "tests/support/files.h"
#include "tests/support/qt_app.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// fontconfig, which Qt's font database uses, keeps its caches until exit; they are
// not leaks of this program. Read only by LeakSanitizer builds.
extern "C" const char* __lsan_default_suppressions() {
    // Each line has the form leak:pattern, and a leak is ignored when the pattern occurs in a
    // function, file or module name of its stack.
    return "leak:libfontconfig\n";
}

using namespace netlyx;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// Ends before any key, unlike a complete registry text, because the tests below follow it with
// different keys.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n\n";
constexpr char kQuestion[] = "Confirmation: Internet Explorer is configured as your default "
                             "browser. Would you like to use its settings?\n";

// A listening socket on a free loopback port, closed with the object.
struct Listener {
    explicit Listener(int backlog = 8) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is still 0, which lets the kernel choose a free one; getsockname below
        // reads back which it was. A fixed number could clash with another program.
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd, backlog);
        socklen_t size = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
        port = ntohs(addr.sin_port);
    }
    ~Listener() {
        close(fd);
        for (int c : clients)
            close(c);
    }
    // Fills the accept queue, so that further connection attempts wait unanswered.
    void FillQueue() {
        // With a backlog of 0, Linux queues a single finished connection, so four attempts are
        // more than enough to fill it. The sockets are non-blocking because connect would
        // otherwise wait on the attempts that get no answer.
        for (int i = 0; i < 4; ++i) {
            const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<uint16_t>(port));
            connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            clients.push_back(c);
        }
        // Non-blocking connects return before they are done; this pause lets them take the queue
        // before the test makes its own attempt.
        usleep(100000);
    }
    int fd = -1;
    int port = 0;
    std::vector<int> clients;
};

// The application first, then this test's registry and runtime folder.
class SetupFormTest : public testsupport::WithApp, public ::testing::Test {
protected:
    std::filesystem::path registry() const { return dir / "registry.reg"; }

    // Runs `action` with standard error captured and returns what was printed.
    template <typename F> std::string Printed(F&& action) {
        // Only one capture of standard error can be active at a time, so calls to Printed must not
        // be nested.
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    // Declared first because both environment values below are made from its path.
    TempFolder dir{"netlyx-setup"};
    const testsupport::ScopedEnv registryFile{"VANTORRA_REGISTRY", registry().string()};
    const testsupport::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.Path().string()};
};

TEST_F(SetupFormTest, HasTheControlsInTheirPlaces) {
    NetlyxSettings settings;
    // Refresh is not called here, so the address and port expected below are what construction
    // alone puts into the edits.
    TSetupForm form(settings);
    EXPECT_EQ(form.windowTitle(), "HTTP Proxy Server Setup");
    EXPECT_EQ(form.size(), QSize(370, 131));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a single border: no resizing";
    EXPECT_EQ(form.font().family(), "MS Sans Serif");

    struct Expected {
        const char* name;
        QRect geometry;
        QString text;
        const char* parent;
    };
    const Expected controls[] = {
        {"GroupBox2", {8, 8, 355, 73}, " Proxy Server ", "SetupForm"},
        {"EnableProxyBtn", {8, 19, 65, 17}, "Enable", "GroupBox2"},
        {"DisableProxyBtn", {8, 46, 65, 17}, "Disable", "GroupBox2"},
        {"AddressEdit", {160, 16, 185, 21}, "proxy", "GroupBox2"},
        {"PortEdit", {160, 43, 49, 21}, "3128", "GroupBox2"},
        {"CheckProxyBtn", {216, 43, 129, 21}, "&Check", "GroupBox2"},
        {"SaveBtn", {176, 93, 82, 30}, "&Save", "SetupForm"},
        {"DiscardBtn", {280, 92, 82, 30}, "&Discard", "SetupForm"},
    };
    for (const Expected& c : controls) {
        SCOPED_TRACE(c.name);
        // findChild searches the whole tree below the form, so controls inside GroupBox2 are found
        // as well; the parent check below tells the two levels apart.
        QWidget* w = form.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr);
        // The geometry is relative to the parent widget, so the positions inside GroupBox2 do not
        // count from the corner of the form.
        EXPECT_EQ(w->geometry(), c.geometry);
        EXPECT_EQ(w->parentWidget()->objectName(), c.parent);
        QString text;
        // QAbstractButton is the common base of radio and push buttons, so one branch reads both.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        EXPECT_EQ(text, c.text);
    }
    // The labels are checked apart from the table because only their position and text are fixed,
    // not their size.
    EXPECT_EQ(form.Label3->pos(), QPoint(94, 19));
    EXPECT_EQ(form.Label3->text(), "Address :");
    EXPECT_EQ(form.Label4->pos(), QPoint(94, 47));
    EXPECT_EQ(form.Label4->text(), "Port :");
    EXPECT_TRUE(form.SaveBtn->isDefault());
}

TEST_F(SetupFormTest, FirstStartWritesTheDefaultsAndShowsThem) {
    NetlyxSettings settings = LoadSettings();
    EXPECT_EQ(ReadFile(registry()), std::string(kHeader) +
                                        "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                                        "\"netlyxUseProxy\"=dword:00000000\n"
                                        "\"netlyxProxyAddr\"=\"proxy\"\n"
                                        "\"netlyxProxyPort\"=dword:00000c38\n"
                                        "\"netlyxDebugLevel\"=dword:00000000\n");
    TSetupForm form(settings);
    form.Refresh();
    EXPECT_TRUE(form.DisableProxyBtn->isChecked());
    EXPECT_FALSE(form.EnableProxyBtn->isChecked());
    EXPECT_EQ(form.AddressEdit->text(), "proxy");
    EXPECT_EQ(form.PortEdit->text(), "3128");
}

TEST_F(SetupFormTest, DisableThenEnableRestoresTheAddressInMemory) {
    NetlyxSettings settings;
    settings.useProxy = true;
    settings.proxyAddr = "cache";
    TSetupForm form(settings);
    form.Refresh();
    form.show();
    // keyClicks inserts into the text already there, so the edit is emptied first.
    form.AddressEdit->clear();
    QTest::keyClicks(form.AddressEdit, "typed.example");
    QTest::mouseClick(form.DisableProxyBtn, Qt::LeftButton);
    // The radio buttons change the settings at once, without Save.
    EXPECT_FALSE(settings.useProxy);
    EXPECT_FALSE(form.AddressEdit->isEnabled());
    EXPECT_FALSE(form.PortEdit->isEnabled());
    EXPECT_FALSE(form.CheckProxyBtn->isEnabled());
    QTest::mouseClick(form.EnableProxyBtn, Qt::LeftButton);
    EXPECT_TRUE(settings.useProxy);
    // The typed address never reached the settings, so enabling again shows the stored "cache" in
    // its place.
    EXPECT_EQ(form.AddressEdit->text(), "cache");
    EXPECT_TRUE(form.AddressEdit->isEnabled());
    EXPECT_TRUE(form.CheckProxyBtn->isEnabled());
}

TEST_F(SetupFormTest, SavingWithProxyDisabledStoresZeroAndTheShownAddressAndPort) {
    NetlyxSettings settings;
    settings.debugLevel = 4;
    TSetupForm form(settings);
    form.Refresh();
    form.show();
    // setText also works on an edit that is disabled, as these are while the proxy is off.
    form.AddressEdit->setText("shown.example"); // as typed before "Disable" was chosen
    form.PortEdit->setText("8118");
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible()) << "Save closes the form";
    // The debug level has no control in the form, yet 4 must come through the save unchanged. 8118
    // is 1fb6 in hexadecimal.
    EXPECT_EQ(ReadFile(registry()), std::string(kHeader) +
                                        "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                                        "\"netlyxUseProxy\"=dword:00000000\n"
                                        "\"netlyxProxyAddr\"=\"shown.example\"\n"
                                        "\"netlyxProxyPort\"=dword:00001fb6\n"
                                        "\"netlyxDebugLevel\"=dword:00000004\n");
}

TEST_F(SetupFormTest, SavingABadPortReportsItWritesNothingAndStaysOpen) {
    const std::string before = std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                                                      "\"netlyxProxyPort\"=dword:00000c38\n";
    // The settings below are built by hand instead of loaded, because LoadSettings would add the
    // missing values and the file would no longer equal this text.
    WriteFile(registry(), before);
    // Two checks with their own messages: text that is no integer, including empty text, and an
    // integer outside 1 to 65535.
    const std::pair<const char*, const char*> cases[] = {
        {"31a8", "NETLYX: '31a8' is not a valid integer value.\n"},
        {"", "NETLYX: '' is not a valid integer value.\n"},
        {"70000", "NETLYX: '70000' is not a valid port number (1 to 65535).\n"},
        {"0", "NETLYX: '0' is not a valid port number (1 to 65535).\n"},
    };
    for (const auto& [port, message] : cases) {
        SCOPED_TRACE(port);
        // Fresh settings for each round, so that a port changed by one case could not hide behind
        // the next.
        NetlyxSettings settings;
        settings.useProxy = true;
        TSetupForm form(settings);
        form.Refresh();
        form.show();
        form.PortEdit->setText(port);
        EXPECT_EQ(Printed([&] { QTest::mouseClick(form.SaveBtn, Qt::LeftButton); }), message);
        EXPECT_EQ(ReadFile(registry()), before);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(settings.proxyPort, 3128);
    }
}

TEST_F(SetupFormTest, CheckingABadPortSaysSo) {
    for (const char* port : {"31a8", "0", "65536", "-5"}) {
        SCOPED_TRACE(port);
        NetlyxSettings settings;
        settings.useProxy = true;
        TSetupForm form(settings);
        form.Refresh();
        form.PortEdit->setText(port);
        // Unlike Save, the check gives the same message for text that is no number and for a
        // number out of range.
        EXPECT_EQ(Printed([&] { form.OnCheck(); }), "Error: Ivalid proxy port specified\n");
    }
}

TEST_F(SetupFormTest, CheckReportsAConnectionOrItsFailureAndChangesNothing) {
    // Nobody calls accept: the kernel completes connections to a listening socket by itself, and
    // that is enough for the check to succeed.
    Listener listener;
    NetlyxSettings settings;
    settings.useProxy = true;
    TSetupForm form(settings);
    form.Refresh();
    form.AddressEdit->setText("127.0.0.1");
    form.PortEdit->setText(QString::number(listener.port));
    EXPECT_EQ(Printed([&] { form.OnCheck(); }),
              "Information: Connection was successfully tested!\n");

    close(listener.fd); // nobody listens there any more
    // Marks the descriptor as closed; otherwise the destructor would close the number again, which
    // might belong to another file by then.
    listener.fd = -1;
    EXPECT_EQ(Printed([&] { form.OnCheck(); }), "Error: Connection test failed!\n");
    EXPECT_EQ(settings.proxyAddr, "proxy");
    EXPECT_EQ(settings.proxyPort, 3128);
    // LoadSettings was not called either, so any registry file found here would have been written
    // by the check.
    EXPECT_FALSE(std::filesystem::exists(registry()));
    EXPECT_TRUE(form.SaveBtn->isEnabled());
    EXPECT_TRUE(form.CheckProxyBtn->isEnabled());
}

TEST_F(SetupFormTest, ClosingTheFormDuringACheckAbandonsIt) {
    Listener listener(0);
    listener.FillQueue(); // further connection attempts now wait without an answer
    NetlyxSettings settings;
    settings.useProxy = true;
    TSetupForm form(settings);
    form.Refresh();
    form.show();
    form.AddressEdit->setText("127.0.0.1");
    form.PortEdit->setText(QString::number(listener.port));

    bool sawChecking = false;
    std::vector<bool> enabled;
    // The timer has to be set before the click, because the click returns only when the check is
    // over. It can fire at all only if the form handles events while it waits.
    QTimer::singleShot(300, [&] {
        sawChecking = form.Checking();
        for (QWidget* w :
             std::initializer_list<QWidget*>{form.EnableProxyBtn, form.DisableProxyBtn,
                                             form.CheckProxyBtn, form.SaveBtn, form.DiscardBtn})
            enabled.push_back(w->isEnabled());
        form.close();
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string printed =
        Printed([&] { QTest::mouseClick(form.CheckProxyBtn, Qt::LeftButton); });
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(sawChecking) << "the form kept handling events while it waited";
    // If the timer had not fired during the check, the list would be empty, so comparing with five
    // values catches that as well.
    EXPECT_EQ(enabled, std::vector<bool>(5, false)) << "buttons are disabled during a check";
    EXPECT_EQ(printed, "") << "an abandoned check reports nothing";
    // A generous bound that separates giving up on close, at about 0.3 s, from waiting for an
    // answer that does not come.
    EXPECT_LT(seconds, 10.0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Checking());
}

struct ImportCase {
    const char* name;
    // Empty means that the value is left out of the file; the same holds for proxyEnable.
    std::string proxyServer; // the value's text in the file
    std::string proxyEnable;
    const char* address;
    int port;
    bool useProxy;
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

class InternetExplorerImportTest : public SetupFormTest,
                                   public ::testing::WithParamInterface<ImportCase> {};

TEST_P(InternetExplorerImportTest, FillsTheFormFromItsSettingsAndDiscardWritesNothing) {
    const ImportCase& c = GetParam();
    std::string text = std::string(kHeader) +
                       "[HKEY_CLASSES_ROOT\\http\\shell\\open\\ddeexec\\Application]\n"
                       "@=\"IExplore\"\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                       "Settings]\n";
    if (!c.proxyEnable.empty())
        text += "\"ProxyEnable\"=" + c.proxyEnable + "\n";
    if (!c.proxyServer.empty())
        text += "\"ProxyServer\"=" + c.proxyServer + "\n";
    WriteFile(registry(), text);
    NetlyxSettings settings = LoadSettings();
    // Read after LoadSettings, which itself adds the default values to the file; text read earlier
    // would differ from the file even if the form wrote nothing.
    const std::string before = ReadFile(registry());

    // The whole setup mode; the question is answered with its default, Yes.
    bool inspected = false;
    // A timer of 0 ms fires as soon as an event loop runs, which here happens inside RunSetup. The
    // form is created in there too, so it has to be looked up among the top-level widgets.
    QTimer::singleShot(0, [&] {
        TSetupForm* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TSetupForm*>(w); f && f->isVisible())
                form = f;
        // An ASSERT leaves only this lambda, not the test; inspected then stays false and is
        // reported after RunSetup.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->AddressEdit->text(), c.address);
        EXPECT_EQ(form->PortEdit->text(), QString::number(c.port));
        EXPECT_EQ(form->EnableProxyBtn->isChecked(), c.useProxy);
        inspected = true;
        // Closing the form is what lets RunSetup return.
        QTest::mouseClick(form->DiscardBtn, Qt::LeftButton);
    });
    EXPECT_EQ(Printed([&] { RunSetup(settings); }), kQuestion);
    EXPECT_TRUE(inspected);
    EXPECT_EQ(ReadFile(registry()), before) << "imported settings are kept only in memory";
}

// The address ends at the first colon. For "http=a:80;ftp=b:21" that gives "http=a", and as the
// remaining "80;ftp=b:21" is no integer, the port stays 3128. Values of the wrong type count as
// missing: the string "1" does not enable the proxy, and a dword is no address.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternetExplorerImportTest,
    ::testing::Values(ImportCase{"host_and_port", "\"cache:8080\"", "dword:00000001", "cache", 8080,
                                 true},
                      ImportCase{"no_port", "\"cache\"", "dword:00000000", "cache", 3128, false},
                      ImportCase{"per_protocol_list", "\"http=a:80;ftp=b:21\"", "dword:00000001",
                                 "http=a", 3128, true},
                      ImportCase{"missing", "", "\"1\"", "proxy", 3128, false},
                      ImportCase{"not_a_string", "dword:00000010", "", "proxy", 3128, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SetupFormTest, NoQuestionWhenAnotherBrowserIsTheDefault) {
    // Another name, a value that is no string, and the right name in lower case: the comparison
    // with "IExplore" respects case, so none of them leads to the question.
    for (const std::string value : {"\"Firefox\"", "dword:00000001", "\"iexplore\""}) {
        SCOPED_TRACE(value);
        WriteFile(registry(), std::string(kHeader) +
                                  "[HKEY_CLASSES_ROOT\\http\\shell\\open\\ddeexec\\Application]\n"
                                  "@=" +
                                  value + "\n");
        NetlyxSettings settings;
        settings.proxyAddr = "mine";
        EXPECT_EQ(Printed([&] { OfferInternetExplorerSettings(settings); }), "");
        EXPECT_EQ(settings.proxyAddr, "mine");
    }
}

} // namespace
