// SPDX-License-Identifier: GPL-3.0-or-later
// QVERIFY_THROWS_EXCEPTION where Qt Test lacks it (before Qt 6.3), spelled
// with the older macro that Qt 5 has; with a newer Qt Test, Qt's own.
#pragma once

#include <QTest>

#ifndef QVERIFY_THROWS_EXCEPTION
#define QVERIFY_THROWS_EXCEPTION(exceptiontype, ...)                                               \
    QVERIFY_EXCEPTION_THROWN((__VA_ARGS__), exceptiontype)
#endif
