#pragma once

#include <QString>

// How a JPEG file is written: the options page's settings, as typed.
struct JpegOptions {
    int method = 0;   // 0 slow (exact integer DCT), 1 fast, 2 automatic
    bool best = true; // best: no colour subsampling and optimised coding
    QString quality = QStringLiteral("80");
    QString smoothing = QStringLiteral("0");

    // The typed texts as numbers 0 to 100 (halves to even); a text that is no number gives the
    // library's defaults (75 and 0).
    int qualityValue() const;
    int smoothingValue() const;
};
