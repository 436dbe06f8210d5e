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
    // The memo of the self-update's steps: shown (as high as asked), a line added, its last line replaced.
    void showLines();
    void setLinesHeight(int height);
    void addLine(const QString& line);
    void replaceLastLine(const QString& line);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace ovira
