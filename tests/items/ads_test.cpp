#include "items/Ads.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace Lyren;

TEST(AdsTest, AWaitingInterstitialShowsOnceTheNextSceneHasLoaded) {
    eng::Engine e;
    for (const char* n : {"Title", "About"}) e.RegisterScene(n, [](eng::Engine&) {});
    eng::Object* o = e.CreateObject("Ads");
    e.DontDestroyOnLoad(o);
    auto* ads = o->AddComponent<Ads>();
    e.LoadSceneNow("Title");
    EXPECT_EQ(ads->interstitialsShown, 0) << "nothing was waiting";

    ads->waitingForSceneLoadAd = true;
    e.Frame(0.02f);
    EXPECT_EQ(ads->interstitialsShown, 0) << "not before the scene changes";
    e.LoadScene("About");
    for (int i = 0; i < 3; ++i) e.Frame(0.02f);
    EXPECT_EQ(ads->interstitialsShown, 1);
    EXPECT_FALSE(ads->waitingForSceneLoadAd);
    e.LoadSceneNow("Title");
    EXPECT_EQ(ads->interstitialsShown, 1) << "one advert for one request";
}
