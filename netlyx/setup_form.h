#pragma once
// Setup mode: the form "HTTP Proxy Server Setup" in which the user edits the proxy
// settings, tests the proxy and saves.

#include "netlyx/settings.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSetupForm : public QDialog {
    Q_OBJECT
public:
    // The form edits `settings`, which must outlive it.
    explicit TSetupForm(netlyx::NetlyxSettings& settings, QWidget* parent = nullptr);

    // Puts the settings in memory into the controls; what the user typed is replaced.
    void Refresh();

    // True while a connection test waits for its connection.
    bool Checking() const { return checking_; }

    QGroupBox* GroupBox2;
    QRadioButton* EnableProxyBtn;
    QRadioButton* DisableProxyBtn;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* AddressEdit;
    QLineEdit* PortEdit;
    QPushButton* CheckProxyBtn;
    QPushButton* SaveBtn;
    QPushButton* DiscardBtn;

public slots:
    void OnEnable();
    void OnDisable();
    void OnCheck();
    void OnSave();
    void OnDiscard();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Makes the controls from the form's layout table.
    void BuildControls();
    void SetButtonsEnabled(bool enabled);

    netlyx::NetlyxSettings& settings_;
    bool checking_ = false;
    bool abandoned_ = false;
};

namespace netlyx {

// The import offered when Internet Explorer is the default browser: asks the
// question and, on Yes, takes its proxy settings into `settings` (memory only).
void OfferInternetExplorerSettings(NetlyxSettings& settings);

// Shows message boxes as QMessageBox (platform::ShowMessageBox still prints them
// and honours VANTORRA_NO_DIALOGS).
void InstallQtMessageBoxPresenter();

// Setup mode: needs a QApplication. Returns when the form is closed.
void RunSetup(NetlyxSettings& settings);

// The whole setup mode of the program: creates the application and runs the form.
// Returns the exit code (always 0).
int RunSetupMode(int argc, char** argv, NetlyxSettings& settings);

} // namespace netlyx
