#pragma once

#include "settingsdata.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <variant>
#include <vector>

// The values a reader takes of a number line; the controls behind the others would refuse them.
struct SettingsRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
};

// One line of set.ini: the member of SettingsData it holds, its value in the first-run file,
// what a reader accepts and, for an option button, its group. The reader, the writer and the
// first-run file all walk the one table of all(), so a new setting is one row there.
struct SettingsLine {
    using D = SettingsData;

    // An integer line where an empty text also reads, as 0.
    struct Colour {
        qint32 D::*member;
    };
    // The member's type is the line's form as the program writes it: single, boolean, integer
    // of that width, text. A list's line holds its count; its entries follow the last line.
    using Member = std::variant<float D::*, bool D::*, quint8 D::*, qint16 D::*, qint32 D::*,
                                QString D::*, QStringList D::*, Colour>;

    // The folder the file list starts in.
    struct FirstFolder {
    };
    // Files in the program folder: the path of one, or a list's entries.
    struct InAppDir {
        QStringList names;
    };
    // A number or boolean line, a text, or a path.
    using FirstRun = std::variant<int, bool, QString, FirstFolder, InAppDir>;

    using Range = SettingsRange;
    // Window and region geometry in twips: X11 places windows at signed 16-bit pixels, at 15
    // twips a pixel. Anything beyond is no geometry a screen ever had, and would overflow the
    // pixel conversion.
    static constexpr double GeometryLimit = 32767.0 * 15;
    static constexpr Range Position{-GeometryLimit, GeometryLimit};
    static constexpr Range Extent{0, GeometryLimit};

    // Option buttons of one group exclude each other: of two set in a file the later stays.
    enum class Group { None, Order, View, Style, Look, Method, Quality };

    SettingsLine(Member member, FirstRun firstRun, Range accepted = {})
        : member(member), firstRun(std::move(firstRun)), accepted(accepted)
    {
    }
    SettingsLine(bool D::*button, bool firstRun, Group group)
        : member(button), firstRun(firstRun), group(group)
    {
    }

    Member member;
    FirstRun firstRun;
    Range accepted;
    Group group = Group::None;

    // Lines 1 to 54 in file order.
    static const std::vector<SettingsLine> &all();
};
