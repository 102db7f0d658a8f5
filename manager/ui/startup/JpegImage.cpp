/*
 * Decodes a JPEG held in memory into an RGB image with libjpeg. Fatal library errors jump back
 * into DecodeJpeg, which frees the decoder and returns a null image, with the reason in error if
 * the caller passed one.
 */
#include "manager/ui/startup/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// base must stay first: libjpeg knows only its address, and onError casts that back to the whole
// structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}

} // namespace

QImage DecodeJpeg(const QByteArray &data, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty picture");
        return {};
    }
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    // Everything the jump can skip lives outside this frame's locals that change.
    static thread_local QImage image;
    // Being static, the image keeps a defined value after the jump; being per thread, it is not
    // shared by parallel decodes.
    image = QImage();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        image = QImage();
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QStringLiteral("picture too large");
        return {};
    }
    while (info.output_scanline < info.output_height) {
        // Rows are fetched singly because QImage pads them to four bytes: 5 pixels take 15 bytes
        // but occupy 16.
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = image;
    // Drops the static reference so the pixels do not outlive the caller's copy.
    image = QImage();
    return result;
}
