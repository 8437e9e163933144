// JPEG pictures through libjpeg. Every decoder error comes back as an EJPEG
// exception carrying libjpeg's message: the process never exits from inside it.
#include <SDL.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings on a damaged but readable file are not worth a word on stderr.
extern "C" void onJpegMessage(j_common_ptr) {}

// The pictures are shown unscaled in a 500 x 420 window, so nothing past that
// is ever seen; four times as wide and five times as high leaves room for any
// picture meant for it, and bounds the decoded bitmap at 16 MB.
constexpr int MaxSide = 2048;
// Every scan of a progressive file passes over the whole picture: a small
// file with thousands of tiny scans would take seconds. Ours have 14; the
// usual encoders' scripts have about 10.
constexpr int MaxScans = 100;

extern "C" void onJpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans in a progressive picture", MaxScans);
        std::longjmp(err->jump, 1);
    }
}

struct HeaderInfo {
    int width;
    int height;
    int progressive;
};

// Plain C-style routine: nothing with a destructor lives across the setjmp.
// With out == null only the header is read. Returns 0, or 1 with err->message set.
int runDecoder(const std::uint8_t* data, std::size_t size, HeaderInfo* info, SDL_Surface* out, ErrorManager* err) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err->pub);
    err->pub.error_exit = onJpegError;
    err->pub.output_message = onJpegMessage;
    err->message[0] = '\0';
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = onJpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    info->width = static_cast<int>(cinfo.image_width);
    info->height = static_cast<int>(cinfo.image_height);
    info->progressive = cinfo.progressive_mode ? 1 : 0;
    if (info->width > MaxSide || info->height > MaxSide) {
        std::snprintf(err->message, sizeof err->message, "picture of %d x %d pixels is larger than %d x %d",
                      info->width, info->height, MaxSide, MaxSide);
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    if (out) {
        if (out->w != info->width || out->h != info->height) {
            std::snprintf(err->message, sizeof err->message, "JPEG image changed size");
            jpeg_destroy_decompress(&cinfo);
            return 1;
        }
        // Straight into the surface's B, G, R, X byte order.
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = static_cast<JSAMPROW>(out->pixels) +
                           static_cast<std::size_t>(cinfo.output_scanline) * static_cast<std::size_t>(out->pitch);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
    if (size == 0) throw EJPEG("JPEG error: empty picture data");
    ErrorManager err;
    HeaderInfo info{0, 0, 0};
    if (runDecoder(data, size, &info, nullptr, &err) != 0) throw EJPEG(std::string("JPEG error: ") + err.message);
    data_.assign(data, data + size);
    width_ = info.width;
    height_ = info.height;
    progressive_ = info.progressive != 0;
    decoded_.reset();
}

void TJPEGImage::Decode() {
    if (decoded_ || data_.empty()) return;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width_, height_);
    ErrorManager err;
    HeaderInfo info{0, 0, 0};
    if (runDecoder(data_.data(), data_.size(), &info, bitmap->Canvas().Surface(), &err) != 0)
        throw EJPEG(std::string("JPEG error: ") + err.message);
    decoded_ = std::move(bitmap);
}

TBitmap& TJPEGImage::Bitmap() {
    Decode();
    return *decoded_;
}

void TJPEGImage::Draw(TCanvas& canvas, int x, int y) {
    if (data_.empty()) return;
    Decode();
    decoded_->Draw(canvas, x, y);
}
