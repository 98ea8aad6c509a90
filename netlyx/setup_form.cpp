/*
 * Edits the proxy settings in a fixed-size dialog, tests them with a trial connection and writes
 * them to the registry. RunSetup builds the form, may import the browser's proxy settings, and
 * only then fills the controls. Typed text stays in the edits until OnSave takes it, while a click
 * on a radio button changes the shared settings object at once. OnCheck handles events while it
 * waits, so the window can be closed in the middle of it; checking_ marks that time and abandoned_
 * carries the close back to the wait.
 */
#include "netlyx/setup_form.h"

#include "netlyx/inet_socket.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

using platform::BoxButtons;
using platform::BoxIcon;
using platform::BoxResult;

constexpr char kTitle[] = "NETLYX";

// Settings and message texts are held in code page 1251 while Qt strings are Unicode, so text
// crosses here by way of UTF-8.
QString ToQt(const std::string& text) {
    return QString::fromStdString(platform::Cp1251ToUtf8(text));
}

std::string FromQt(const QString& text) {
    return platform::Utf8ToCp1251(text.toStdString());
}

void ShowError(const std::string& caption, const std::string& text) {
    platform::ShowMessage(caption, text, BoxIcon::Error);
}

// The framework's report of an exception: the title as caption, the text ending in ".".
void ReportException(std::string text) {
    // The emptiness test comes first because back() needs at least one character; an empty text
    // stays empty.
    if (!text.empty() && text.back() != '.')
        text += '.';
    ShowError(kTitle, text);
}

// The form's controls, in creation order: name, class, text, the group box it
// lies in (or none) and its rectangle in pixels; a label without a size takes
// the size of its text.
enum class FormClass { GroupBox, RadioButton, Label, LineEdit, PushButton };

struct FormControl {
    const char* name;
    FormClass kind;
    const char* text;
    const char* parent;
    QRect rect;
};

constexpr const char* kProxyGroup = "GroupBox2";

// Order matters: BuildControls finds a parent among the controls already made, so the group box
// must stand before the rows that name it. Rectangles are relative to the parent: AddressEdit at
// (160, 16) in a group box at (8, 8) lies at (168, 24) on the form.
const FormControl kFormControls[] = {
    {kProxyGroup, FormClass::GroupBox, " Proxy Server ", nullptr, {8, 8, 355, 73}},
    {"EnableProxyBtn", FormClass::RadioButton, "Enable", kProxyGroup, {8, 19, 65, 17}},
    {"DisableProxyBtn", FormClass::RadioButton, "Disable", kProxyGroup, {8, 46, 65, 17}},
    {"Label3", FormClass::Label, "Address :", kProxyGroup, {94, 19, 0, 0}},
    {"Label4", FormClass::Label, "Port :", kProxyGroup, {94, 47, 0, 0}},
    {"AddressEdit",
     FormClass::LineEdit,
     netlyx::kDefaultProxyAddr,
     kProxyGroup,
     {160, 16, 185, 21}},
    {"PortEdit", FormClass::LineEdit, "3128", kProxyGroup, {160, 43, 49, 21}},
    {"CheckProxyBtn", FormClass::PushButton, "&Check", kProxyGroup, {216, 43, 129, 21}},
    {"SaveBtn", FormClass::PushButton, "&Save", nullptr, {176, 93, 82, 30}},
    {"DiscardBtn", FormClass::PushButton, "&Discard", nullptr, {280, 92, 82, 30}},
};

// The parent passed to the constructor owns the widget and deletes it, so the form needs no
// deletes of its own.
QWidget* MakeFormControl(const FormControl& control, QWidget* parent) {
    switch (control.kind) {
    case FormClass::GroupBox:
        return new QGroupBox(control.text, parent);
    case FormClass::RadioButton:
        return new QRadioButton(control.text, parent);
    case FormClass::Label:
        return new QLabel(control.text, parent);
    case FormClass::LineEdit:
        return new QLineEdit(control.text, parent);
    case FormClass::PushButton:
        return new QPushButton(control.text, parent);
    }
    return nullptr;
}

} // namespace

void TSetupForm::BuildControls() {
    for (const FormControl& control : kFormControls) {
        QWidget* parent = control.parent ? findChild<QWidget*>(control.parent) : this;
        QWidget* widget = MakeFormControl(control, parent);
        widget->setObjectName(control.name);
        if (control.rect.isEmpty()) {
            widget->move(control.rect.topLeft());
            widget->adjustSize();
        } else {
            widget->setGeometry(control.rect);
        }
    }
    // findChild also searches nested children, so controls inside the group box are found from the
    // form. It returns null for an unknown name, so a name changed in the table must change here
    // too.
    GroupBox2 = findChild<QGroupBox*>("GroupBox2");
    EnableProxyBtn = findChild<QRadioButton*>("EnableProxyBtn");
    DisableProxyBtn = findChild<QRadioButton*>("DisableProxyBtn");
    Label3 = findChild<QLabel*>("Label3");
    Label4 = findChild<QLabel*>("Label4");
    AddressEdit = findChild<QLineEdit*>("AddressEdit");
    PortEdit = findChild<QLineEdit*>("PortEdit");
    CheckProxyBtn = findChild<QPushButton*>("CheckProxyBtn");
    SaveBtn = findChild<QPushButton*>("SaveBtn");
    DiscardBtn = findChild<QPushButton*>("DiscardBtn");
}

