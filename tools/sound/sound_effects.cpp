/*
 * Turns a catalogue entry into finished mono samples. The entry's name selects a voice, a function
 * from time in seconds to one sample value, which is called once per frame in rising time order
 * and then normalised and faded. Voices with noise or filters keep that state inside the closure,
 * so skipping, repeating or reordering calls changes the sound. A new voice is built for each
 * render, which makes repeated renders of an entry identical.
 */
#include <cmath>
#include <functional>
#include <string>

#include "tools/sound/sound_render.h"
#include "tools/sound/synth.h"

namespace kestools
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;

using Voice = std::function<double(double t)>;

// Notes struck one after another, each ringing on.
double arpeggio(double t, const std::vector<double>& notes, double step, double (*tone)(double, double),
                double decay = 0.35)
{
    // Each note runs on its own clock that starts at step * i, and notes not yet due are skipped.
    // With step 0.07 the second note enters at 0.07 s while the first still rings. A step of 0
    // strikes all of them together as a chord. The sum may exceed 1, since levels are settled
    // later by finishBuffer.
    double sum = 0.0;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const double local = t - step * i;
        if (local >= 0.0)
            sum += tone(local, noteFrequency(notes[i])) * std::exp(-local / decay);
    }
    return sum;
}

double sweep(double t, double from, double to, double length)
{
    // Phase of an exponential glide from one frequency to another.
    const double k = std::log(to / from) / length;
    // The result is in cycles, so callers multiply it by kTwoPi. It is the integral of the gliding
    // frequency; multiplying the current frequency by t would bend the pitch too far. For 900 to
    // 350 Hz over 0.28 s, k is about -3.37 and the glide covers about 163 cycles. Equal
    // frequencies make k zero, and the plain product avoids dividing zero by zero. Both
    // frequencies must be positive for the logarithm.
    return std::fabs(k) < 1e-9 ? from * t : from * (std::exp(k * t) - 1.0) / k;
}

Voice effectVoice(const std::string& name, int rate)
{
    // Lambdas holding noise or filters are mutable because each call advances their state. Every
    // noise voice has its own seed, so no two share the same noise sequence.
    if (name == "btnclick")
        return [noise = Noise(11)](double t) mutable
        {
            return 0.7 * std::sin(kTwoPi * sweep(t, 1500.0, 900.0, 0.09)) * pluckEnvelope(t, 0.001, 0.018) +
                   0.25 * noise.next() * pluckEnvelope(t, 0.0005, 0.004);
        };
    if (name == "card_select")
        return [noise = Noise(12), lp = LowPass()](double t) mutable
        {
            // Setting the cutoff on every sample is harmless: it recomputes the coefficient and
            // leaves the filter's memory alone.
            lp.setCutoff(2500.0, 44100.0);
            return 0.5 * lp.process(noise.next()) * pluckEnvelope(t, 0.001, 0.012) +
                   0.5 * mallet(t, 880.0) * pluckEnvelope(t, 0.002, 0.05);
        };
    if (name == "card_fly")
        return [noise = Noise(13), bp = BandPass(), rate](double t) mutable
        {
            // The centre frequency climbs from 500 Hz to 3000 Hz at 0.21 s and falls back by 0.42
            // s. The min holds the sine at the end of its half wave for later times.
            const double hz = 500.0 + 2500.0 * std::sin(3.14159 * std::min(t / 0.42, 1.0));
            return 1.6 * bp.process(noise.next(), hz, 1.2, rate) * swellEnvelope(t, 0.42, 0.18, 0.22);
        };
    if (name == "card_match")
        return [](double t) { return arpeggio(t, {88, 95}, 0.07, bell, 0.4); };
    if (name == "card_deny")
        return [](double t)
        {
            const double f = 150.0;
            return (0.6 * std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * f * 1.5 * t)) *
                   swellEnvelope(t, 0.22, 0.01, 0.12);
        };
    if (name == "joker_click")
        return [](double t) { return arpeggio(t, {84, 88, 91}, 0.045, mallet, 0.07); };
    if (name == "joker_use")
        return [noise = Noise(14), bp = BandPass(), rate](double t) mutable
        {
            const double shimmer =
                bp.process(noise.next(), 6000.0, 4.0, rate) * swellEnvelope(t, 0.9, 0.2, 0.5);
            return arpeggio(t, {72, 76, 79, 83, 84, 88}, 0.07, bell, 0.5) * 0.6 + shimmer * 0.5;
        };
    if (name == "reshuffle_use")
        return [noise = Noise(15), lp = LowPass()](double t) mutable
        {
            lp.setCutoff(4000.0, 44100.0);
            // Ticks closer and closer together, like a riffled deck.
            double sum = 0.0;
            double at = 0.0;
            double gap = 0.05;
            // Drawn once per frame, outside the loop, so the noise and filter advance by one
            // sample however many ticks overlap. Ticks still in the future add nothing, because
            // pluckEnvelope returns 0 for negative time.
            const double n = lp.process(noise.next());
            while (at < 0.6)
            {
                sum += n * pluckEnvelope(t - at, 0.0005, 0.006);
                at += gap;
                // Gaps run 0.05, 0.0425, 0.036 and so on down to the 0.012 floor. The floor is
                // also what ends the loop: without it the gaps would add up to only about 0.33 s
                // and never reach 0.6.
                gap = std::max(0.012, gap * 0.85);
            }
            return sum * 1.5;
        };
    if (name == "multiplier")
        return [](double t)
        {
            const double rise =
                std::sin(kTwoPi * sweep(t, 400.0, 1600.0, 0.25)) * swellEnvelope(t, 0.25, 0.01, 0.05);
            // The bell enters at 0.22 s, while the sweep is already in its release from 0.20 to
            // 0.25 s, so the two overlap briefly.
            return 0.35 * rise + (t > 0.22 ? bell(t - 0.22, noteFrequency(91)) : 0.0);
        };
    if (name == "undo")
        return [](double t) {
            return 0.6 * std::sin(kTwoPi * sweep(t, 900.0, 350.0, 0.28)) * swellEnvelope(t, 0.28, 0.02, 0.15);
        };
    if (name == "bonus")
        return [](double t) { return arpeggio(t, {79, 83, 86, 91}, 0.09, bell, 0.45); };
    if (name == "strike")
        return [](double t)
        {
            const double chord = arpeggio(t, {72, 76, 79, 84}, 0.0, mallet, 0.8) * 0.4;
            return chord + arpeggio(t, {84, 88, 91, 96}, 0.1, bell, 0.5) * 0.6;
        };
    if (name == "spare")
        return [](double t) { return arpeggio(t, {76, 79, 84}, 0.1, bell, 0.4); };
    if (name == "score")
        return [](double t) { return bell(t, noteFrequency(86)); };
    if (name == "level_win")
        return [](double t)
        {
            const double melody = arpeggio(t, {72, 76, 79, 84, 79, 84, 88}, 0.16, mallet, 0.3) * 0.6;
            // The last of the seven melody notes starts at 6 * 0.16 = 0.96 s, so the closing chord
            // lands just after it.
            const double chord = t > 1.0 ? arpeggio(t - 1.0, {72, 76, 79}, 0.0, bell, 0.6) * 0.4 : 0.0;
            return melody + chord;
        };
    if (name == "level_lose")
        return [](double t) { return arpeggio(t, {76, 74, 71, 67}, 0.25, mallet, 0.35) * 0.7; };
    if (name == "trophy")
        return [noise = Noise(16), bp = BandPass(), rate](double t) mutable
        {
            const double sparkle =
                bp.process(noise.next(), 7000.0, 6.0, rate) * swellEnvelope(t, 1.4, 0.3, 0.8);
            return arpeggio(t, {79, 84, 88, 91, 96}, 0.11, bell, 0.6) * 0.6 + sparkle * 0.4;
        };
    if (name == "purchase")
        return [](double t)
        {
            // Two small coins.
            return (bell(t, 2100.0) + (t > 0.09 ? bell(t - 0.09, 2600.0) : 0.0)) * 0.5;
        };
    if (name == "popup")
        return [noise = Noise(17), bp = BandPass(), rate](double t) mutable
        {
            // The noise band rises from 800 to 3800 Hz over the clip, alongside the rising sine
            // below.
            const double hz = 800.0 + 3000.0 * (t / 0.3);
            return 1.4 * bp.process(noise.next(), hz, 2.0, rate) * swellEnvelope(t, 0.3, 0.08, 0.18) +
                   0.2 * std::sin(kTwoPi * sweep(t, 500.0, 900.0, 0.3)) * swellEnvelope(t, 0.3, 0.05, 0.2);
        };
    if (name == "page")
        return [noise = Noise(18), bp = BandPass(), rate](double t) mutable
        {
            const double hz = 3000.0 - 2000.0 * (t / 0.22);
            return 1.3 * bp.process(noise.next(), hz, 1.5, rate) * swellEnvelope(t, 0.22, 0.05, 0.15);
        };
    // An unknown name yields silence at the requested length, not an error.
    return [](double) { return 0.0; };
}
} // namespace

