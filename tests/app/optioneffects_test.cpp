// The program options decide the file list's look, the desktop style and the JPEG settings.
#include "app/optioneffects.h"
#include "core/settingsdata.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// The first-run options with one group changed: each button of a group is cleared first.
SettingsData with(std::initializer_list<bool SettingsData::*> cleared, bool SettingsData::*set)
{
    // Starts from the first-run options. Each member in cleared is set to false, then set is made
    // true, so when set is one of the cleared members its group ends with exactly one button on.
    SettingsData o;
    for (bool SettingsData::*b : cleared)
        o.*b = false;
    o.*set = true;
    return o;
}

} // namespace

TEST(OptionEffects, FirstRunOptions)
{
    const OptionEffects e = OptionEffects::of(SettingsData());
    EXPECT_EQ(e.viewStyle, 0);
    // The first-run look equals the plain look's effect, and the desktop style equals the tiled
    // wallpaper's {"1", "0"}.
    EXPECT_EQ(e.look, (OptionEffects::Look{false, false}));
    EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"1", "0"}));
    EXPECT_EQ(e.jpegMethod, 0);
    EXPECT_EQ(e.jpegBest, true);
    // With no texts typed, the JPEG quality is "80" and the smoothing is "0".
    EXPECT_EQ(e.jpegQuality, QStringLiteral("80"));
    EXPECT_EQ(e.jpegSmoothing, QStringLiteral("0"));
}

TEST(OptionEffects, EachButtonHasItsEffect)
{
    using D = SettingsData;
    // Each list holds every button of one option group, and with() clears all of them before
    // setting one.
    const auto view = {&D::iconView, &D::reportView, &D::listView, &D::smallIconView};
    const auto look = {&D::modernLook, &D::webLook, &D::plainLook};
    const auto style = {&D::stretchedWallpaper, &D::tiledWallpaper, &D::centredWallpaper};
    const auto method = {&D::slowMethod, &D::fastMethod, &D::automaticMethod};
    const auto quality = {&D::bestQuality, &D::betterQuality};
    // Pairs a button's caption with the options that select it and the check of its effect.
    struct Case {
        const char *button;
        SettingsData options;
        std::function<void(const OptionEffects &)> check;
    };
    // The view style numbers do not follow the order of the view list above: small icons give 2
    // and the list view gives 3.
    const Case cases[] = {
        {"大图标", with(view, &D::iconView), [](auto &e) { EXPECT_EQ(e.viewStyle, 0); }},
        {"详细资料", with(view, &D::reportView), [](auto &e) { EXPECT_EQ(e.viewStyle, 1); }},
        {"小图标", with(view, &D::smallIconView), [](auto &e) { EXPECT_EQ(e.viewStyle, 2); }},
        {"列表", with(view, &D::listView), [](auto &e) { EXPECT_EQ(e.viewStyle, 3); }},
        {"现代式", with(look, &D::modernLook),
         [](auto &e) {
             // Modern and web both set the first flag, and only web sets the second as well.
             EXPECT_EQ(e.look, (OptionEffects::Look{true, false}));
         }},
        {"WEB式", with(look, &D::webLook),
         [](auto &e) {
             EXPECT_EQ(e.look, (OptionEffects::Look{true, true}));
         }},
        {"普通", with(look, &D::plainLook),
         [](auto &e) {
             EXPECT_EQ(e.look, (OptionEffects::Look{false, false}));
         }},
        {"拉伸", with(style, &D::stretchedWallpaper),
         [](auto &e) {
             // Stretched gives {"0", "2"}, tiled gives {"1", "0"} and centred gives {"0", "0"}, so
             // only the pair of strings tells the three apart.
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"0", "2"}));
         }},
        {"平铺", with(style, &D::tiledWallpaper),
         [](auto &e) {
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"1", "0"}));
         }},
        {"居中", with(style, &D::centredWallpaper),
         [](auto &e) {
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"0", "0"}));
         }},
        {"慢速", with(method, &D::slowMethod), [](auto &e) { EXPECT_EQ(e.jpegMethod, 0); }},
        {"快速", with(method, &D::fastMethod), [](auto &e) { EXPECT_EQ(e.jpegMethod, 1); }},
        {"自动", with(method, &D::automaticMethod), [](auto &e) { EXPECT_EQ(e.jpegMethod, 2); }},
        {"最好", with(quality, &D::bestQuality), [](auto &e) { EXPECT_EQ(e.jpegBest, true); }},
        {"较好", with(quality, &D::betterQuality), [](auto &e) { EXPECT_EQ(e.jpegBest, false); }},
    };
    for (const Case &c : cases) {
        // Puts the button's caption on any failure message, so a failing case can be told from the
        // others.
        SCOPED_TRACE(c.button);
        c.check(OptionEffects::of(c.options));
    }
}

// With every button of every group cleared, each effect must test false, while the two JPEG texts
// still come through.
TEST(OptionEffects, AGroupWithNoButtonSetChangesNothing)
{
    SettingsData o;
    for (bool SettingsData::*b :
         {&SettingsData::iconView, &SettingsData::reportView, &SettingsData::listView,
          &SettingsData::smallIconView, &SettingsData::stretchedWallpaper,
          &SettingsData::tiledWallpaper, &SettingsData::centredWallpaper, &SettingsData::modernLook,
          &SettingsData::webLook, &SettingsData::plainLook, &SettingsData::slowMethod,
          &SettingsData::fastMethod, &SettingsData::automaticMethod, &SettingsData::bestQuality,
          &SettingsData::betterQuality})
        o.*b = false;
    o.jpegQuality = QStringLiteral("95");
    // A non-numeric smoothing text shows that no check or conversion is applied on the way.
    o.jpegSmoothing = QStringLiteral("abc");
    const OptionEffects e = OptionEffects::of(o);
    EXPECT_FALSE(e.viewStyle);
    EXPECT_FALSE(e.look);
    EXPECT_FALSE(e.desktopStyle);
    EXPECT_FALSE(e.jpegMethod);
    EXPECT_FALSE(e.jpegBest);
    // The texts go over as typed, whatever they hold.
    EXPECT_EQ(e.jpegQuality, QStringLiteral("95"));
    EXPECT_EQ(e.jpegSmoothing, QStringLiteral("abc"));
}
