#include "TextureBook.h"

#include <array>

#include "BallArt.h"
#include "CourseArt.h"
#include "HandArt.h"
#include "IconArt.h"
#include "ThemeArt.h"
#include "UiArt.h"

namespace pb::gentextures {
namespace {

std::vector<TextureRecipe> Pictures() {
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
    };
}

struct Icon {
    const char* name;
    Glyph glyph;
    const char* use;
};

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

std::vector<TextureRecipe> TextureBook() {
    std::vector<TextureRecipe> book = Pictures();
    // Every icon twice: the white glyph alone and on its round button.
    for (const Icon& icon : kIcons) {
        const Glyph glyph = icon.glyph;
        book.push_back({std::string("icon_") + icon.name, std::string("white glyph: ") + icon.use,
                        96, 96, 100, [glyph](Canvas& c) { DrawGlyph(c, glyph); }});
        book.push_back({std::string("btn_") + icon.name, std::string("round button: ") + icon.use,
                        160, 160, 100, [glyph](Canvas& c) { DrawRoundButton(c, glyph); }});
    }
    return book;
}

}  // namespace pb::gentextures
