#include "optioneffects.h"

#include "core/settingsdata.h"

OptionEffects OptionEffects::of(const SettingsData &o)
{
    // The buttons are looked at in this order, each set one overriding what came before.
    OptionEffects e;
    if (o.option3)
        e.viewStyle = 0;
    if (o.option6)
        e.viewStyle = 2;
    if (o.option5)
        e.viewStyle = 3;
    if (o.option4)
        e.viewStyle = 1;
    if (o.option10)
        e.look = Look{true, false};
    if (o.option12)
        e.look = Look{false, false};
    if (o.option11)
        e.look = Look{true, true};
    if (o.option7)
        e.desktopStyle = DesktopStyle{"0", "2"};
    if (o.option8)
        e.desktopStyle = DesktopStyle{"1", "0"};
    if (o.option9)
        e.desktopStyle = DesktopStyle{"0", "0"};
    if (o.slow)
        e.jpegMethod = 0;
    if (o.fast)
        e.jpegMethod = 1;
    if (o.voluntarily)
        e.jpegMethod = 2;
    if (o.best)
        e.jpegBest = true;
    if (o.better)
        e.jpegBest = false;
    e.jpegQuality = o.text1;
    e.jpegSmoothing = o.text2;
    return e;
}
