// JPEG files through libjpeg: read as RGB (CMYK and YCCK converted here, minding the inverted
// CMYK that Adobe applications write) and written at a chosen quality. A warning is an error,
// a progressive file has a bounded number of scans, and the declared size is weighed against
// what the file's data can hold before any pixel memory is taken.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "runtime/image_formats.h"
#include "runtime/pictures.h"

namespace rt {
namespace {

// Real encoders write at most a few dozen scans; each scan walks every block of the picture.
constexpr int kMaxScans = 100;

struct JpegError {
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    JpegError* failure = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Level -1 is a warning (corrupt or missing data that libjpeg would paper over): an error here.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegErrorExit(info);
}

void JpegQuiet(j_common_ptr) {}

// Errors (and, when reading, warnings) leave through the jump; nothing is printed.
jpeg_error_mgr* InstallErrors(JpegError* failure, bool warningsFail) {
    jpeg_std_error(&failure->manager);
    failure->manager.error_exit = JpegErrorExit;
    if (warningsFail) failure->manager.emit_message = JpegMessage;
    failure->manager.output_message = JpegQuiet;
    failure->message[0] = '\0';
    return &failure->manager;
}

void JpegProgress(j_common_ptr info) {
    const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        JpegError* failure = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", kMaxScans);
        std::longjmp(failure->jump, 1);
    }
}

// Every Huffman-coded block takes at least one bit in some scan of one of its components
// (a DC code); arithmetic coding can go below that, so only the picture limit bounds it.
bool DataCanHoldPicture(const jpeg_decompress_struct& info, size_t size, std::string* error) {
    if (info.arith_code) return true;
    uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < info.num_components; ++c) {
        const uint64_t blocks = uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
        fewest = blocks < fewest ? blocks : fewest;
    }
    if (fewest / 8 <= size) return true;
    return ImageFail(error, "JPEG file is truncated or corrupt: " + std::to_string(info.image_width) + " x " +
                                std::to_string(info.image_height) + " needs at least " + std::to_string(fewest / 8) +
                                " bytes of data, the file has " + std::to_string(size));
}

// CMYK as stored to RGB: Adobe's files store each ink inverted (255 = no ink), others as ink.
void CmykRow(const uint8_t* cmyk, bool inverted, int32_t width, uint8_t* rgb) {
    for (int32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const uint32_t k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = inverted ? cmyk[i] : 255u - cmyk[i];
            rgb[i] = uint8_t((c * k + 127) / 255);
        }
    }
}

}  // namespace

// libjpeg reports errors through longjmp: nothing with a destructor is made in this frame past
// setjmp, the line buffers belong to libjpeg's own pool, and `dib` is the caller's.
bool DecodeJpeg(const uint8_t* data, size_t size, int32_t depth, Bytes* dib, std::string* error) {
    dib->clear();
    jpeg_decompress_struct info;
    JpegError failure;
    info.err = InstallErrors(&failure, true);
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        dib->clear();
        return ImageFail(error, std::string("JPEG file is corrupt or truncated: ") + failure.message);
    }
    jpeg_create_decompress(&info);
    failure.progress.progress_monitor = JpegProgress;
    info.progress = &failure.progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    DibLayout layout;
    if (!PlanDib(info.image_width, info.image_height, depth, 0, PictureByteLimit(), &layout)) {
        const std::string reason = OverLimitReason(info.image_width, info.image_height, depth, 0);
        jpeg_destroy_decompress(&info);
        return ImageFail(error, "JPEG picture is too large: " + reason);
    }
    if (!DataCanHoldPicture(info, size, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const JDIMENSION channels = cmyk ? 4 : 3;
    JSAMPARRAY line = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * channels, 1);
    JSAMPARRAY rgb = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * 3, 1);
    StartDib(layout, {}, dib);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        jpeg_read_scanlines(&info, line, 1);
        if (cmyk) CmykRow(line[0], info.saw_Adobe_marker != 0, layout.width, rgb[0]);
        WriteRgbRow(dib->data() + DibRowOffset(layout, y), depth, cmyk ? rgb[0] : line[0], layout.width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeJpeg(const Bytes& dib, const DibLayout& layout, int quality, Bytes* file, std::string* error) {
    file->clear();
    jpeg_compress_struct info;
    JpegError failure;
    info.err = InstallErrors(&failure, false);
    // Written only by libjpeg through its address, so it holds its value across the longjmp.
    struct {
        unsigned char* memory = nullptr;
        unsigned long bytes = 0;
    } out;
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(out.memory);
        return ImageFail(error, std::string("JPEG: ") + failure.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out.memory, &out.bytes);
    info.image_width = JDIMENSION(layout.width);
    info.image_height = JDIMENSION(layout.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPARRAY line = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.image_width * 3, 1);
    while (info.next_scanline < info.image_height) {
        const int32_t y = int32_t(info.next_scanline);
        for (int32_t x = 0; x < layout.width; ++x) {
            const uint32_t colour = DibColour(dib.data(), layout, x, y);
            line[0][x * 3] = uint8_t(colour >> 16);
            line[0][x * 3 + 1] = uint8_t(colour >> 8);
            line[0][x * 3 + 2] = uint8_t(colour);
        }
        jpeg_write_scanlines(&info, line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    file->assign(out.memory, out.memory + out.bytes);
    std::free(out.memory);
    return true;
}

}  // namespace rt
