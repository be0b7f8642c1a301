// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

// clang-format off: jpeglib.h needs stdio's FILE and size_t first.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

namespace {

// Opened at the first decode: loaded at start, it would cost every start its
// relocation and lengthen every other library's symbol search.
struct Libjpeg {
    decltype(&jpeg_std_error) std_error;
    decltype(&jpeg_CreateDecompress) create_decompress;
    decltype(&jpeg_destroy_decompress) destroy_decompress;
    decltype(&jpeg_mem_src) mem_src;
    decltype(&jpeg_read_header) read_header;
    decltype(&jpeg_calc_output_dimensions) calc_output_dimensions;
    decltype(&jpeg_start_decompress) start_decompress;
    decltype(&jpeg_read_scanlines) read_scanlines;
    decltype(&jpeg_finish_decompress) finish_decompress;
};

template <class Function> bool Resolve(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

// The library's functions, or null when it can't be opened; opened once.
const Libjpeg* OpenLibjpeg() {
    static const Libjpeg* const opened = []() -> const Libjpeg* {
        void* library = ::dlopen(FIZTEST_LIBJPEG_SONAME, RTLD_NOW | RTLD_LOCAL);
        static Libjpeg lib;
        const bool found =
            library != nullptr && Resolve(library, "jpeg_std_error", &lib.std_error) &&
            Resolve(library, "jpeg_CreateDecompress", &lib.create_decompress) &&
            Resolve(library, "jpeg_destroy_decompress", &lib.destroy_decompress) &&
            Resolve(library, "jpeg_mem_src", &lib.mem_src) &&
            Resolve(library, "jpeg_read_header", &lib.read_header) &&
            Resolve(library, "jpeg_calc_output_dimensions", &lib.calc_output_dimensions) &&
            Resolve(library, "jpeg_start_decompress", &lib.start_decompress) &&
            Resolve(library, "jpeg_read_scanlines", &lib.read_scanlines) &&
            Resolve(library, "jpeg_finish_decompress", &lib.finish_decompress);
        return found ? &lib : nullptr;
    }();
    return opened;
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Back into DecodeJpeg, which reads pub.msg_code.
[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings (a file that breaks off, corrupt data) go unreported: the picture
// shows what could be decoded.
void DropMessage(j_common_ptr, int) {}
void DropOutput(j_common_ptr) {}

[[noreturn]] void Fail(j_common_ptr cinfo, int code) {
    cinfo->err->msg_code = code;
    cinfo->err->error_exit(cinfo);
    std::abort(); // error_exit above never returns
}

// Called while libjpeg absorbs a multi-scan file.
void WatchScans(j_common_ptr cinfo) {
    const j_decompress_ptr dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxJpegScans)
        Fail(cinfo, JERR_OUT_OF_MEMORY);
}

// Adobe's files, nearly every CMYK JPEG, store the inks inverted.
void CmykRowToRgb(const JSAMPLE* cmyk, unsigned char* rgb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const int ink = inverted ? cmyk[i] : 255 - cmyk[i];
            rgb[i] = static_cast<unsigned char>((ink * k + 127) / 255);
        }
    }
}

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
    return (value + step - 1) / step * step;
}

// The decode's peak, from the header: the output rows and, when the components
// don't all come in one scan, libjpeg's whole-image coefficient arrays (a DCT
// block per 8 x 8 pixels of each component, padded as libjpeg pads them).
std::uint64_t DecodeMemory(const jpeg_decompress_struct& cinfo, std::size_t stride) {
    std::uint64_t bytes = std::uint64_t{stride} * cinfo.output_height;
    if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
        for (int i = 0; i < cinfo.num_components; ++i) {
            const jpeg_component_info& c = cinfo.comp_info[i];
            bytes += RoundUp(c.width_in_blocks, static_cast<std::uint64_t>(c.h_samp_factor)) *
                     RoundUp(c.height_in_blocks, static_cast<std::uint64_t>(c.v_samp_factor)) *
                     sizeof(JBLOCK);
        }
    }
    return bytes;
}

} // namespace

int JpegOutOfMemoryCode() {
    return JERR_OUT_OF_MEMORY;
}

int DecodeJpeg(const std::uint8_t* bytes, std::size_t size, JpegPixels* out) {
    // What must survive a longjmp: plain structs, no local changed after setjmp.
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    jpeg_progress_mgr progress;
    *out = JpegPixels{};
    const Libjpeg* const lib = OpenLibjpeg();
    if (lib == nullptr)
        return JERR_NOT_COMPILED;

    cinfo.err = lib->std_error(&err.pub);
    err.pub.error_exit = OnFatalError;
    err.pub.emit_message = DropMessage;
    err.pub.output_message = DropOutput;
    if (setjmp(err.jump)) {
        lib->destroy_decompress(&cinfo);
        std::free(out->data);
        *out = JpegPixels{};
        return err.pub.msg_code;
    }

    lib->create_decompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegWorkMemory;
    progress.progress_monitor = WatchScans;
    cinfo.progress = &progress;
    // An empty buffer makes libjpeg fail here with its "empty input file".
    lib->mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    lib->read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = JCS_RGB;
    lib->calc_output_dimensions(&cinfo);
    if (static_cast<std::uint64_t>(cinfo.output_width) * cinfo.output_height > kMaxJpegPixels)
        Fail(reinterpret_cast<j_common_ptr>(&cinfo), JERR_OUT_OF_MEMORY);

    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->channels = cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    out->stride =
        (static_cast<std::size_t>(cinfo.output_width) * out->channels + 3) & ~std::size_t{3};
    if (DecodeMemory(cinfo, out->stride) > kMaxJpegDecodeMemory)
        Fail(reinterpret_cast<j_common_ptr>(&cinfo), JERR_OUT_OF_MEMORY);
    out->data = static_cast<unsigned char*>(std::malloc(out->stride * cinfo.output_height));
    if (out->data == nullptr)
        Fail(reinterpret_cast<j_common_ptr>(&cinfo), JERR_OUT_OF_MEMORY);

    lib->start_decompress(&cinfo);
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk) {
        cmykRow = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                          cinfo.output_width * 4, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* target = out->data + out->stride * cinfo.output_scanline;
        JSAMPROW row = cmyk ? cmykRow[0] : target;
        // The memory source never suspends; a zero count would loop for ever.
        if (lib->read_scanlines(&cinfo, &row, 1) != 1)
            Fail(reinterpret_cast<j_common_ptr>(&cinfo), JERR_CANT_SUSPEND);
        if (cmyk)
            CmykRowToRgb(row, target, cinfo.output_width, cinfo.saw_Adobe_marker);
    }
    lib->finish_decompress(&cinfo);
    lib->destroy_decompress(&cinfo);
    return 0;
}
