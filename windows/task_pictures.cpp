// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/task_pictures.h"

#include "platform/graphics/e_invalid_graphic.h"
#include "platform/graphics/e_jpeg.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "windows/jpeg_header.h"

#include <cwctype>
#include <vector>

#include <wincodec.h>

namespace {

// Turns JPEG bytes, from the program's resources or from a file, into a TaskPicture that owns a
// 32-bit bitmap. Both loaders end in DecodeJpeg, which checks the header, builds a chain of WIC
// objects and has the last one write its pixels straight into the bitmap's memory. The smart
// pointer releases those objects on return and on a throw alike. COM has to be initialized on the
// calling thread first.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_ != nullptr)
            p_->Release();
    }
    // For calls that fill in a pointer. One already held would be overwritten without a Release,
    // so use it only while empty.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// The decoder's verdict when WIC refuses data whose header libjpeg would take:
// the data breaks off or is damaged later on.
constexpr int DamagedData = jpeg_message::InputEof;

std::unique_ptr<TaskPicture> DecodeJpeg(const std::vector<std::uint8_t>& bytes) {
    // A verdict of 0 lets the data through; another value is the message number the exception
    // carries.
    if (const int verdict = JpegHeaderVerdict(bytes); verdict != 0)
        throw EJPEG(verdict);
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The chain stops at the first failure, so no step uses an object that an earlier one didn't
    // make. The stream reads the caller's bytes in place, so they must stay unchanged until the
    // pixels are copied.
    const bool decoded =
        SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(factory.Out()))) &&
        SUCCEEDED(factory->CreateStream(stream.Out())) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                               static_cast<DWORD>(bytes.size()))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), &GUID_ContainerFormatJpeg,
                                                   WICDecodeMetadataCacheOnDemand,
                                                   decoder.Out())) &&
        SUCCEEDED(decoder->GetFrame(0, frame.Out())) &&
        SUCCEEDED(frame->GetSize(&width, &height)) &&
        SUCCEEDED(factory->CreateFormatConverter(converter.Out())) &&
        SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                        WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom));
    if (!decoded || width == 0 || height == 0)
        throw EJPEG(DamagedData);

    void* pixels = nullptr;
    const HBITMAP bitmap =
        CreateTopDownBitmap(static_cast<int>(width), static_cast<int>(height), &pixels);
    if (bitmap == nullptr)
        throw EJPEG(jpeg_message::OutOfMemory);
    // The picture takes the bitmap before the copy, so a throw below still deletes it.
    auto picture =
        std::make_unique<TaskPicture>(bitmap, static_cast<int>(width), static_cast<int>(height));
    // Four bytes a pixel keep each row on the 4-byte boundary a DIB needs, without padding: 101
    // pixels make 404 bytes.
    const UINT stride = width * 4;
    // WIC may decode only when pixels are asked for, so damage past the header can first show up
    // here.
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels))))
        throw EJPEG(DamagedData);
    return picture;
}

// The characters after the last "." of the file name, as written.
std::wstring Extension(const std::wstring& path) {
    const std::size_t name = path.find_last_of(L"\\/");
    const std::size_t dot = path.find_last_of(L'.');
    // A dot in a folder's name doesn't count: "a.b\c" has its last separator at 3 and its last dot
    // at 1, so the extension is empty.
    if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name))
        return {};
    return path.substr(dot + 1);
}

// Only `a` is lowered, so `b` must be given in lower case.
bool SameLetters(std::wstring a, const wchar_t* b) {
    for (wchar_t& c : a)
        c = static_cast<wchar_t>(std::towlower(c));
    return a == b;
}

std::vector<std::uint8_t> ReadPictureFile(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // When the buffer is too small the call returns the size it needs, and on failure 0. Both
    // leave `full` empty, and the error then shows the path as it was given.
    full.resize(length < full.size() ? length : 0);
    const std::string shown = WideToUtf8(full.empty() ? path : full);
    // Other readers are admitted, writers refused.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw EFOpenError(shown, ErrnoFromLastError());
    std::vector<std::uint8_t> bytes;
    // The failure is kept here and thrown after CloseHandle, so that a failed read doesn't leave
    // the file open and closing it can't change the code.
    DWORD error = ERROR_SUCCESS;
    LARGE_INTEGER size{};
    // The limit of 2147483647 bytes also keeps the size within the DWORD that ReadFile takes.
    if (!::GetFileSizeEx(file, &size) || size.QuadPart > 0x7FFFFFFF) {
        error = size.QuadPart > 0x7FFFFFFF ? ERROR_FILE_TOO_LARGE : ::GetLastError();
    } else {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() &&
            !::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
            error = ::GetLastError();
        // Cuts the buffer to what was read. An empty file skips the read and comes back as an
        // empty vector, left for the header check to judge.
        bytes.resize(got);
    }
    ::CloseHandle(file);
    if (error != ERROR_SUCCESS)
        throw EFOpenError(shown, ErrnoFromWindowsError(error));
    return bytes;
}

} // namespace

HBITMAP CreateTopDownBitmap(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order in which CopyPixels writes the
    // rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

TaskPicture::TaskPicture(HBITMAP bitmap, int width, int height)
    : bitmap_(bitmap), width_(width), height_(height) {}

// The bitmap mustn't be selected into a device context at this point, as DeleteObject would then
// fail.
TaskPicture::~TaskPicture() {
    ::DeleteObject(bitmap_);
}

std::unique_ptr<TaskPicture> LoadTask1Picture() {
    const HRSRC found = ::FindResourceW(nullptr, L"TASK1", MAKEINTRESOURCEW(10)); // RT_RCDATA
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
    // A resource that can't be found or loaded arrives here as null, so one check covers all the
    // steps.
    const auto* data = static_cast<const std::uint8_t*>(::LockResource(loaded));
    if (data == nullptr)
        throw EInvalidGraphic("Task 1's picture is missing from the program");
    return DecodeJpeg(std::vector<std::uint8_t>(data, data + ::SizeofResource(nullptr, found)));
}

std::unique_ptr<TaskPicture> LoadPictureFile(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    // The format is settled before the file is touched.
    const std::wstring extension = Extension(wide);
    // "A.JPG" passes; "a.png" is refused with "(.png)", and a name without an extension with
    // "(.)".
    if (!SameLetters(extension, L"jpg") && !SameLetters(extension, L"jpeg"))
        throw EInvalidGraphic("Unknown picture file extension (." + WideToUtf8(extension) + ")");
    return DecodeJpeg(ReadPictureFile(wide));
}
