/*
 * Checks audio sources, the listener and the built-in sounds by computing samples and measuring
 * them, without needing a sound card. The scene starts a looping tone, and its tests change a
 * component and then render a stretch straight from the audio system's mixer. Some changes, such
 * as disabling a component, count at once, while volume and mute need an engine frame to reach the
 * playing sound. The sound bank tests need no scene: they measure peaks, the step across a loop's
 * seam, and the strength of single notes.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

using namespace engine;

namespace {

// Strength of one frequency in a stretch of one channel of a clip (Hann-windowed Goertzel).
double ToneLevel(const AudioClip& clip, int channel, float from, float to, double hz)
{
    // Times in seconds become frame numbers. The stretch must hold at least one frame, since its
    // length is divided by below.
    const int a = static_cast<int>(from * static_cast<float>(clip.frequency()));
    const int b = static_cast<int>(to * static_cast<float>(clip.frequency()));
    // The angle the wanted tone turns through per sample; hz should lie below half the clip's
    // rate.
    const double w = 2.0 * 3.14159265358979 * hz / clip.frequency();
    double s1 = 0.0, s2 = 0.0;
    for (int i = a; i < b; ++i) {
        // The window fades the stretch in and out. A hard cut would smear loud notes over their
        // neighbours and hide the gap between a chord note and the semitone beside it.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * (i - a) / (b - a));
        const double s0 = clip.Sample(i, channel) * hann + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Dividing by the number of samples makes stretches of different length comparable. A steady
    // sine of amplitude 1 at exactly this frequency reads about 0.25.
    return std::sqrt(s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2) / (b - a);
}

float Peak(const std::vector<float>& s)
{
    // Starts at 0, so an empty buffer counts as silent.
    float p = 0.0f;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

// Scene with a listener on the camera and one source that is already playing its loop when a test
// begins.
class AudioScene : public ::testing::Test {
protected:
    Engine engine;
    AudioListener* listener = nullptr;
    AudioSource* music = nullptr;
    AudioClipPtr tone;

    void SetUp() override
    {
        // One second at 48 kHz. The sine peaks at 0.5 and repeats about every 126 samples, so even
        // a 512-frame render covers four periods and catches its full height.
        std::vector<float> s(48000);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
        tone = std::make_shared<AudioClip>("Tone", 48000, 1, s);
        auto& camera = engine.CreateGameObject("Camera");
        listener = &camera.AddComponent<AudioListener>();
        auto& go = engine.CreateGameObject("Music");
        music = &go.AddComponent<AudioSource>();
        music->clip = tone;
        music->loop = true;
        music->Play();
    }

    AudioSystem& audio() { return *engine.GetSystem<AudioSystem>(); }
    // Takes samples from the mixer directly, two per frame for left and right. Each call also
    // moves the voices on, so two calls in a row hear different stretches.
    std::vector<float> Render(int frames = 512)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio().mixer().Render(out.data(), frames);
        return out;
    }
};

TEST_F(AudioScene, APlayingSourceIsHeardThroughAnEnabledListener)
{
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(Peak(Render()), 0.3f);
}

TEST_F(AudioScene, TheListenerSwitchedOffMutesEverything)
{
    // No frame runs between the switch and the render, so the listener's state has to reach the
    // mixer straight away. Deactivating its object further down must do the same.
    listener->enabled = false;
    EXPECT_EQ(Peak(Render()), 0.0f);
    EXPECT_TRUE(music->isPlaying()); // still playing, unheard
    listener->enabled = true;
    EXPECT_GT(Peak(Render()), 0.3f);
    listener->gameObject().SetActive(false);
    EXPECT_EQ(Peak(Render()), 0.0f);
}

TEST_F(AudioScene, NoListenerNoSound)
{
    engine.DestroyImmediate(listener->gameObject());
    EXPECT_EQ(Peak(Render()), 0.0f);
}

TEST_F(AudioScene, DisablingASourceStopsIt)
{
    music->enabled = false;
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Peak(Render()), 0.0f);
    // Enabled again it plays on its own only with playOnAwake.
    music->playOnAwake = false;
    // Disabling ended the sound, it did not pause it, so enabling has nothing to resume and an
    // explicit Play is needed.
    music->enabled = true;
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioScene, VolumeChangesReachThePlayingSoundAtTheEndOfTheFrame)
{
    // 2048 frames span some sixteen periods of the tone, so the two peaks can be compared even
    // though the renders start at different places in the wave.
    float loud = Peak(Render(2048));
    music->volume = 0.25f;
    // The new volume is handed on during the frame; a render before this call would still use the
    // old one. A peak of 0.5 should drop to 0.125.
    engine.Frame(1.0 / 60.0);
    EXPECT_NEAR(Peak(Render(2048)), loud * 0.25f, 0.01f);
    music->mute = true;
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(Peak(Render()), 0.0f);
}

TEST_F(AudioScene, WithoutADeviceSoundsRunOutInRealTime)
{
    auto& go = engine.CreateGameObject("Thud");
    auto& thud = go.AddComponent<AudioSource>();
    thud.playOnAwake = false;
    thud.clip = std::make_shared<AudioClip>("Short", 48000, 1, std::vector<float>(4800, 0.1f)); // 0.1 s
    thud.Play();
    EXPECT_TRUE(thud.isPlaying());
    // Each frame uses up 800 of the 4800 samples. Five frames make 4000, still playing, and seven
    // make 5600, over. The sixth would land exactly on the end and is left unchecked.
    for (int i = 0; i < 5; ++i)
        engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(thud.isPlaying());
    for (int i = 0; i < 2; ++i)
        engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(thud.isPlaying());
    EXPECT_TRUE(music->isPlaying()); // the loop goes on
}

TEST_F(AudioScene, PauseHoldsAndStopEnds)
{
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Peak(Render()), 0.0f);
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    // Stop removes the voice from the mixer, so the count falls to zero.
    EXPECT_EQ(audio().mixer().voiceCount(), 0);
}

TEST_F(AudioScene, OneShotsPlayOverTheSource)
{
    // The looping voice goes first, so the single voice counted below is the one-shot. The tone's
    // peak of 0.5 at a scale of 0.5 gives 0.25.
    music->Stop();
    music->PlayOneShot(tone, 0.5f);
    EXPECT_EQ(audio().mixer().voiceCount(), 1);
    EXPECT_NEAR(Peak(Render(2048)), 0.25f, 0.01f);
}

TEST_F(AudioScene, OpeningADeviceNeverFails)
{
    // Under the tests SDL's dummy driver stands in for a sound card; with none at all it stays silent.
    bool opened = audio().OpenDevice();
    EXPECT_EQ(opened, audio().deviceOpen());
    engine.Frame(1.0 / 60.0);
    audio().CloseDevice();
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioScene, AClipMadeOnAWorkerThreadReachesItsSourceAtTheFirstFrame)
{
    // The task holds its own copy of the clip pointer and does not touch the fixture from the
    // worker thread.
    auto make = [this] { return std::async(std::launch::async, [tone = tone] { return tone; }).share(); };
    auto& go = engine.CreateGameObject("Loaded");
    // Three sources for three outcomes: one that plays by itself, one with playOnAwake off, and
    // one that is disabled when its clip arrives.
    auto& playing = go.AddComponent<AudioSource>();
    auto& silent = go.AddComponent<AudioSource>();
    silent.playOnAwake = false;
    auto& later = go.AddComponent<AudioSource>();
    later.enabled = false;
    for (AudioSource* source : {&playing, &silent, &later}) {
        auto& loader = go.AddComponent<ClipLoader>();
        loader.source = source;
        loader.clip = make();
    }
    EXPECT_FALSE(playing.isPlaying());
    // After this single frame all three clips must be in place, however long the worker took.
    engine.RunFrames(1, 1.0 / 60.0);
    for (AudioSource* source : {&playing, &silent, &later})
        EXPECT_EQ(source->clip, tone);
    EXPECT_TRUE(playing.isPlaying());
    EXPECT_FALSE(silent.isPlaying());
    EXPECT_FALSE(later.isPlaying());
    later.enabled = true; // enabled afterwards, it plays as any source would
    EXPECT_TRUE(later.isPlaying());
}

TEST(SoundBank, EverySoundIsMadeOnceAndIsAudibleAndInRange)
{
    SoundBank bank;
    for (const char* name : {"Wind", "Land", "Coin", "Beep", "Whoosh", "Pop"}) {
        AudioClipPtr clip = bank.Get(name);
        // Stops the test here on a missing sound, because the clip is dereferenced below.
        ASSERT_TRUE(clip) << name;
        // Asking again must give the same object and not a second clip with equal samples.
        EXPECT_EQ(bank.Get(name), clip) << name;
        EXPECT_GT(clip->length(), 0.1f) << name;
        float peak = Peak(clip->data());
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_EQ(bank.Get("Nothing"), nullptr);
}

TEST(SoundBank, TheLoopsRunOnWithoutAClick)
{
    AudioClipPtr music = SoundBank::MakeAmbientMusic();
    for (AudioClipPtr clip : {SoundBank::MakeWindNoise(2.0f), music}) {
        const auto& d = clip->data();
        // Samples of the channels alternate, so neighbours in time on one channel lie this many
        // places apart.
        int ch = clip->channels();
        // The jump from the last frame to the first is no bigger than a typical step inside the clip.
        float steps = 0.0f;
        for (size_t i = static_cast<size_t>(ch); i < d.size(); ++i)
            steps = std::max(steps, std::fabs(d[i] - d[i - static_cast<size_t>(ch)]));
        // In a stereo clip of n samples the last frame sits at n-2 and n-1, so channel 0 is
        // compared with n-2 and channel 1 with n-1.
        for (int c = 0; c < ch; ++c)
            EXPECT_LE(std::fabs(d[static_cast<size_t>(c)] - d[d.size() - static_cast<size_t>(ch - c)]), steps)
                << clip->name();
    }
    EXPECT_EQ(music->channels(), 2);
    EXPECT_GT(music->length(), 8.0f);
}

TEST(SoundBank, TheMusicPlaysItsChordsInTune)
{
    AudioClipPtr music = SoundBank::MakeAmbientMusic();
    // Four beats at 84 a minute, about 2.86 s.
    const float bar = 4.0f * 60.0f / 84.0f;
    // Equal temperament from note 69 at 440 Hz; twelve notes up doubles the frequency, and note 60
    // comes out near 261.6 Hz.
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // Late in each bar, once the chord before has rung out: its own notes loud, the semitones between quiet.
    struct Chord {
        int bar;
        std::vector<int> in, out;
    };
    // The notes that must sound and those that must not. In the first bar 60, 64 and 67 form a C
    // major chord over a low C, 48, and the others lie a semitone away from one of these.
    for (const Chord& c : {Chord{0, {60, 64, 67, 48}, {61, 63, 66, 49}}, Chord{1, {59, 62, 67, 43}, {60, 63, 66}},
                           Chord{2, {57, 60, 64, 45}, {58, 61, 63}}, Chord{3, {57, 60, 65, 41}, {58, 62, 64}}}) {
        // Listens from 40 percent of the bar to its end. For bar 1 that is about 4.0 s to 5.7 s.
        const float from = bar * (static_cast<float>(c.bar) + 0.4f), to = bar * (static_cast<float>(c.bar) + 1.0f);
        double quietest = 1e9, loudest = 0.0;
        for (int channel = 0; channel < 2; ++channel) {
            for (int note : c.in)
                quietest = std::min(quietest, ToneLevel(*music, channel, from, to, hz(note)));
            for (int note : c.out)
                loudest = std::max(loudest, ToneLevel(*music, channel, from, to, hz(note)));
        }
        // The weakest chord note in either channel must be more than ten times as strong as the
        // strongest wrong one, so one faint note or one stray one is enough to fail.
        EXPECT_GT(quietest, 10.0 * loudest) << "bar " << c.bar;
    }
}

} // namespace

