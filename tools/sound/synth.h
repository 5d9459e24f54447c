#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestools
{

// Small building blocks for the synthesised sounds. Everything is a pure
// function of its arguments (the noise generator has a fixed seed), so the
// same samples come out on every run.

double noteFrequency(double midiNote);

// Percussive envelope: a short linear attack, then exponential decay.
double pluckEnvelope(double t, double attack, double decay);
// Attack, hold at 1, release to 0 at the end.
double swellEnvelope(double t, double length, double attack, double release);

class Noise
{
  public:
    explicit Noise(uint32_t seed = 0x1234567u) : m_state(seed) {}
    double next(); // -1..1

  private:
    uint32_t m_state;
};

// One-pole low-pass filter.
class LowPass
{
  public:
    void setCutoff(double hz, double rate);
    double process(double x);

  private:
    double m_a = 1.0;
    double m_y = 0.0;
};

// Two-pole resonant band-pass (state variable).
class BandPass
{
  public:
    double process(double x, double hz, double q, double rate);

  private:
    double m_low = 0.0;
    double m_band = 0.0;
};

// Bell-like tone: a few inharmonic partials with their own decays.
double bell(double t, double freq);
// Soft mallet tone: sine with a touch of the octave.
double mallet(double t, double freq);
// Plucked string: harmonics that fade faster the higher they are.
double pluckedString(double t, double freq);
// Soft electric piano: a sine with a fading second and third harmonic.
double softPiano(double t, double freq);
// Warm pad tone without attack (the caller shapes it).
double padTone(double phase);

// Small stereo room (comb and all-pass filters), wet mix in 0..1.
class Reverb
{
  public:
    explicit Reverb(int rate);
    void process(double inL, double inR, double wet, double& outL, double& outR);

  private:
    struct Comb
    {
        std::vector<double> buffer;
        size_t pos = 0;
        double feedback = 0.8;
        double damp = 0.3;
        double store = 0.0;
        double process(double x);
    };
    struct AllPass
    {
        std::vector<double> buffer;
        size_t pos = 0;
        double process(double x);
    };
    std::vector<Comb> m_combL, m_combR;
    std::vector<AllPass> m_allL, m_allR;
};

} // namespace kestools
