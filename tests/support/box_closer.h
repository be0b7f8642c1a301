// SPDX-License-Identifier: GPL-3.0-or-later
// Closes the application's modal message boxes as soon as they show, noting what
// each one showed, so that tests can run code that opens them.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool applicationModal = false;
};

class BoxCloser : public QObject {
    Q_OBJECT
public:
    BoxCloser();
    QList<SeenBox> seen;

private:
    void Poll();
    QTimer timer_;
};
