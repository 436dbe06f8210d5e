#pragma once

#include <QUrl>
#include <QWidget>

namespace ovira {

// The small window that shows one of the service's help pages. The browser is made when the window
// first shows, so the address can be set before the browser engine starts.
class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* owner);

    void navigate(const QUrl& address);
    QUrl address() const { return m_address; }

    QWidget* wbHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QUrl m_address;
};

} // namespace ovira
