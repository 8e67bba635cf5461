#pragma once
// The game's shared state: plain process-wide variables, touched on the main thread only,
// none persisted. Each starts from its initial value at every process start.
#include <string>
#include <vector>

namespace engine {
class Texture;
}

// Navigation, route and pop-up protocol.
extern int RingIndex;            // 20: a pop-up has just closed or given up
extern int AlertIndex;           // web poster selector: 201 online, 202 cached, 0 none
extern int AlertIndexEx;         // dialog selector: 51 exit dialog, 3 social dialog, 0 none
extern int AlertIndex_MoreGame;  // catalogue selector: 200, 0 none
extern int indexScene;           // 0 while the title screen is current, 1 elsewhere
extern int WhichPopcorn;         // 1 plain popcorn (square box), 2 coloured (round box)
extern int LevelNumber;          // level button pressed, then the maker picked
extern int MachineNo;            // 1 pan on a gas stove, 2 popcorn machine, 3 popper bowl

// Ads, host and layout.
extern bool isAdActive;
extern bool IsBannerShow;  // the host banner is down, so the in-house banner may show
extern bool isAvail;       // the host has an interstitial ready
extern bool isDebug;
extern bool isLoadChartBoost;  // false: the next title visit opens the online poster
extern int deviceOrientation;  // 1 landscape, 2 portrait
extern int bannerAdLocation;   // 1 top, 2 bottom
extern float loading_Rate;
extern int requestVideoItemIndex;
extern int isPlayGoogleAccountIndex;

// Web cross-promotion.
constexpr int kWebSlots = 100;
extern bool isSplash;
extern int isWebPosterLoaded;  // 1 a poster is up, 2 closed or failed, 3 idle
extern bool isLoadMoreGames;
extern int isLoadedAllImageFromServer;
extern int CallCount;
extern int BannerNo;
extern int AccountNo;
extern std::string webPosterURL;
extern std::string webPosterGameLink;
extern std::string webStrIconURL[kWebSlots];
extern std::string webStrMoregameURL[kWebSlots];
extern std::string webStrName[kWebSlots];
extern engine::Texture* webTexture[kWebSlots];  // retained while held
extern std::string webStrIconURL1[kWebSlots];
extern std::string webStrMoregameURL1[kWebSlots];
extern std::string webIconLink_Stable;
extern engine::Texture* webNewGameTexture;  // retained while held
extern bool isNewGameTextureLoaded;

// Cooking results handed from scene to scene.
constexpr int kPieceSlots = 52;  // indexed 1 to 51; slot 0 stays 0
extern std::vector<std::string> GenerateSprite;
extern std::vector<std::string> GenerateSprite1;
extern int Random_No1[kPieceSlots];
extern int Random_No2[kPieceSlots];

namespace game {
// Puts every variable above back to its initial value (a fresh process, for tests).
void resetGlobals();
// Stores a texture in one of the texture slots, retaining the new and releasing the old.
void holdTexture(engine::Texture*& slot, engine::Texture* texture);
}  // namespace game