TSetupForm::TSetupForm(netlyx::NetlyxSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName("SetupForm");
    setWindowTitle("HTTP Proxy Server Setup");
    // Set before the controls exist, because they inherit the font and the two labels measure
    // their text as they are built.
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    setFont(font);
    setFixedSize(370, 131); // a single border: the size cannot change

    BuildControls();
    SaveBtn->setDefault(true);

    // setChecked does not emit clicked, so Refresh can set the radio buttons without calling
    // OnEnable or OnDisable again.
    connect(EnableProxyBtn, &QRadioButton::clicked, this, &TSetupForm::OnEnable);
    connect(DisableProxyBtn, &QRadioButton::clicked, this, &TSetupForm::OnDisable);
    connect(CheckProxyBtn, &QPushButton::clicked, this, &TSetupForm::OnCheck);
    connect(SaveBtn, &QPushButton::clicked, this, &TSetupForm::OnSave);
    connect(DiscardBtn, &QPushButton::clicked, this, &TSetupForm::OnDiscard);

    // With a free area of 1920 by 1080 at (0, 0) the centres are (959, 539) and (184, 65), so the
    // window goes to (775, 474). Without a screen the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSetupForm::Refresh() {
    AddressEdit->setText(ToQt(settings_.proxyAddr));
    PortEdit->setText(QString::number(settings_.proxyPort));
    // The radio buttons share a parent and so exclude each other, and Qt ignores unchecking the
    // checked one. Going from Enable to Disable therefore happens in the second call; both are
    // needed to cover both directions.
    EnableProxyBtn->setChecked(settings_.useProxy);
    DisableProxyBtn->setChecked(!settings_.useProxy);
    AddressEdit->setEnabled(settings_.useProxy);
    PortEdit->setEnabled(settings_.useProxy);
    CheckProxyBtn->setEnabled(settings_.useProxy && !checking_);
}

void TSetupForm::OnEnable() {
    settings_.useProxy = true;
    Refresh();
}

void TSetupForm::OnDisable() {
    settings_.useProxy = false;
    Refresh();
}

void TSetupForm::SetButtonsEnabled(bool enabled) {
    EnableProxyBtn->setEnabled(enabled);
    DisableProxyBtn->setEnabled(enabled);
    CheckProxyBtn->setEnabled(enabled && settings_.useProxy);
    SaveBtn->setEnabled(enabled);
    DiscardBtn->setEnabled(enabled);
}

void TSetupForm::OnCheck() {
    if (checking_)
        return;
    const std::string host = FromQt(AddressEdit->text());
    const std::optional<std::int32_t> port = netlyx::TextToInteger(FromQt(PortEdit->text()));
    // "abc" yields no value and "70000" converts but fails IsValidPort; both get the same message.
    // The test for a value comes first because *port needs one.
    if (!port || !netlyx::IsValidPort(*port)) {
        ShowError("Error", "Ivalid proxy port specified");
        return;
    }

    netlyx::InetSocket socket;
    socket.Host = host;
    socket.Port = *port;
    // The window stays alive while the connection is awaited; closing it abandons the test.
    socket.OnWait = [this] {
        // Handles pending events for about 10 ms at most, which keeps the window drawn and lets a
        // close request arrive.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !abandoned_;
    };
    // Both flags are set before Connect, because closeEvent and reject record a close only while
    // checking_ is true. Clearing abandoned_ keeps the close of an earlier test from ending this
    // one.
    checking_ = true;
    abandoned_ = false;
    SetButtonsEnabled(false);
    bool connected = false;
    try {
        socket.Connect();
        connected = true;
    } catch (const netlyx::SocketError&) {
        // the component's own text is not shown
    }
    checking_ = false;
    SetButtonsEnabled(true);
    // The window is closed, so no result is shown. This slot runs inside the loop of form.exec(),
    // which can return only after the slot does.
    if (abandoned_)
        return;
    if (connected) {
        platform::ShowMessage("Information", "Connection was successfully tested!",
                              BoxIcon::Information);
        socket.Disconnect();
    } else {
        ShowError("Error", "Connection test failed!");
    }
}

void TSetupForm::OnSave() {
    settings_.proxyAddr = FromQt(AddressEdit->text());
    const std::string portText = FromQt(PortEdit->text());
    const std::optional<std::int32_t> port = netlyx::TextToInteger(portText);
    if (!port) {
        ReportException("'" + portText + "' is not a valid integer value");
        return;
    }
    if (!netlyx::IsValidPort(*port)) {
        ReportException("'" + portText + "' is not a valid port number (1 to 65535)");
        return;
    }
    // Reached only with a whole number from 1 to 65535; a port text such as "31x" or "0" leaves
    // the stored port as it was and the form open.
    settings_.proxyPort = *port;
    try {
        netlyx::SaveSettings(settings_);
    } catch (const std::exception& e) {
        ReportException(std::string("Cannot save the settings: ") + e.what());
        return;
    }
    close();
}

