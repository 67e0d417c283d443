#pragma once
// Content-file loaders of the games service's screens: { "type": "LeaderboardScreen" } and
// { "type": "AchievementsScreen" }, each with an optional "rowGap" (canvas units, 0 or more).
// A screen whose parts (GamesScreen, and the row parts of each screen) are missing stops the
// load with the file and the part named.

namespace pb {

class ComponentRegistry;

void RegisterGamesScreenComponents(ComponentRegistry& registry);

}  // namespace pb
