// Multicast events and the layer table the scenes test by name.
#include "engine/core/Event.h"
#include "engine/core/Layers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::LayerMask;
using testing::ElementsAre;

TEST(Event, HandlersRunInTheOrderAddedAndGoByTheirId)
{
    Event<int> e;
    std::vector<std::string> calls;
    // AddListener and += both return an id, and that id is what -= takes, because two lambdas
    // cannot be compared.
    int a = e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    int b = e += [&](int v) { calls.push_back("b" + std::to_string(v)); };
    e.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Invoke(1);
    e -= b;
    // Calling the event is the same as Invoke. The remaining handlers keep their order after b
    // leaves.
    e(2);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
    EXPECT_NE(a, b);
    EXPECT_EQ(e.Count(), 2);

    // A handler that removes itself and adds another while the event runs: this call still reaches everyone
    // it started with, and only those.
    Event<> f;
    calls.clear();
    // Declared before the handler, which captures it by reference: the id is known only once
    // AddListener returns, and the handler reads it when it runs.
    int self = 0;
    self = f.AddListener([&] {
        calls.push_back("once");
        f.RemoveListener(self);
        f.AddListener([&] { calls.push_back("added"); });
    });
    f.AddListener([&] { calls.push_back("second"); });
    f.Invoke();
    f.Invoke();
    // The first Invoke gives "once" and "second", as the handler added meanwhile has to wait. The
    // second gives "second" and then "added", because the new handler joined at the end.
    EXPECT_THAT(calls, ElementsAre("once", "second", "second", "added"));
    f.RemoveAllListeners();
    EXPECT_EQ(f.Count(), 0);
}

TEST(Layers, TheGameNamesAndMasks)
{
    struct Case {
        const char* name;
        int layer;
    };
    for (Case c : {Case{"Default", 0}, Case{"Ground", engine::Layer::Ground}, Case{"CheckPoint", engine::Layer::CheckPoint},
                   Case{"EndTrigger", engine::Layer::EndTrigger}, Case{"Obstracle", engine::Layer::Obstracle},
                   Case{"NoAirZone", engine::Layer::NoAirZone}, Case{"Coins", engine::Layer::Coins},
                   Case{"Ignore Raycast", 2}, Case{"KnockOver", engine::Layer::KnockOver},
                   Case{"BonusBlock", engine::Layer::BonusBlock}, Case{"Confetti", engine::Layer::Confetti}}) {
        // Each pair is checked in both directions, so a name and its number cannot drift apart.
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), -1); // the layer keeps its misspelling
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // A layer without a name reads back as its number in text.
    EXPECT_EQ(LayerMask::LayerToName(6), "6");
    // The scenery behaviours tell these apart by number.
    EXPECT_EQ(engine::Layer::KnockOver, 7);
    EXPECT_EQ(engine::Layer::BonusBlock, 8);
    EXPECT_EQ(engine::Layer::Confetti, 9);

    // An unknown name adds nothing to the mask, so three names give the same mask as the two known
    // layers joined below.
    LayerMask m = LayerMask::GetMask({"Ground", "Coins", "NoSuchLayer"});
    EXPECT_TRUE(m.Contains(engine::Layer::Ground));
    EXPECT_TRUE(m.Contains(engine::Layer::Coins));
    EXPECT_FALSE(m.Contains(engine::Layer::Obstracle));
    EXPECT_FALSE(m.Contains(40));
    EXPECT_EQ(m, LayerMask::Of(engine::Layer::Ground) | LayerMask::Of(engine::Layer::Coins));
    // Rays with the default mask pass through this layer.
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(engine::Layer::IgnoreRaycast));
    // Here the tag is spelled "Obstacle", unlike the layer "Obstracle"; the two tables are
    // separate.
    for (const char* tag : {"Ground", "Boost", "Obstacle", "Finish", "GameEnd", "Coin", "Untagged"})
        EXPECT_TRUE(engine::Tags::IsKnown(tag)) << tag;
}

} // namespace