void finishBuffer(PcmBuffer& pcm, double peak, double fadeIn, double fadeOut)
{
    double maxAbs = 0.0;
    for (float s : pcm.samples)
        maxAbs = std::max(maxAbs, static_cast<double>(std::fabs(s)));
    // A silent buffer keeps a gain of 1, avoiding a division by zero. The peak is measured before
    // the fades, so a loudest sample inside a fade ends up below the target.
    const double gain = maxAbs > 0.0 ? peak / maxAbs : 1.0;
    const size_t frames = pcm.frames();
    // At least one frame, so a fade time of 0 cannot divide by zero. At 44100 Hz, 0.002 s gives
    // 88.2 frames.
    const double inFrames = std::max(1.0, fadeIn * pcm.rate);
    const double outFrames = std::max(1.0, fadeOut * pcm.rate);
    for (size_t i = 0; i < frames; ++i)
    {
        double e = 1.0;
        if (i < inFrames)
            e = i / inFrames;
        // Zero for the last frame, so the buffer ends on exact silence. Where the two fades
        // overlap in a short buffer, the smaller factor wins.
        const double toEnd = static_cast<double>(frames - 1 - i);
        if (toEnd < outFrames)
            e = std::min(e, toEnd / outFrames);
        for (int ch = 0; ch < pcm.channels; ++ch)
        {
            // All channels of a frame get the same factor, which preserves the stereo balance.
            float& s = pcm.samples[i * pcm.channels + ch];
            s = static_cast<float>(s * gain * e);
        }
    }
}

PcmBuffer renderEffect(const SoundEntry& entry)
{
    PcmBuffer pcm;
    pcm.rate = entry.rate;
    pcm.channels = 1;
    const long frames = entry.frames();
    pcm.samples.resize(static_cast<size_t>(frames));
    Voice voice = effectVoice(entry.name, entry.rate);
    // Time is derived from the frame index instead of a running sum, so rounding errors do not
    // build up.
    for (long i = 0; i < frames; ++i)
        pcm.samples[static_cast<size_t>(i)] = static_cast<float>(voice(static_cast<double>(i) / entry.rate));
    finishBuffer(pcm, 0.8, 0.002, 0.02);
    return pcm;
}

} // namespace kestools
