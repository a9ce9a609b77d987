/*
 * Builds first-run defaults by walking every SettingsLine and storing its firstRun value into the
 * member that the line names. firstRun() keeps one instance built on first use.
 */
#include "settingsdata.h"

#include "settingsline.h"

#include <type_traits>

const SettingsData &SettingsData::firstRun()
{
    // A function-local static is initialised once, on the first call.
    static const SettingsData data;
    return data;
}

SettingsData::SettingsData()
{
    for (const SettingsLine &line : SettingsLine::all()) {
        const auto *number = std::get_if<int>(&line.firstRun);
        const auto *boolean = std::get_if<bool>(&line.firstRun);
        const auto *text = std::get_if<QString>(&line.firstRun);
        // A member takes a value only when firstRun holds a matching kind; otherwise it stays
        // value-initialised.
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, SettingsLine::Colour>) {
                    if (number)
                        this->*member.member = *number;
                } else {
                    auto &target = this->*member;
                    using T = std::remove_reference_t<decltype(target)>;
                    // A number becomes its decimal text where the line holds text.
                    if constexpr (std::is_same_v<T, QString>) {
                        if (number)
                            target = QString::number(*number);
                        else if (text)
                            target = *text;
                    } else if constexpr (std::is_same_v<T, bool>) {
                        if (boolean)
                            target = *boolean;
                    } else if constexpr (std::is_arithmetic_v<T>) {
                        if (number)
                            target = T(*number);
                    }
                }
            },
            line.member);
    }
}