void TSetupForm::OnDiscard() {
    close();
}

void TSetupForm::closeEvent(QCloseEvent* event) {
    if (checking_)
        abandoned_ = true;
    QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the flag has to be set here as well as in
// closeEvent.
void TSetupForm::reject() {
    if (checking_)
        abandoned_ = true;
    QDialog::reject();
}

namespace netlyx {

void OfferInternetExplorerSettings(NetlyxSettings& settings) {
    using platform::RegistryRoot;
    using platform::RegistryValue;
    platform::RegistryDocument registry;
    try {
        registry = platform::ReadRegistry();
    } catch (const std::exception&) {
        return; // no registry to read: no browser known
    }
    const std::optional<RegistryValue> browser =
        registry.Value(RegistryRoot::ClassesRoot, "http\\shell\\open\\ddeexec\\Application", "");
    // The comparison is exact: only the text "IExplore" in a string value leads to the question,
    // and otherwise the settings stay untouched.
    if (!browser || browser->type != RegistryValue::Type::String || browser->text != "IExplore")
        return;
    const BoxResult answer = platform::ShowMessageBox(
        {"Confirmation",
         "Internet Explorer is configured as your default browser. Would you like to use its "
         "settings?",
         BoxButtons::YesNo, BoxIcon::Question, BoxResult::Yes});
    if (answer != BoxResult::Yes)
        return;

    constexpr char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    const std::optional<RegistryValue> enable =
        registry.Value(RegistryRoot::CurrentUser, kKey, "ProxyEnable");
    settings.useProxy = enable && enable->type == RegistryValue::Type::Dword && enable->dword != 0;
    const std::optional<RegistryValue> server =
        registry.Value(RegistryRoot::CurrentUser, kKey, "ProxyServer");
    if (!server || server->type != RegistryValue::Type::String) {
        settings.proxyAddr = kDefaultProxyAddr;
        settings.proxyPort = kDefaultProxyPort;
        return;
    }
    const size_t colon = server->text.find(':');
    // For "host:8080" the colon is at 4, giving the address "host" and the port 8080. With no
    // colon, substr takes the whole text and the port is 3128.
    settings.proxyAddr = server->text.substr(0, colon);
    // A list of per-protocol servers ("http=a:80;ftp=b:21") has no single port: the default.
    settings.proxyPort =
        colon == std::string::npos
            ? kDefaultProxyPort
            : TextToInteger(server->text.substr(colon + 1)).value_or(kDefaultProxyPort);
}

void InstallQtMessageBoxPresenter() {
    // Turns a request into a QMessageBox and the button pressed back into a BoxResult. It needs a
    // live QApplication, so RunSetupMode installs it after creating one and removes it before that
    // object goes.
    platform::SetMessageBoxPresenter([](const platform::MessageBoxRequest& request) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (request.icon) {
        case BoxIcon::None:
            icon = QMessageBox::NoIcon;
            break;
        case BoxIcon::Information:
            icon = QMessageBox::Information;
            break;
        case BoxIcon::Warning:
            icon = QMessageBox::Warning;
            break;
        case BoxIcon::Error:
            icon = QMessageBox::Critical;
            break;
        case BoxIcon::Question:
            icon = QMessageBox::Question;
            break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        switch (request.buttons) {
        case BoxButtons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case BoxButtons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case BoxButtons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case BoxButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        }
        auto toButton = [](BoxResult result) {
            switch (result) {
            case BoxResult::Ok:
                return QMessageBox::Ok;
            case BoxResult::Cancel:
                return QMessageBox::Cancel;
            case BoxResult::Yes:
                return QMessageBox::Yes;
            case BoxResult::No:
                return QMessageBox::No;
            }
            return QMessageBox::Ok;
        };
        QMessageBox box(icon, ToQt(request.caption), ToQt(request.text), buttons,
                        QApplication::activeWindow());
        box.setDefaultButton(toButton(request.defaultResult));
        switch (box.exec()) {
        case QMessageBox::Yes:
            return BoxResult::Yes;
        case QMessageBox::No:
            return BoxResult::No;
        case QMessageBox::Cancel:
            return BoxResult::Cancel;
        default:
            return BoxResult::Ok;
        }
    });
}

void RunSetup(NetlyxSettings& settings) {
    TSetupForm form(settings);
    // The form refers to this same settings object, so the import must come before Refresh for the
    // controls to show the imported values.
    OfferInternetExplorerSettings(settings);
    form.Refresh();
    form.exec();
}

int RunSetupMode(int argc, char** argv, NetlyxSettings& settings) {
    // QApplication ends the process when it finds no display, so the test comes first and the
    // function can still return. QT_QPA_PLATFORM passes, as it may name a platform that needs no
    // display.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("netlyx: the setup form needs a display (DISPLAY or WAYLAND_DISPLAY)\n", stderr);
        return 0;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(kTitle);
    InstallQtMessageBoxPresenter();
    RunSetup(settings);
    platform::SetMessageBoxPresenter(nullptr);
    return 0;
}

} // namespace netlyx
