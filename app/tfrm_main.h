#pragma once

#include "app/net/posting_threads.h"

#include <QMainWindow>

namespace ovira {

class ProgramServices;

// The main window: hosts every page, the header, the timers and the keys.
class TfrmMain : public QMainWindow, public PostingOperations {
    Q_OBJECT
public:
    explicit TfrmMain(ProgramServices& services, QWidget* parent = nullptr);

    void showPlainMessage(const QString& text) override;

private:
    ProgramServices& m_services;
};

} // namespace ovira
