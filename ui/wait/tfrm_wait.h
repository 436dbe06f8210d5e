#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace ovira {

// The small borderless waiting window: a status line, and a memo the self-update writes its steps to.
class TfrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* owner = nullptr);

    void setStatus(const QString& text);
    QString status() const;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ovira
