#pragma once

// What the active page shows on the whole screen and in its inner region; the values are the
// rows of the scheme list Combo1.
enum class Scheme {
    None = -1,                  // no row chosen: an empty page
    MovieWithSlideshowRegion,   // 全屏：动画；区域：活动壁纸
    SlideshowWithMovieRegion,   // 全屏：活动壁纸；区域：动画
    PictureWithMovieRegion,     // 全屏：静态壁纸：区域：动画
    PictureWithSlideshowRegion, // 全屏：静态壁纸：区域：活动壁纸
    Movie,                      // 全屏：动画；无区域
    Slideshow,                  // 全屏：活动壁纸；无区域
};
