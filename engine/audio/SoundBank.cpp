/*
 * Synthesises sounds from arithmetic alone and keeps each finished clip by name. Get is the common
 * way in: the named accessors pass it a fixed name, and on a cache miss it runs the matching Make
 * method. Those methods fill a buffer from noise, sines, filters and decaying envelopes, scale it
 * to a chosen peak and wrap it as a clip. Seeds are constants and the generators are local, so
 * making one sound does not alter another.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kRate = SoundBank::kFrequency;

// Small deterministic noise source: the same sounds every run.
class Noise {
public:
    // A state of 0 would stay 0 through the shifts and xors, so seed 0 becomes 1.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to about -1..1: 2^30 gives -0.5.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

// One-pole low-pass; the coefficient is worked out again only when the cutoff moves.
struct LowPass {
    float y = 0.0f;
    // No real cutoff is negative, so the first Step works out the coefficient.
    float cutoff = -1.0f;
    float a = 0.0f;
    float Step(float x, float cutoffHz)
    {
        if (cutoffHz != cutoff) {
            cutoff = cutoffHz;
            a = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(kRate));
        }
        y += (x - y) * a;
        return y;
    }
};

// A sine whose phase advances by a fixed step each frame: a unit vector turned by that angle.
class Oscillator {
public:
    Oscillator(double step, double phase)
        : turnC(std::cos(step)), turnS(std::sin(step)), startC(std::cos(phase)), startS(std::sin(phase))
    {
        Restart();
    }
    void Restart()
    {
        c = startC;
        s = startS;
    }
    float Next()
    {
        const auto out = static_cast<float>(s);
        // The angle-sum formulas turn the vector without a sin or cos call per frame. nc holds the
        // new cosine until the sine has used the old one.
        const double nc = c * turnC - s * turnS;
        s = s * turnC + c * turnS;
        c = nc;
        return out;
    }

private:
    double turnC, turnS, startC, startS;
    double c = 1.0, s = 0.0;
};

// One cycle of a sum of harmonics, read with linear interpolation at a 32-bit phase (a full turn is 2^32):
// the phase wraps by itself and stays exact over any length of note.
class WaveTable {
public:
    explicit WaveTable(std::initializer_list<float> harmonics)
    {
        // One entry more than the cycle has steps closes the cycle, so At can read i + 1 even at
        // index 4095.
        for (size_t i = 0; i <= kSize; ++i) {
            double x = 2.0 * 3.14159265358979323846 * static_cast<double>(i) / kSize;
            double v = 0.0;
            int h = 1;
            for (float g : harmonics)
                v += static_cast<double>(g) * std::sin(h++ * x);
            table[i] = static_cast<float>(v);
        }
    }
    float At(std::uint32_t phase) const
    {
        // The top 12 bits pick the entry and the low 20 the place between it and the next: phase
        // 0x80080000 is half way from entry 2048 to 2049.
        const std::uint32_t i = phase >> kFractionBits;
        const float f = static_cast<float>(phase & ((1u << kFractionBits) - 1)) * (1.0f / (1u << kFractionBits));
        return table[i] + (table[i + 1] - table[i]) * f;
    }

private:
    static constexpr int kBits = 12;
    static constexpr int kFractionBits = 32 - kBits;
    static constexpr size_t kSize = size_t{1} << kBits;
    std::array<float, kSize + 1> table{};
};

int Frames(float seconds) { return static_cast<int>(seconds * static_cast<float>(kRate)); }

float Seconds(int frame) { return static_cast<float>(frame) / static_cast<float>(kRate); }

AudioClipPtr Mono(const char* name, std::vector<float> samples)
{
    return std::make_shared<AudioClip>(name, kRate, 1, std::move(samples));
}

// MIDI note 69 is 440 Hz and 12 notes up doubles it: 81 gives 880.
float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// Peak-normalises to the level.
void Normalise(std::vector<float>& s, float level)
{
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // Silence is left as it is, which avoids a division by 0. A peak of 0.5 at level 0.6 scales by
    // 1.2.
    if (peak > 0.0f)
        for (float& v : s)
            v *= level / peak;
}

} // namespace

AudioClipPtr SoundBank::MakeWindNoise(float seconds)
{
    int n = Frames(seconds);
    int fade = Frames(0.5f);
    Noise noise(0x5EED1u);
    LowPass low, lower;
    // Gusts: whole cycles over the loop so the loop point matches.
    const double cycle = 2.0 * 3.14159265358979323846 / (static_cast<double>(seconds) * kRate);
    Oscillator slow(2.0 * cycle, 0.0), quick(5.0 * cycle, 1.3);
    std::vector<float> out(static_cast<size_t>(n + fade));
    for (int i = 0; i < n + fade; ++i) {
        if (i == n) { // the tail runs through the head's gusts again
            slow.Restart();
            quick.Restart();
        }
        // The weights keep gust within 0.1..1, so the first cutoff below moves between 350 and 800
        // Hz and a louder gust is also brighter.
        float gust = 0.55f + 0.3f * slow.Next() + 0.15f * quick.Next();
        float x = noise.Next();
        float body = lower.Step(low.Step(x, 300.0f + 500.0f * gust), 900.0f);
        out[static_cast<size_t>(i)] = body * gust;
    }
    // Crossfade the tail over the head so the end runs into the start.
    for (int i = 0; i < fade; ++i) {
        // At i = 0 the result is all tail: frame n, which follows on from frame n - 1 at the
        // loop's end. The weight then shifts to the head.
        float w = static_cast<float>(i) / static_cast<float>(fade);
        auto& v = out[static_cast<size_t>(i)];
        v = v * w + out[static_cast<size_t>(n + i)] * (1.0f - w);
    }
    out.resize(static_cast<size_t>(n));
    Normalise(out, 0.6f);
    return Mono("Wind", std::move(out));
}

AudioClipPtr SoundBank::MakeAmbientMusic()
{
    // Four bars of C – G – Am – F at 84 beats a minute: a soft pad, a bass note and an arpeggio.
    const float beat = 60.0f / 84.0f;
    // A beat is about 0.714 s and a bar 2.857 s, so the loop lasts about 11.43 s.
    const float bar = beat * 4.0f;
    const int bars = 4;
    const int n = Frames(bar * bars);
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const int bass[4] = {48, 43, 45, 41};
    struct Note {
        float start, length, hz, gain, attack, release, pan;
        bool bright;
        // start, gain and pan are left out: they are applied at mixing, so notes that differ only
        // in them can share one rendering.
        bool SoundsLike(const Note& o) const
        {
            return length == o.length && hz == o.hz && attack == o.attack && release == o.release && bright == o.bright;
        }
    };
    std::vector<Note> score;
    for (int b = 0; b < bars; ++b) {
        float t0 = bar * static_cast<float>(b);
        for (int k = 0; k < 3; ++k)
            score.push_back(
                {t0, bar, NoteHz(chords[b][k]), 0.12f, 0.4f, 1.0f, (static_cast<float>(k) - 1.0f) * 0.3f, false});
        score.push_back({t0, bar * 0.9f, NoteHz(bass[b]), 0.2f, 0.05f, 0.6f, 0.0f, false});
        // Eighth-note arpeggio up and down the chord, an octave up.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            score.push_back({t0 + beat * 0.5f * static_cast<float>(e), beat * 0.4f, NoteHz(chords[b][pattern[e]] + 12),
                             0.07f, 0.005f, 0.3f, e % 2 ? 0.4f : -0.4f, true});
    }

    const WaveTable soft({1.0f, 0.3f}), bright({1.0f, 0.3f, 0.2f});
    // One note at unit gain. The decays are fixed factors per frame, the same curves as exp of the time at a
    // fraction of the cost.
    auto render = [&](const Note& note, std::vector<float>& voice) {
        const WaveTable& wave = note.bright ? bright : soft;
        const int total = Frames(note.length + note.release);
        const int attackEnd = std::min(total, Frames(note.attack) + 1);
        // Starts a frame low and steps up to the first frame later than the note's length, so
        // rounding in Frames does not decide where the release begins.
        int releaseFrom = std::min(total, std::max(0, Frames(note.length) - 1));
        while (releaseFrom < total && Seconds(releaseFrom) <= note.length)
            ++releaseFrom;
        // A bright note falls to e^-3, about 5 percent, in a second; the release falls to e^-5,
        // about 0.7 percent, over its own length.
        const double shineFall = note.bright ? std::exp(-3.0 / kRate) : 1.0;
        const double releaseFall = std::exp(-5.0 / (static_cast<double>(note.release) * kRate));
        const float ramp = 1.0f / (note.attack * static_cast<float>(kRate));
        const auto phaseStep =
            static_cast<std::uint32_t>(std::llround(static_cast<double>(note.hz) / kRate * 4294967296.0));
        std::uint32_t phase = 0;
        double level = 1.0; // the release and the bright decay, without the attack
        voice.resize(static_cast<size_t>(total));
        auto span = [&](int from, int to, double fall, bool rising) {
            for (int i = from; i < to; ++i) {
                float env = static_cast<float>(level);
                if (rising)
                    env *= std::min(1.0f, static_cast<float>(i) * ramp);
                voice[static_cast<size_t>(i)] = wave.At(phase) * env;
                phase += phaseStep;
                level *= fall;
            }
        };
        // Four spans cover the note in order: the held part, then the release, each split where
        // the attack ends. Whichever comes first, attack end or release start, the mins and maxes
        // leave the span that does not apply empty. Phase and level carry on from one span to the
        // next.
        span(0, std::min(attackEnd, releaseFrom), shineFall, true);
        span(std::min(attackEnd, releaseFrom), releaseFrom, shineFall, false);
        // The first release frame lies a fraction of a frame past the length, so the level takes
        // that bit of decay at once.
        if (releaseFrom < total)
            level *= std::exp(-static_cast<double>(Seconds(releaseFrom) - note.length) * 5.0 / note.release);
        span(releaseFrom, std::max(releaseFrom, attackEnd), shineFall * releaseFall, true);
        span(std::max(releaseFrom, attackEnd), total, shineFall * releaseFall, false);
    };

    // Every note that sounds alike (the chords share pitches, the arpeggio repeats) is rendered once and
    // mixed in at each of its places; what rings past the end wraps to the start so the loop is seamless.
    std::vector<float> stereo(static_cast<size_t>(n) * 2, 0.0f); // interleaved left, right
    std::vector<float> voice;
    std::vector<bool> mixed(score.size(), false);
    for (size_t a = 0; a < score.size(); ++a) {
        if (mixed[a])
            continue;
        render(score[a], voice);
        // b starts at a, so the note itself is mixed first and then the later ones like it: the
        // pad's note 60 is rendered once for bars one, three and four.
        for (size_t b = a; b < score.size(); ++b) {
            const Note& note = score[b];
            if (mixed[b] || !note.SoundsLike(score[a]))
                continue;
            mixed[b] = true;
            // A pan of -0.3 at gain 0.12 gives 0.156 left and 0.084 right.
            const float leftGain = note.gain * (1.0f - note.pan), rightGain = note.gain * (1.0f + note.pan);
            // In runs up to the loop's end, then on from its start.
            auto at = static_cast<size_t>(Frames(note.start) % n);
            // A pad in the last bar lasts that bar plus 1 s of release, so its final second is a
            // second run, added over the loop's beginning.
            for (size_t from = 0; from < voice.size(); at = 0) {
                const size_t count = std::min(voice.size() - from, static_cast<size_t>(n) - at);
                float* out = stereo.data() + 2 * at;
                const float* in = voice.data() + from;
                for (size_t i = 0; i < count; ++i) {
                    out[2 * i] += in[i] * leftGain;
                    out[2 * i + 1] += in[i] * rightGain;
                }
                from += count;
            }
        }
    }
    Normalise(stereo, 0.5f);
    return std::make_shared<AudioClip>("Music", kRate, 2, std::move(stereo));
}

AudioClipPtr SoundBank::MakeLandingThud()
{
    int n = Frames(0.35f);
    Noise noise(0xD1u);
    LowPass low;
    std::vector<float> s(static_cast<size_t>(n));
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = Seconds(i);
        // The tone drops from 120 Hz towards 45, and is near 57 after 0.1 s. Summing the phase
        // keeps the wave unbroken while the pitch moves.
        float hz = 45.0f + 75.0f * std::exp(-t * 18.0f);
        phase += kTwoPi * hz / static_cast<float>(kRate);
        float body = std::sin(phase) * std::exp(-t * 11.0f);
        float crunch = low.Step(noise.Next(), 700.0f) * std::exp(-t * 30.0f) * 2.0f;
        s[static_cast<size_t>(i)] = body + crunch;
    }
    Normalise(s, 0.9f);
    return Mono("Land", std::move(s));
}

AudioClipPtr SoundBank::MakeCoinPickup()
{
    // Two bright notes, B5 then E6.
    int n = Frames(0.35f);
    int second = Frames(0.07f);
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = Seconds(i);
        float hz = i < second ? NoteHz(83) : NoteHz(88);
        // Time restarts with the second note, so its envelope climbs from 0 again over 3 ms before
        // it decays.
        float local = i < second ? t : t - Seconds(second);
        float env = std::min(1.0f, local / 0.003f) * std::exp(-local * (i < second ? 8.0f : 9.0f));
        float x = std::sin(kTwoPi * hz * t);
        float square = x > 0 ? 1.0f : -1.0f;
        s[static_cast<size_t>(i)] = (0.6f * x + 0.25f * square) * env;
    }
    Normalise(s, 0.6f);
    return Mono("Coin", std::move(s));
}

AudioClipPtr SoundBank::MakeCountdownBeep()
{
    int n = Frames(0.2f);
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = Seconds(i);
        // Rises over the first 5 ms and falls over the last 30, which avoids clicks at either end:
        // at 0.19 s it is about 0.33.
        float env = std::min({1.0f, t / 0.005f, (0.2f - t) / 0.03f});
        s[static_cast<size_t>(i)] = (std::sin(kTwoPi * 880.0f * t) + 0.2f * std::sin(kTwoPi * 1760.0f * t)) *
                                    std::max(env, 0.0f);
    }
    Normalise(s, 0.6f);
    return Mono("Beep", std::move(s));
}

AudioClipPtr SoundBank::MakeWhoosh()
{
    int n = Frames(0.6f);
    Noise noise(0x0A05u);
    LowPass a, b;
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // t runs from 0 to 1 over the sound and the squared sine peaks half way, so loudness and
        // cutoff swell together, the cutoff from 400 to 3000 Hz and back.
        float t = Seconds(i) / 0.6f;
        float env = std::sin(3.14159265f * t);
        env *= env;
        float cutoff = 400.0f + 2600.0f * env;
        float x = noise.Next();
        // Band: the difference of two low-passes.
        float band = a.Step(x, cutoff) - b.Step(x, cutoff * 0.25f);
        s[static_cast<size_t>(i)] = band * env;
    }
    Normalise(s, 0.7f);
    return Mono("Whoosh", std::move(s));
}

AudioClipPtr SoundBank::MakeConfettiPop()
{
    int n = Frames(0.3f);
    Noise noise(0x9090u);
    LowPass low;
    std::vector<float> s(static_cast<size_t>(n));
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = Seconds(i);
        // Three layers decay at different speeds: this crack goes first, then the tone falling
        // from 500 towards 150 Hz, and last the flutter, which pulses 23 times a second.
        float crack = (noise.Next() - low.Step(noise.Next(), 2000.0f)) * std::exp(-t * 60.0f);
        float hz = 150.0f + 350.0f * std::exp(-t * 40.0f);
        phase += kTwoPi * hz / static_cast<float>(kRate);
        float pop = std::sin(phase) * std::exp(-t * 25.0f);
        // A few paper flutters after the pop.
        float flutter = noise.Next() * 0.15f * std::exp(-t * 9.0f) * (0.5f + 0.5f * std::sin(kTwoPi * 23.0f * t));
        s[static_cast<size_t>(i)] = crack + pop + flutter;
    }
    Normalise(s, 0.8f);
    return Mono("Pop", std::move(s));
}

AudioClipPtr SoundBank::Get(const std::string& name)
{
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    // A known name is synthesised within this first call, and later calls share that clip. An
    // unknown name returns null and is not cached.
    AudioClipPtr clip;
    if (name == "Wind")
        clip = MakeWindNoise();
    else if (name == "Music")
        clip = MakeAmbientMusic();
    else if (name == "Land")
        clip = MakeLandingThud();
    else if (name == "Coin")
        clip = MakeCoinPickup();
    else if (name == "Beep")
        clip = MakeCountdownBeep();
    else if (name == "Whoosh")
        clip = MakeWhoosh();
    else if (name == "Pop")
        clip = MakeConfettiPop();
    else
        return nullptr;
    cache.emplace(name, clip);
    return clip;
}

AudioClipPtr SoundBank::WindNoise() { return Get("Wind"); }
AudioClipPtr SoundBank::AmbientMusic() { return Get("Music"); }
AudioClipPtr SoundBank::LandingThud() { return Get("Land"); }
AudioClipPtr SoundBank::CoinPickup() { return Get("Coin"); }
AudioClipPtr SoundBank::CountdownBeep() { return Get("Beep"); }
AudioClipPtr SoundBank::Whoosh() { return Get("Whoosh"); }
AudioClipPtr SoundBank::ConfettiPop() { return Get("Pop"); }

} // namespace engine
