/*
 * Checks the arithmetic of the mixer by playing clips with known samples and comparing the
 * rendered output number by number. Most clips hold one constant value, so the expected sum at a
 * frame follows from which voices are still running there. Output is stereo with left and right
 * alternating, so frame f has its left sample at index 2f. Rendering moves the voices on, which
 * makes the number and size of the Render calls part of each test.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

AudioClipPtr Constant(float value, int frames, int frequency = 48000, int channels = 1)
{
    return std::make_shared<AudioClip>("Constant", frequency, channels,
                                       std::vector<float>(static_cast<size_t>(frames * channels), value));
}

std::vector<float> Render(Mixer& mixer, int frames)
{
    // Filled with a value no mix can produce, so a mixer that adds to the buffer or skips part of
    // it is caught, above all where silence is expected.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(Mixer, SumsVoicesAtTheirVolumes)
{
    Mixer mixer(48000);
    // The first voice adds 0.5 at volume 0.5, which is 0.25, and the second its full 0.2, so each
    // sample is 0.45. The one-channel clips reach both sides at full strength.
    mixer.Play(Constant(0.5f, 1000), 0.5f, 1.0f, false);
    mixer.Play(Constant(0.2f, 1000), 1.0f, 1.0f, false);
    auto out = Render(mixer, 64);
    for (float s : out)
        EXPECT_NEAR(s, 0.25f + 0.2f, 1e-6f);
}

TEST(Mixer, StereoClipsKeepTheirChannels)
{
    Mixer mixer(48000);
    std::vector<float> lr;
    // The sides differ in size and in sign, so swapping or averaging them would show.
    for (int i = 0; i < 100; ++i) {
        lr.push_back(0.3f);
        lr.push_back(-0.6f);
    }
    mixer.Play(std::make_shared<AudioClip>("LR", 48000, 2, lr), 1.0f, 1.0f, false);
    auto out = Render(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], -0.6f);
}

TEST(Mixer, MutedMeansSilenceWhileVoicesMoveOn)
{
    Mixer mixer(48000);
    // 60 and 60 frames pass the clip's 100 only if the muted voice keeps moving; held in place, it
    // would still be playing at the end.
    int voice = mixer.Play(Constant(0.5f, 100), 1.0f, 1.0f, false);
    mixer.SetMuted(true);
    auto out = Render(mixer, 60);
    for (float s : out)
        EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    Render(mixer, 60);
    EXPECT_FALSE(mixer.IsPlaying(voice)); // it ran out while muted
}

TEST(Mixer, OneShotsEndAndLoopsWrap)
{
    Mixer mixer(48000);
    int once = mixer.Play(Constant(0.5f, 100), 1.0f, 1.0f, false);
    int looped = mixer.Play(Constant(0.25f, 100), 1.0f, 1.0f, true);
    auto out = Render(mixer, 250);
    // At frame 50 both clips sound, 0.5 and 0.25. By frame 150 the one-shot has ended, and frame
    // 249 is in the loop's third turn.
    EXPECT_NEAR(out[2 * 50], 0.75f, 1e-6f);
    EXPECT_NEAR(out[2 * 150], 0.25f, 1e-6f); // only the loop is left
    EXPECT_NEAR(out[2 * 249], 0.25f, 1e-6f);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looped));
    // A finished voice drops out of the count by itself; the loop has to be stopped.
    EXPECT_EQ(mixer.voiceCount(), 1);
    mixer.Stop(looped);
    EXPECT_EQ(mixer.voiceCount(), 0);
    for (float s : Render(mixer, 10))
        EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, PausedVoicesHoldTheirPlace)
{
    Mixer mixer(48000);
    int voice = mixer.Play(Constant(0.5f, 4800), 1.0f, 1.0f, false);
    Render(mixer, 480);
    mixer.SetPaused(voice, true);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    for (float s : Render(mixer, 480))
        EXPECT_EQ(s, 0.0f);
    mixer.SetPaused(voice, false);
    // The 480 frames rendered before the pause are 0.01 s. Those rendered during it must not
    // count, or this would read 0.02.
    EXPECT_NEAR(mixer.Time(voice), 0.01f, 1e-6f);
}

TEST(Mixer, ClipsAtOtherRatesAreResampled)
{
    Mixer mixer(48000);
    // A 24 kHz ramp plays at half speed per output frame, interpolated between its samples.
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i)
        ramp.push_back(static_cast<float>(i) / 100.0f);
    int voice = mixer.Play(std::make_shared<AudioClip>("Ramp", 24000, 1, ramp), 1.0f, 1.0f, false);
    auto out = Render(mixer, 20);
    // Each output frame moves half a frame through the clip. Frame 1 falls midway between 0 and
    // 0.01, giving 0.005, and frame 10 lands on sample 5, which is 0.05.
    EXPECT_NEAR(out[2 * 1], 0.005f, 1e-6f);
    EXPECT_NEAR(out[2 * 10], 0.05f, 1e-6f);
    EXPECT_NEAR(mixer.Time(voice), 10.0f / 24000.0f, 1e-7f);
    // Moves voices on without producing sound. These 480 output frames are 240 of the clip's, well
    // past its end.
    mixer.Advance(480);
    EXPECT_FALSE(mixer.IsPlaying(voice)); // 100 frames at 24 kHz is 200 output frames
}

TEST(Mixer, OutputIsClamped)
{
    // Four voices at 0.9 add up to 3.6, which has to come out as exactly 1.
    Mixer mixer(48000);
    for (int i = 0; i < 4; ++i)
        mixer.Play(Constant(0.9f, 100), 1.0f, 1.0f, false);
    for (float s : Render(mixer, 10))
        EXPECT_EQ(s, 1.0f);
}

} // namespace
