#include "jpegwriter.h"

#include "core/base/numbertext.h"
#include "core/base/savedfile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
#include <jpegint.h>
// clang-format on
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Exported by libjpeg since its first releases, though only its own header declares it.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL *htbl, long freq[]);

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

// The file grows straight in the QByteArray handed back, instead of in a buffer that libjpeg
// reallocates as it fills and that is then copied once more.
struct ByteArrayDestination {
    jpeg_destination_mgr base;
    QByteArray *out;
    qsizetype first;
};

void startOutput(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<ByteArrayDestination *>(info->dest);
    bool grown = true;
    try {
        dest->out->resize(dest->first);
    } catch (const std::bad_alloc &) {
        grown = false;
    }
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    dest->base.next_output_byte = reinterpret_cast<JOCTET *>(dest->out->data());
    dest->base.free_in_buffer = size_t(dest->out->size());
}

boolean growOutput(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<ByteArrayDestination *>(info->dest);
    const qsizetype used = dest->out->size();
    bool grown = true;
    try {
        dest->out->resize(used * 2);
    } catch (const std::bad_alloc &) {
        grown = false;
    }
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    dest->base.next_output_byte = reinterpret_cast<JOCTET *>(dest->out->data()) + used;
    dest->base.free_in_buffer = size_t(dest->out->size() - used);
    return TRUE;
}

void endOutput(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<ByteArrayDestination *>(info->dest);
    dest->out->resize(dest->out->size() - qsizetype(dest->base.free_in_buffer));
}

// Optimised coding first counts how often each Huffman symbol occurs in the whole picture, and
// libjpeg does it a coefficient at a time, branching on each: a quarter of a conversion's time.
// This counts the same symbols from a mask of the nonzero coefficients in zigzag order, so the
// tables, and the file, come out the same; libjpeg still builds the tables and writes the file.
class SymbolCounter
{
public:
    // Takes over the counting of a compression just started, when it codes the way counted here.
    static bool install(j_compress_ptr info, SymbolCounter &counter)
    {
        if (!info->optimize_coding || info->arith_code || info->progressive_mode ||
            info->num_scans != 1 || info->restart_interval != 0 || !info->entropy)
            return false;
        std::memset(counter.m_dc, 0, sizeof counter.m_dc);
        std::memset(counter.m_ac, 0, sizeof counter.m_ac);
        std::memset(counter.m_lastDc, 0, sizeof counter.m_lastDc);
        counter.m_maxAc = (1 << (info->data_precision + 2)) - 1;
        counter.m_maxDc = (1 << (info->data_precision + 3)) - 1;
        info->client_data = &counter;
        info->entropy->encode_mcu = &SymbolCounter::countMcu;
        info->entropy->finish_pass = &SymbolCounter::makeTables;
        return true;
    }

private:
    struct Tables {
        std::uint8_t natural[64];     // zigzag position -> natural position
        std::uint64_t zigzag[8][256]; // a row's nonzero columns -> their zigzag bits
    };

    static const Tables &tables()
    {
        static const Tables t = [] {
            Tables made{};
            int at = 0;
            // The zigzag walk: along the anti-diagonals, turning at the edges.
            for (int sum = 0; sum < 15; ++sum) {
                for (int i = 0; i <= sum; ++i) {
                    const int row = sum % 2 ? i : sum - i;
                    const int col = sum - row;
                    if (row < 8 && col < 8)
                        made.natural[at++] = std::uint8_t(row * 8 + col);
                }
            }
            int zig[64];
            for (int k = 0; k < 64; ++k)
                zig[made.natural[k]] = k;
            for (int row = 0; row < 8; ++row)
                for (int bits = 0; bits < 256; ++bits) {
                    std::uint64_t mask = 0;
                    for (int col = 0; col < 8; ++col)
                        if (bits >> col & 1)
                            mask |= std::uint64_t(1) << zig[row * 8 + col];
                    made.zigzag[row][bits] = mask;
                }
            return made;
        }();
        return t;
    }

    static int bitLength(unsigned v) { return v ? 32 - __builtin_clz(v) : 0; }

    // Bit i set when coefficient i (natural order) is not zero.
    static std::uint64_t nonzero(const JCOEF *block)
    {
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (int at = 0; at < 64; at += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + at + 8));
            const __m128i zeros =
                _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
            mask |= std::uint64_t(~unsigned(_mm_movemask_epi8(zeros)) & 0xFFFFu) << at;
        }
#else
        for (int at = 0; at < 64; ++at)
            mask |= std::uint64_t(block[at] != 0) << at;
