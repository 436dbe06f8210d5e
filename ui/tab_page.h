#pragma once

#include <QWidget>

namespace ovira {

// One page of the main window. The page headers are hidden; pages are reached through ShowTab.
class TabPage : public QWidget {
    Q_OBJECT
public:
    explicit TabPage(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

private:
    QString m_caption;
};

} // namespace ovira
