/*
 * Supplies the tones, envelopes, filters and reverb from which sounds are mixed sample by sample.
 * Tones and envelopes are stateless, so they can be evaluated at any time in any order. Noise,
 * filters and reverb remember earlier samples, so each signal needs its own instance, called once
 * per sample in sequence.
 */
#include "tools/sound/synth.h"

#include <cmath>

namespace kestools
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;
}

double noteFrequency(double midiNote)
{
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz. Fractional notes fall between
    // semitones.
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

double pluckEnvelope(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    // With an attack of 0 this branch is never taken, so there is no division by zero and the
    // envelope starts at 1.
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

double swellEnvelope(double t, double length, double attack, double release)
{
    if (t < 0.0 || t > length)
        return 0.0;
    double e = 1.0;
    if (t < attack)
        e = t / attack;
    // Taking the minimum lets attack and release overlap in a short sound without a jump.
    if (t > length - release)
        e = std::min(e, (length - t) / release);
    return e;
}

double Noise::next()
{
    // Unsigned overflow wraps by definition, so the sequence is the same on every platform.
    m_state = m_state * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24 bits
    // map to -1 up to just under 1.
    return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
}

void LowPass::setCutoff(double hz, double rate)
{
    // The share of the gap to the input closed per sample: 2500 Hz at 44100 gives about 0.30.
    m_a = 1.0 - std::exp(-kTwoPi * hz / rate);
}

double LowPass::process(double x)
{
    m_y += m_a * (x - m_y);
    return m_y;
}

double BandPass::process(double x, double hz, double q, double rate)
{
    // The centre is capped at a fifth of the rate, 8820 Hz at 44100, because this filter form
    // becomes unstable when f grows large.
    const double f = 2.0 * std::sin(3.141592653589793 * std::min(hz, rate * 0.2) / rate);
    const double high = x - m_low - m_band / q;
    // The order matters: the band uses the previous low value, then the low uses the new band.
    m_band += f * high;
    m_low += f * m_band;
    return m_band;
}

double bell(double t, double freq)
{
    if (t < 0.0)
        return 0.0;
    const double attack = std::min(1.0, t / 0.003);
    return attack * (0.6 * std::sin(kTwoPi * freq * t) * std::exp(-t / 0.5) +
                     0.25 * std::sin(kTwoPi * freq * 2.76 * t) * std::exp(-t / 0.18) +
                     0.12 * std::sin(kTwoPi * freq * 5.4 * t) * std::exp(-t / 0.08) +
                     0.05 * std::sin(kTwoPi * freq * 8.93 * t) * std::exp(-t / 0.04));
}

double mallet(double t, double freq)
{
    if (t < 0.0)
        return 0.0;
    // The fundamental has no decay of its own, so callers must multiply in an envelope.
    const double attack = std::min(1.0, t / 0.004);
    return attack *
           (0.8 * std::sin(kTwoPi * freq * t) + 0.2 * std::sin(kTwoPi * freq * 2.0 * t) * std::exp(-t / 0.1));
}

double pluckedString(double t, double freq)
{
    if (t < 0.0)
        return 0.0;
    const double attack = std::min(1.0, t / 0.002);
    double sum = 0.0;
    for (int k = 1; k <= 6; ++k)
        sum += std::sin(kTwoPi * freq * k * t) / std::pow(k, 1.6) * std::exp(-t * k / 0.7);
    return attack * 0.7 * sum;
}

double softPiano(double t, double freq)
{
    if (t < 0.0)
        return 0.0;
    const double attack = std::min(1.0, t / 0.006);
    return attack * std::exp(-t / 1.1) *
           (0.7 * std::sin(kTwoPi * freq * t) +
            0.22 * std::sin(kTwoPi * freq * 2.0 * t) * std::exp(-t / 0.35) +
            0.08 * std::sin(kTwoPi * freq * 3.0 * t) * std::exp(-t / 0.12));
}

double padTone(double phase)
{
    // Phase is in cycles, so a caller can vary the pitch without jumps by accumulating it. The
    // weights total 0.98, keeping the result within -1..1.
    return 0.55 * std::sin(kTwoPi * phase) + 0.25 * std::sin(kTwoPi * 2.0 * phase) +
           0.12 * std::sin(kTwoPi * 3.0 * phase) + 0.06 * std::sin(kTwoPi * 4.0 * phase);
}

double Reverb::Comb::process(double x)
{
    // Reading before overwriting makes the delay exactly the buffer length, which must not be
    // zero.
    const double out = buffer[pos];
    store = out * (1.0 - damp) + store * damp;
    buffer[pos] = x + store * feedback;
    pos = (pos + 1) % buffer.size();
    return out;
}

double Reverb::AllPass::process(double x)
{
    const double delayed = buffer[pos];
    const double out = -x + delayed;
    buffer[pos] = x + delayed * 0.5;
    pos = (pos + 1) % buffer.size();
    return out;
}

Reverb::Reverb(int rate)
{
    // Delay lengths are given for 44100 Hz and scaled to keep their duration: 1116 becomes 809 at
    // 32000.
    const double scale = rate / 44100.0;
    const int combs[] = {1116, 1188, 1277, 1356};
    const int alls[] = {556, 441};
    for (int length : combs)
    {
        Comb l;
        l.buffer.assign(static_cast<size_t>(length * scale), 0.0);
        Comb r;
        // The right side's lines are slightly longer, so the mono input returns as different
        // echoes on each side.
        r.buffer.assign(static_cast<size_t>((length + 23) * scale), 0.0);
        m_combL.push_back(l);
        m_combR.push_back(r);
    }
    for (int length : alls)
    {
        AllPass l;
        l.buffer.assign(static_cast<size_t>(length * scale), 0.0);
        AllPass r;
        r.buffer.assign(static_cast<size_t>((length + 23) * scale), 0.0);
        m_allL.push_back(l);
        m_allR.push_back(r);
    }
}

void Reverb::process(double inL, double inR, double wet, double& outL, double& outR)
{
    // Scaled down because the four parallel combs build up level: with feedback 0.8, each
    // amplifies a steady input fivefold.
    const double input = (inL + inR) * 0.015;
    double l = 0.0, r = 0.0;
    for (Comb& c : m_combL)
        l += c.process(input);
    for (Comb& c : m_combR)
        r += c.process(input);
    for (AllPass& a : m_allL)
        l = a.process(l);
    for (AllPass& a : m_allR)
        r = a.process(r);
    // Even at wet 1 half of the dry signal remains.
    outL = inL * (1.0 - wet * 0.5) + l * wet;
    outR = inR * (1.0 - wet * 0.5) + r * wet;
}

} // namespace kestools
