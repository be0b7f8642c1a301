// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Runs one child process per data row and checks its ending.
class SessionEndTest : public QObject {
    Q_OBJECT
private slots:
    void endsWithOneCloseHandling_data();
    void endsWithOneCloseHandling();
};
