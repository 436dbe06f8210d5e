#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace ovira {

// The small borderless waiting window: a status line, and a memo the self-update writes its steps to.
class TfrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* owner = nullptr);

    void setStatus(const QString& text);
    QString status() const;
    // The memo of the self-update's steps: shown (as high as asked), a line added, its last line replaced. Only the
    // self-update writes to it, so it is made when first asked for.
    QPlainTextEdit* lines();
    bool linesShown() const;
    void showLines();
    void setLinesHeight(int height);
    void addLine(const QString& line);
    void replaceLastLine(const QString& line);

    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_lines = nullptr;
};

} // namespace ovira
