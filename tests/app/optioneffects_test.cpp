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
    EXPECT_EQ(e.look, (OptionEffects::Look{false, false}));
    EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"1", "0"}));
    EXPECT_EQ(e.jpegMethod, 0);
    EXPECT_EQ(e.jpegBest, true);
    EXPECT_EQ(e.jpegQuality, QStringLiteral("80"));
    EXPECT_EQ(e.jpegSmoothing, QStringLiteral("0"));
}

TEST(OptionEffects, EachButtonHasItsEffect)
{
    using D = SettingsData;
    const auto view = {&D::option3, &D::option4, &D::option5, &D::option6};
    const auto look = {&D::option10, &D::option11, &D::option12};
    const auto style = {&D::option7, &D::option8, &D::option9};
    const auto method = {&D::slow, &D::fast, &D::voluntarily};
    const auto quality = {&D::best, &D::better};
    struct Case {
        const char *button;
        SettingsData options;
        std::function<void(const OptionEffects &)> check;
    };
    const Case cases[] = {
        {"大图标", with(view, &D::option3), [](auto &e) { EXPECT_EQ(e.viewStyle, 0); }},
        {"详细资料", with(view, &D::option4), [](auto &e) { EXPECT_EQ(e.viewStyle, 1); }},
        {"小图标", with(view, &D::option6), [](auto &e) { EXPECT_EQ(e.viewStyle, 2); }},
        {"列表", with(view, &D::option5), [](auto &e) { EXPECT_EQ(e.viewStyle, 3); }},
        {"现代式", with(look, &D::option10),
         [](auto &e) {
             EXPECT_EQ(e.look, (OptionEffects::Look{true, false}));
         }},
        {"WEB式", with(look, &D::option11),
         [](auto &e) {
             EXPECT_EQ(e.look, (OptionEffects::Look{true, true}));
         }},
        {"普通", with(look, &D::option12),
         [](auto &e) {
             EXPECT_EQ(e.look, (OptionEffects::Look{false, false}));
         }},
        {"拉伸", with(style, &D::option7),
         [](auto &e) {
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"0", "2"}));
         }},
        {"平铺", with(style, &D::option8),
         [](auto &e) {
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"1", "0"}));
         }},
        {"居中", with(style, &D::option9),
         [](auto &e) {
             EXPECT_EQ(e.desktopStyle, (OptionEffects::DesktopStyle{"0", "0"}));
         }},
        {"慢速", with(method, &D::slow), [](auto &e) { EXPECT_EQ(e.jpegMethod, 0); }},
        {"快速", with(method, &D::fast), [](auto &e) { EXPECT_EQ(e.jpegMethod, 1); }},
        {"自动", with(method, &D::voluntarily), [](auto &e) { EXPECT_EQ(e.jpegMethod, 2); }},
        {"最好", with(quality, &D::best), [](auto &e) { EXPECT_EQ(e.jpegBest, true); }},
        {"较好", with(quality, &D::better), [](auto &e) { EXPECT_EQ(e.jpegBest, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        c.check(OptionEffects::of(c.options));
    }
}

TEST(OptionEffects, AGroupWithNoButtonSetChangesNothing)
{
    SettingsData o;
    for (bool SettingsData::*b :
         {&SettingsData::option3, &SettingsData::option4, &SettingsData::option5,
          &SettingsData::option6, &SettingsData::option7, &SettingsData::option8,
          &SettingsData::option9, &SettingsData::option10, &SettingsData::option11,
          &SettingsData::option12, &SettingsData::slow, &SettingsData::fast,
          &SettingsData::voluntarily, &SettingsData::best, &SettingsData::better})
        o.*b = false;
    o.text1 = QStringLiteral("95");
    o.text2 = QStringLiteral("abc");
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
