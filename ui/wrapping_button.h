#pragma once

#include <QPushButton>
#include <QRadioButton>

namespace ovira {

// A push button whose caption wraps onto as many lines as the button's width needs, so a long status or
// message on a narrow column shows whole instead of cut at its ends. Its height follows its width.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the caption is drawn, for tests.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize frameExtra() const;
};

// A radio button whose caption wraps between words onto as many lines as the room beside its mark needs, so a long
// choice in a narrow panel shows whole. Its height follows its width; a click anywhere on it picks it.
class WrappingRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit WrappingRadioButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the caption is drawn, for tests.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QSize markExtra() const;
};

} // namespace ovira
