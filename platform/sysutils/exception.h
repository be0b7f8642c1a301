// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every failure the platform raises: an exception whose what() is the
// message the user is shown. Each E-class has a header of its own, named like it,
// and words its message itself, so that every place that raises it says the same;
// showing the message is left to the application's default error report.
#pragma once

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
