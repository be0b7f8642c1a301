// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict libjpeg's header read gives on a JPEG's bytes, for the Windows
// program, whose decoder (WIC) has no message numbers of its own: walking the
// markers up to the first scan as libjpeg does, it names the same message
// number ("JPEG error #n") that the Linux program reports for a file that
// isn't JPEG or whose header is damaged. Decoding is left to the caller.
#pragma once

#include <cstdint>
#include <span>

// libjpeg's message numbers (jerror.h, library version 62) that a header read
// ends with.
namespace jpeg_message {
constexpr int BadLength = 11;
constexpr int EmptyImage = 32;
constexpr int InputEmpty = 42;
constexpr int InputEof = 43;
constexpr int NoImage = 51;
constexpr int NoSoi = 53;
constexpr int OutOfMemory = 54;
constexpr int SofDuplicate = 58;
constexpr int SofNoSos = 59;
constexpr int SofUnsupported = 60;
constexpr int SoiDuplicate = 61;
constexpr int SosNoSof = 62;
constexpr int UnknownMarker = 68;
} // namespace jpeg_message

// 0 when libjpeg would read the header up to the first scan, else its message
// number. Data that ends early reads as an end-of-image marker, as libjpeg's
// memory source supplies one.
int JpegHeaderVerdict(std::span<const std::uint8_t> bytes);
