#include "game/app/Globals.h"

#include "engine/render/Texture.h"
#include "game/popups/MyAds.h"

int RingIndex = 0;
int AlertIndex = 0;
int AlertIndexEx = 0;
int AlertIndex_MoreGame = 0;
int indexScene = 0;
int WhichPopcorn = 1;
int LevelNumber = 1;
int MachineNo = 1;

bool isAdActive = false;
bool IsBannerShow = false;
bool isAvail = false;
bool isDebug = false;
bool isLoadChartBoost = false;
int deviceOrientation = 0;
int bannerAdLocation = 0;
float loading_Rate = 0.2f;
int requestVideoItemIndex = 1;
int isPlayGoogleAccountIndex = 1;

bool isSplash = true;
int isWebPosterLoaded = 3;
bool isLoadMoreGames = false;
int isLoadedAllImageFromServer = 0;
int CallCount = 16;
int BannerNo = 1;
int AccountNo = 2;
std::string webPosterURL;
std::string webPosterGameLink;
std::string webStrIconURL[kWebSlots];
std::string webStrMoregameURL[kWebSlots];
std::string webStrName[kWebSlots];
engine::Texture* webTexture[kWebSlots] = {};
std::string webStrIconURL1[kWebSlots];
std::string webStrMoregameURL1[kWebSlots];
std::string webIconLink_Stable;
engine::Texture* webNewGameTexture = nullptr;
bool isNewGameTextureLoaded = false;

std::vector<std::string> GenerateSprite;
std::vector<std::string> GenerateSprite1;
int Random_No1[kPieceSlots] = {};
int Random_No2[kPieceSlots] = {};

namespace game {

void holdTexture(engine::Texture*& slot, engine::Texture* texture) {
    if (slot == texture) return;
    if (texture) texture->retain();
    if (slot) slot->release();
    slot = texture;
}

void resetGlobals() {
    RingIndex = AlertIndex = AlertIndexEx = AlertIndex_MoreGame = indexScene = 0;
    WhichPopcorn = LevelNumber = MachineNo = 1;
    isAdActive = IsBannerShow = isAvail = isDebug = isLoadChartBoost = false;
    deviceOrientation = bannerAdLocation = 0;
    loading_Rate = 0.2f;
    requestVideoItemIndex = isPlayGoogleAccountIndex = 1;
    isSplash = true;
    isWebPosterLoaded = 3;
    isLoadMoreGames = false;
    isLoadedAllImageFromServer = 0;
    CallCount = 16;
    BannerNo = 1;
    AccountNo = 2;
    AdManage = false;
    BannerSec = WhichGame = 0;
    webPosterURL.clear();
    webPosterGameLink.clear();
    for (int i = 0; i < kWebSlots; ++i) {
        webStrIconURL[i].clear();
        webStrMoregameURL[i].clear();
        webStrName[i].clear();
        holdTexture(webTexture[i], nullptr);
        webStrIconURL1[i].clear();
        webStrMoregameURL1[i].clear();
    }
    webIconLink_Stable.clear();
    holdTexture(webNewGameTexture, nullptr);
    isNewGameTextureLoaded = false;
    GenerateSprite.clear();
    GenerateSprite1.clear();
    for (int i = 0; i < kPieceSlots; ++i) Random_No1[i] = Random_No2[i] = 0;
}

}  // namespace game
