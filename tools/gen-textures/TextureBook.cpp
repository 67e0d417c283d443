/*
 * Builds the list of textures to generate, where each entry pairs a name, a use text and a pixel
 * size with a function that draws on a Canvas. No drawing happens while the list is built: the
 * functions are stored as callables and run later by whoever walks the list. TextureBook starts
 * from the fixed table in Pictures, then appends three ground pictures for each of six themes and
 * two pictures for each row of the icon table. Because the callables outlive the call, whatever
 * they capture has to be a copy or refer to an object that lives longer than the list.
 */
#include "TextureBook.h"

#include <array>

#include "AchievementArt.h"
#include "BackdropArt.h"
#include "BallArt.h"
#include "CourseArt.h"
#include "GroundArt.h"
#include "HandArt.h"
#include "IconArt.h"
#include "ThemeArt.h"
#include "ThemeKitArt.h"
#include "UiArt.h"

namespace pb::gentextures {
namespace {

// Returns the hand-written part of the book. Variants that differ only in colour share one drawing
// function: a small lambda fixes the colours, so that it fits the one-argument draw field, while
// pictures without parameters are given as plain function pointers.
std::vector<TextureRecipe> Pictures() {
    // Each row fills TextureRecipe by position: name, use, pixel width, pixel height, units across
    // the width, draw function, and last the layers flag, which stays false when left out. Width
    // and height are both int, so swapping them still compiles. Pixel size and units are
    // independent: "coin" and "coin_icon" run the same DrawCoin over 100 units, once on 128 pixels
    // (1.28 per unit) and once on 64 (0.64 per unit). Changing the units therefore moves and
    // rescales everything a function places at fixed coordinates, while changing the pixels at the
    // same proportions only changes the resolution.
    return {
        // The ball and its hurt animation.
        {"ball", "the golf ball", 128, 128, 100, &DrawBall},
        {"ball_hurt_0", "hurt animation: the ball squashed by the blow", 160, 160, 100,
         &DrawBallHurt0},
        {"ball_hurt_1", "hurt animation: flattened, cross eyes", 160, 160, 100, &DrawBallHurt1},
        {"ball_hurt_2", "hurt animation: springing back, dizzy eyes", 160, 160, 100,
         &DrawBallHurt2},
        {"ball_hurt_3", "hurt animation: seeing stars", 160, 160, 100, &DrawBallHurt3},
        {"ball_hurt_4", "hurt animation: the stars circling on", 160, 160, 100, &DrawBallHurt4},
        {"ball_hurt_5", "hurt animation, last frame (lastPic): a puff of smoke", 160, 160, 100,
         &DrawBallHurt5},
        // On the course.
        {"coin", "a coin on the course", 128, 128, 100, &DrawCoin},
        {"flag", "the hole's flag on its pole (red cloth)", 128, 256, 100, &DrawFlag},
        {"flag_white", "the flag with white cloth, for a material tint", 128, 256, 100,
         &DrawFlagWhite},
        {"cursor_dot", "an aim-cursor dot, lit (white, tinted by the theme)", 64, 64, 64,
         &DrawCursorDot},
        {"cursor_dot_off", "an aim-cursor dot, unlit (hollow)", 64, 64, 64, &DrawCursorDotOff},
        {"trail", "the ball's trail strip (white, tinted by the material)", 64, 32, 64, &DrawTrail},
        {"grass_tile", "seamless pale grass tile for tinted course materials", 128, 128, 128,
         &DrawGrassTile},
        {"soil_tile", "seamless pale soil tile for tinted course materials", 128, 128, 128,
         &DrawSoilTile},
        {"water", "a pond's water (white, tinted by the theme)", 128, 128, 100, &DrawWater},
        // HUD and menus.
        {"coin_icon", "the coin beside coin counts", 64, 64, 100, &DrawCoin},
        {"clock_frame", "shot clock: the stopwatch case (white, tinted)", 384, 384, 100,
         &DrawClockFrame},
        {"clock_fill", "shot clock: the disc of the radial fill (white, tinted)", 384, 384, 100,
         &DrawClockFill},
        {"clock_back", "shot clock: the dim face behind the fill", 384, 384, 100, &DrawClockBack},
        {"button", "pill button background (white, tinted)", 320, 128, 320, &DrawButtonWhite},
        {"button_green", "pill button background, green", 320, 128, 320, &DrawButtonGreen},
        {"button_orange", "pill button background, orange", 320, 128, 320, &DrawButtonOrange},
        {"button_blue", "pill button background, blue", 320, 128, 320, &DrawButtonBlue},
        {"button_red", "pill button background, red", 320, 128, 320, &DrawButtonRed},
        {"panel", "light menu panel", 512, 384, 512, &DrawPanel},
        {"panel_tall", "light menu panel, portrait", 384, 512, 384, &DrawPanelTall},
        {"panel_dark", "dark translucent menu panel", 512, 384, 512, &DrawPanelDark},
        {"gift", "the closed gift box", 256, 256, 100, &DrawGift},
        {"gift_light", "the light burst behind the gift", 256, 256, 100, &DrawGiftLight},
        {"badge_new", "the \"new\" sign on the theme shop button", 96, 96, 100, &DrawBadgeNew},
        {"lock", "a locked theme in the shop", 96, 96, 100, &DrawLock},
        {"soft_circle", "a soft white disc for glows and fades", 128, 128, 100, &DrawSoftCircle},
        // Tutorial.
        {"hand_hover", "tutorial hand above the screen", 512, 512, 100, &DrawHandHover},
        {"hand_press", "tutorial hand touching", 512, 512, 100, &DrawHandPress},
        {"hand_hold", "tutorial hand holding, ripples", 512, 512, 100, &DrawHandHold},
        {"hand_release", "tutorial hand lifting off", 512, 512, 100, &DrawHandRelease},
        // Theme shop logos.
        {"theme_classic", "shop logo: classic green", 256, 256, 100, &DrawThemeClassic},
        {"theme_desert", "shop logo: desert", 256, 256, 100, &DrawThemeDesert},
        {"theme_winter", "shop logo: winter", 256, 256, 100, &DrawThemeWinter},
        {"theme_night", "shop logo: night", 256, 256, 100, &DrawThemeNight},
        {"theme_autumn", "shop logo: autumn", 256, 256, 100, &DrawThemeAutumn},
        {"theme_candy", "shop logo: candy", 256, 256, 100, &DrawThemeCandy},
        {"theme_space", "shop logo: space", 256, 256, 100, &DrawThemeSpace},
        {"theme_maya", "shop logo: maya temple in the jungle", 256, 256, 100, &DrawThemeMaya},
        {"theme_harbor", "shop logo: harbour with lighthouse", 256, 256, 100, &DrawThemeHarbor},
        {"theme_shade", "shop: the shade over a locked theme's logo", 256, 256, 100,
         &DrawThemeShade},
        // What the themes put into the course materials.
        {"bg_normal", "theme sky: blue sky, green hills", 512, 427, 120, &DrawBackdropNormal, true},
        {"bg_desert", "theme sky: sunset over dunes and mesas", 512, 427, 120, &DrawBackdropDesert,
         true},
        {"bg_winter", "theme sky: snowy mountains and pines", 512, 427, 120, &DrawBackdropWinter,
         true},
        {"bg_space", "theme sky: nebulae, a ringed planet, alien ridges", 512, 427, 120,
         &DrawBackdropSpace, true},
        {"bg_maya", "theme sky: a stepped temple over the jungle", 512, 427, 120, &DrawBackdropMaya,
         true},
        {"bg_harbor", "theme sky: the sea, a lighthouse and boats", 512, 427, 120,
         &DrawBackdropHarbor, true},
        {"flag_teal", "theme flag: teal cloth", 128, 256, 100,
         [](Canvas& c) { DrawFlagColoured(c, Hex(0x2bb3cf), Hex(0x126a80)); }},
        {"flag_blue", "theme flag: blue cloth", 128, 256, 100,
         [](Canvas& c) { DrawFlagColoured(c, Hex(0x3a86ea), Hex(0x1a4a9a)); }},
        {"flag_magenta", "theme flag: magenta cloth", 128, 256, 100,
         [](Canvas& c) { DrawFlagColoured(c, Hex(0xff5ade), Hex(0x9a1f86)); }},
        {"flag_gold", "theme flag: gold cloth", 128, 256, 100,
         [](Canvas& c) { DrawFlagColoured(c, Hex(0xffc23a), Hex(0xb0700a)); }},
        {"shade_decor", "decoration shading, white to grey (tinted)", 64, 64, 64, &DrawShadeDecor},
        {"shade_snow", "decoration with a snow cap (not tinted)", 64, 64, 64, &DrawShadeSnow},
        {"shade_crystal", "decoration as glowing crystal (tinted)", 64, 64, 64, &DrawShadeCrystal},
        {"shade_cloud", "cloud shading (tinted)", 64, 64, 64, &DrawShadeCloud},
        {"shade_hole", "the hole's shading, darker downwards (tinted)", 64, 64, 64, &DrawShadeHole},
        {"ball_desert", "theme ball: sand", 128, 128, 100,
         [](Canvas& c) { DrawBallColoured(c, Hex(0xfff3dc), Hex(0xd9a66a), Hex(0x4a2e16)); }},
        {"ball_winter", "theme ball: ice", 128, 128, 100,
         [](Canvas& c) { DrawBallColoured(c, Hex(0xf4fbff), Hex(0x8fbfe6), Hex(0x1c3a5c)); }},
        {"ball_space", "theme ball: glowing violet", 128, 128, 100,
         [](Canvas& c) { DrawBallColoured(c, Hex(0xf1e4ff), Hex(0x9a6ef0), Hex(0x2a1260)); }},
        {"ball_maya", "theme ball: jade", 128, 128, 100,
         [](Canvas& c) { DrawBallColoured(c, Hex(0xf0fff4), Hex(0x8fd6a8), Hex(0x0a1a10)); }},
        {"ball_harbor", "theme ball: coral", 128, 128, 100,
         [](Canvas& c) { DrawBallColoured(c, Hex(0xffe8e0), Hex(0xf06a50), Hex(0x5a1a12)); }},
        {"trail_desert", "theme trail: amber", 64, 32, 64,
         [](Canvas& c) { DrawTrailColoured(c, Hex(0xfff0c0), Hex(0xff9a3c)); }},
        {"trail_winter", "theme trail: ice", 64, 32, 64,
         [](Canvas& c) { DrawTrailColoured(c, Hex(0xffffff), Hex(0x6fc3ff)); }},
        {"trail_space", "theme trail: violet and cyan", 64, 32, 64,
         [](Canvas& c) { DrawTrailColoured(c, Hex(0x9ff3ff), Hex(0xc05cff)); }},
        {"trail_maya", "theme trail: gold", 64, 32, 64,
         [](Canvas& c) { DrawTrailColoured(c, Hex(0xfff6c8), Hex(0xf2b233)); }},
        {"trail_harbor", "theme trail: sea foam", 64, 32, 64,
         [](Canvas& c) { DrawTrailColoured(c, Hex(0xffffff), Hex(0x3fb8e6)); }},
        // Achievements: a medal for each shipped level, from bronze up.
        {"achiev_level_5", "achievement icon: reach level 5 (bronze)", 128, 128, 100,
         [](Canvas& c) { DrawAchievementMedal(c, 5, Hex(0xc8803e), Hex(0x3a86ea)); }},
        {"achiev_level_10", "achievement icon: reach level 10 (silver)", 128, 128, 100,
         [](Canvas& c) { DrawAchievementMedal(c, 10, Hex(0xc3ccd8), Hex(0x2bb3cf)); }},
        {"achiev_level_25", "achievement icon: reach level 25 (gold)", 128, 128, 100,
         [](Canvas& c) { DrawAchievementMedal(c, 25, Hex(0xf4bf2a), Hex(0xf2545b)); }},
        {"achiev_level_50", "achievement icon: reach level 50 (jade)", 128, 128, 100,
         [](Canvas& c) { DrawAchievementMedal(c, 50, Hex(0x3fcf86), Hex(0xa46bff)); }},
        {"achiev_level_100", "achievement icon: reach level 100 (ruby)", 128, 128, 100,
         [](Canvas& c) { DrawAchievementMedal(c, 100, Hex(0xf0506e), Hex(0xffc23a)); }},
    };
}

// One row of the icon table, from which TextureBook derives two recipes. It holds only literals
// and an enum value, so the whole table can be constexpr.
struct Icon {
    // Used as a suffix after "icon_" and "btn_". The prefix keeps the results apart from the fixed
    // pictures: "gift" is already a name in Pictures, while this table yields "icon_gift" and
    // "btn_gift". Two rows with the same name would give two recipes with the same name.
    const char* name;
    Glyph glyph;
    // The end of the use text, appended to "white glyph: " or "round button: ".
    const char* use;
};

// The element type and the length are deduced from the rows, so each row has to spell out Icon and
// no count needs updating. The 14 rows give 28 recipes, and a new row adds two more.
constexpr std::array kIcons{
    Icon{"close", Glyph::Close, "close"},
    Icon{"restart", Glyph::Restart, "restart"},
    Icon{"sound_on", Glyph::SoundOn, "sound is on"},
    Icon{"sound_off", Glyph::SoundOff, "sound is off"},
    Icon{"themes", Glyph::Themes, "theme shop"},
    Icon{"gift", Glyph::Gift, "gift"},
    Icon{"like", Glyph::Like, "like page"},
    Icon{"share", Glyph::Share, "share a screenshot"},
    Icon{"leaderboard", Glyph::Leaderboard, "leaderboard"},
    Icon{"achievements", Glyph::Achievements, "achievements"},
    Icon{"video", Glyph::Video, "watch a video (revive, coins)"},
    Icon{"star", Glyph::Star, "rate the game"},
    Icon{"back", Glyph::Back, "back"},
    Icon{"check", Glyph::Check, "confirm, collect"},
};

}  // namespace

// Appends to the fixed pictures in a set order: first the themes, with 6 × 3 = 18 recipes, then
// the icons, with 28. The order of the loops and of the push_back calls is the order of the
// resulting list, so moving a block reorders the list.
std::vector<TextureRecipe> TextureBook() {
    std::vector<TextureRecipe> book = Pictures();
    // Each theme's cup and strata, in its own colours.
    unsigned seed = 1;
    // These are the same six names that end the bg_ pictures in the fixed table. The shop logos
    // cover more themes, such as night and candy, which get no ground pictures here. The position
    // in this list also sets the seed below, so a new theme is best added at the end: put in the
    // middle, it would shift the seed, and with it the strata, of the themes after it.
    for (const char* theme : {"normal", "desert", "winter", "space", "maya", "harbor"}) {
        // The lambdas below capture this reference and are called after the function has returned.
        // KitFor therefore has to hand out an object that lives at least as long as the book; a
        // temporary would be gone at the end of this loop step.
        const GroundKit& kit = KitFor(theme);
        // Turned into a std::string because two plain character pointers cannot be joined with +,
        // while a literal and a std::string can.
        const std::string name = theme;
        // The units are chosen per picture, and the height follows at the same scale: 192 × 134
        // pixels over 100 units gives a height of about 69.8 units. The rim below, at 256 × 78
        // over 124, is about 37.8 units high, and the strata, at 512 × 341 over 300, are about
        // 199.8.
        book.push_back({"hole_under_" + name, "the cup's inside (holeUnder), " + name, 192, 134,
                        100, [&kit](Canvas& c) { DrawHoleUnder(c, kit); }});
        book.push_back({"hole_above_" + name,
                        "the cup's near rim over the ball (holeAbove), " + name, 256, 78, 124,
                        [&kit](Canvas& c) { DrawHoleAbove(c, kit); }});
        // The kit is captured by reference but the seed by value. The seed is a local that changes
        // with each theme and ends with this function, so a reference would be dangling by the
        // time the strata are drawn.
        book.push_back({"ground_" + name, "the strata below the edge strips (ground), " + name, 512,
                        341, 300, [&kit, seed](Canvas& c) { DrawStrata(c, kit, seed); }});
        // Gives each theme its own number, from 1 for normal to 6 for harbor. The numbers are the
        // same in each run, so the seed passed to the strata does not change between runs.
        ++seed;
    }
    // Every icon twice: the white glyph alone and on its round button.
    for (const Icon& icon : kIcons) {
        // Copying the enum value lets both lambdas own what they need, without holding on to the
        // table row.
        const Glyph glyph = icon.glyph;
        // The std::string around the first literal makes the + work, since the literal and the
        // table's name are both character pointers.
        book.push_back({std::string("icon_") + icon.name, std::string("white glyph: ") + icon.use,
                        96, 96, 100, [glyph](Canvas& c) { DrawGlyph(c, glyph); }});
        // Drawn over 100 units like the bare glyph but on 160 pixels instead of 96, so one unit
        // covers 1.6 pixels here and 0.96 there.
        book.push_back({std::string("btn_") + icon.name, std::string("round button: ") + icon.use,
                        160, 160, 100, [glyph](Canvas& c) { DrawRoundButton(c, glyph); }});
    }
    return book;
}

}  // namespace pb::gentextures
