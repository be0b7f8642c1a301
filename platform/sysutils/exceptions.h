// SPDX-License-Identifier: GPL-3.0-or-later
// The failures of the platform layer, as exceptions that carry the user-facing
// message. Handlers let them escape; the application's default error report shows
// what() to the user. Each class formats its own message so that every place that
// raises it words it the same way.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file "<path>". <system text>"
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& path, int errorCode);
};

// "Cannot open file "<path>". <system text>"
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& path, int errorCode);
};

// "Stream write error"
class EWriteError : public Exception {
public:
    EWriteError();
};

// A failed system call that the caller still has to put into words: it carries
// the errno value, so that the caller can pick its own message. The text is the
// system's own.
class EOSError : public Exception {
public:
    explicit EOSError(int errorCode);
    int Code() const { return code_; }

private:
    int code_;
};

// A text that the target code page or the log's line format cannot hold.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// "Unknown picture file extension (.<ext>)"
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// "JPEG error #<n>", n being libjpeg's message number.
class EJPEG : public Exception {
public:
    explicit EJPEG(int messageCode);
    int Code() const { return code_; }

private:
    int code_;
};