#endif
        return mask;
    }

    static boolean countMcu(j_compress_ptr info, JBLOCKROW *mcu)
    {
        auto &self = *static_cast<SymbolCounter *>(info->client_data);
        const Tables &t = tables();
        unsigned tooLarge = 0;
        for (int b = 0; b < info->blocks_in_MCU; ++b) {
            const int ci = info->MCU_membership[b];
            const jpeg_component_info *component = info->cur_comp_info[ci];
            const JCOEF *block = mcu[b][0];

            const int diff = block[0] - self.m_lastDc[ci];
            self.m_lastDc[ci] = block[0];
            const unsigned dc = unsigned(diff < 0 ? -diff : diff);
            tooLarge |= dc > unsigned(self.m_maxDc);
            ++self.m_dc[component->dc_tbl_no][bitLength(dc)];

            const std::uint64_t natural = nonzero(block);
            std::uint64_t zig = 0;
            for (int row = 0; row < 8; ++row)
                zig |= t.zigzag[row][(natural >> (row * 8)) & 0xFF];
            zig &= ~std::uint64_t(1);

            long *ac = self.m_ac[component->ac_tbl_no];
            int last = 0;
            while (zig) {
                const int k = __builtin_ctzll(zig);
                zig &= zig - 1;
                int run = k - last - 1;
                ac[0xF0] += run >> 4; // sixteen zeros each
                run &= 15;
                const int v = block[t.natural[k]];
                const unsigned magnitude = unsigned(v < 0 ? -v : v);
                tooLarge |= magnitude > unsigned(self.m_maxAc);
                ++ac[(run << 4) + bitLength(magnitude)];
                last = k;
            }
            ac[0] += last < 63; // end of block
        }
        if (tooLarge)
            ERREXIT(info, JERR_BAD_DCT_COEF);
        return TRUE;
    }

    static void makeTables(j_compress_ptr info)
    {
        auto &self = *static_cast<SymbolCounter *>(info->client_data);
        bool doneDc[NUM_HUFF_TBLS] = {}, doneAc[NUM_HUFF_TBLS] = {};
        for (int ci = 0; ci < info->comps_in_scan; ++ci) {
            const jpeg_component_info *component = info->cur_comp_info[ci];
            const int dc = component->dc_tbl_no, ac = component->ac_tbl_no;
            if (!doneDc[dc]) {
                if (!info->dc_huff_tbl_ptrs[dc])
                    info->dc_huff_tbl_ptrs[dc] = jpeg_alloc_huff_table(j_common_ptr(info));
                jpeg_gen_optimal_table(info, info->dc_huff_tbl_ptrs[dc], self.m_dc[dc]);
                doneDc[dc] = true;
            }
            if (!doneAc[ac]) {
                if (!info->ac_huff_tbl_ptrs[ac])
                    info->ac_huff_tbl_ptrs[ac] = jpeg_alloc_huff_table(j_common_ptr(info));
                jpeg_gen_optimal_table(info, info->ac_huff_tbl_ptrs[ac], self.m_ac[ac]);
                doneAc[ac] = true;
            }
        }
    }

    // 257: the library's table builder takes one slot more than there are symbols.
    long m_dc[NUM_HUFF_TBLS][257];
    long m_ac[NUM_HUFF_TBLS][257];
    int m_lastDc[MAX_COMPS_IN_SCAN];
    int m_maxAc = 0;
    int m_maxDc = 0;
};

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
    if (rgb.isNull())
        return {};

    QByteArray out;
    SymbolCounter counter;
    jpeg_compress_struct info{};
    ErrorManager err{};
    ByteArrayDestination dest{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return {};
    }
    jpeg_create_compress(&info);
    dest.base.init_destination = startOutput;
    dest.base.empty_output_buffer = growOutput;
    dest.base.term_destination = endOutput;
    dest.out = &out;
    // About what a photo takes at a high quality; the buffer doubles when it does not suffice.
    dest.first = std::max<qsizetype>(4096, qsizetype(rgb.width()) * rgb.height() / 4);
    info.dest = &dest.base;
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
    SymbolCounter::install(&info, counter);
    JSAMPROW rows[16];
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        const int count = std::min(16, int(info.image_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(rgb.constScanLine(first + i));
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return out;
}

bool JpegWriter::write(const QImage &image, const QString &path, const JpegOptions &options)
{
    const QByteArray bytes = encode(image, options);
    if (bytes.isEmpty())
        return false;
    return SavedFile::write(path, bytes);
}
