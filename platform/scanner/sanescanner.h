#pragma once

#include <QImage>
#include <QString>

// One picture from the first device libsane finds, with the device's current settings. Blocks
// until the device is done: run it off the window thread.
class SaneScanner
{
public:
    struct Result {
        QImage picture; // RGB32; null when the scan failed
        QString error;  // what went wrong, for the log
    };

    static Result scanFirstDevice();
};
