#include "jpegwriter.h"

#include "core/base/numbertext.h"
#include "core/base/savedfile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace
{

int percent(const QString &text, int fallback)
{
    const auto v = NumberText::parse(text);
    if (!v || !std::isfinite(*v))
        return fallback;
    return int(std::clamp(std::nearbyint(*v), 0.0, 100.0));
}

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

} // namespace

int JpegOptions::qualityValue() const
{
    return percent(quality, 75);
}

int JpegOptions::smoothingValue() const
{
    return percent(smoothing, 0);
}

QByteArray JpegWriter::encode(const QImage &image, const JpegOptions &options)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.qualityValue(), TRUE);
    info.smoothing_factor = options.smoothingValue();
    // Slow: the most exact transform; fast: the fast integer one; automatic: the library's own.
    info.dct_method = options.method == 1   ? JDCT_IFAST
                      : options.method == 2 ? JDCT_DEFAULT
                                            : JDCT_FLOAT;
    if (options.best) {
        info.optimize_coding = TRUE;
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

bool JpegWriter::write(const QImage &image, const QString &path, const JpegOptions &options)
{
    const QByteArray bytes = encode(image, options);
    if (bytes.isEmpty())
        return false;
    return SavedFile::write(path, bytes);
}
