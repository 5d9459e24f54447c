/*
 * Synthesises the two music pieces from note tables. A Song holds tempo, scale, chords and melody
 * bar by bar; renderSong turns every bar into pad, bass, broken chords, melody and, outside the
 * waltz, a shaker. All parts go through addNote, which sums them into one zeroed stereo buffer, so
 * their order does not matter. The reverb and the final finishing step then run over the complete
 * mix and must come after all notes.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "tools/sound/sound_render.h"
#include "tools/sound/synth.h"

namespace kestools
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;

struct MelodyNote
{
    double beat;   // within the bar
    int degree;    // scale degree from the melody's tonic
    double length; // beats
};

// The lists chords, raisedSeventh and melody are indexed by the same bar number and must have
// equal length; scale needs seven entries.
struct Song
{
    double bpm = 96;
    int beatsPerBar = 4;
    int tonic = 72;                  // MIDI note of degree 0 in the melody's octave
    std::vector<int> scale;          // semitones of the seven degrees
    std::vector<int> chords;         // chord root degree per bar
    std::vector<bool> raisedSeventh; // harmonic minor colour in that bar
    std::vector<std::vector<MelodyNote>> melody;
    // Selects the arrangement as well: one bass note a bar, plucked chords, a flute for the melody
    // and no shaker.
    bool waltz = false;
};

// Degrees may lie outside 0 to 6 and then move by octaves. With tonic 69 and the minor scale of
// tideSong, degree -1 falls in octave -1 at step 6, giving 69 + 10 - 12 = 67, or 68 when raised.
int degreeToNote(const Song& song, int degree, bool raised, int octaveShift)
{
    // Rounds down rather than towards zero; plain integer division would give octave 0 for degree
    // -1 and a step of -1, outside the scale.
    const int octave = static_cast<int>(std::floor(degree / 7.0));
    const int step = degree - octave * 7;
    int semis = song.scale[step];
    if (raised && step == 6)
        semis += 1;
    return song.tonic + semis + 12 * (octave + octaveShift);
}

// Sixteen bars in a major scale; at 96 beats a minute a bar takes 2.5 seconds and the whole piece
// 40.
Song morningSong()
{
    Song s;
    s.bpm = 96;
    s.beatsPerBar = 4;
    s.tonic = 72;
    s.scale = {0, 2, 4, 5, 7, 9, 11};
    s.chords = {0, 5, 3, 4, 0, 2, 3, 4, 5, 3, 0, 4, 3, 4, 0, 0};
    s.raisedSeventh.assign(s.chords.size(), false);
    s.melody = {
        {{0, 4, 1}, {1, 2, 1}, {2, 4, 1}, {3, 5, 1}},
        {{0, 4, 2}, {2, 2, 1}, {3, 0, 1}},
        {{0, 3, 1}, {1, 5, 1}, {2, 7, 2}},
        {{0, 6, 1}, {1, 4, 1}, {2, 1, 2}},
        {{0, 2, 1}, {1, 4, 1}, {2, 7, 1}, {3, 6, 1}},
        {{0, 4, 3}, {3, 2, 1}},
        {{0, 3, 1}, {1, 2, 1}, {2, 0, 1}, {3, 3, 1}},
        {{0, 1, 2}, {2, 4, 2}},
        {{0, 5, 1}, {1, 4, 1}, {2, 2, 1}, {3, 4, 1}},
        {{0, 5, 2}, {2, 7, 2}},
        {{0, 9, 1}, {1, 7, 1}, {2, 4, 2}},
        {{0, 6, 1}, {1, 8, 1}, {2, 6, 2}},
        {{0, 5, 1}, {1, 3, 1}, {2, 5, 1}, {3, 7, 1}},
        {{0, 8, 2}, {2, 6, 1}, {3, 4, 1}},
        {{0, 4, 1}, {1, 2, 1}, {2, 0, 2}},
        {{0, 0, 4}},
    };
    return s;
}

// Eighteen bars of three beats in a minor scale, 2 seconds each and 36 in all. The seventh is
// raised just in the bars on chord degree 4, which makes that chord major. The last bar has no
// melody and lets the accompaniment close.
Song tideSong()
{
    Song s;
    s.bpm = 90;
    s.beatsPerBar = 3;
    s.tonic = 69;
    s.scale = {0, 2, 3, 5, 7, 8, 10};
    s.chords = {0, 5, 2, 6, 0, 3, 4, 4, 5, 6, 2, 0, 3, 6, 2, 4, 0, 0};
    s.raisedSeventh = {false, false, false, false, false, false, true, true,  false,
                       false, false, false, false, false, false, true, false, false};
    s.melody = {
        {{0, 4, 2}, {2, 2, 1}},
        {{0, 0, 1}, {1, 2, 1}, {2, 5, 1}},
        {{0, 4, 3}},
        {{0, 3, 1}, {1, 1, 1}, {2, -1, 1}},
        {{0, 2, 2}, {2, 4, 1}},
        {{0, 3, 1}, {1, 5, 1}, {2, 7, 1}},
        {{0, 6, 2}, {2, 4, 1}},
        {{0, 1, 3}},
        {{0, 5, 1}, {1, 4, 1}, {2, 2, 1}},
        {{0, 3, 2}, {2, 1, 1}},
        {{0, 2, 1}, {1, 4, 1}, {2, 9, 1}},
        {{0, 7, 3}},
        {{0, 8, 1}, {1, 7, 1}, {2, 5, 1}},
        {{0, 6, 1}, {1, 4, 1}, {2, 3, 1}},
        {{0, 2, 2}, {2, 4, 1}},
        {{0, 1, 1}, {1, 6, 1}, {2, 4, 1}},
        {{0, 0, 3}},
        {},
    };
    s.waltz = true;
    return s;
}

// Adds one note into the stereo buffer with a pan of -1 (left) .. 1 (right).
void addNote(PcmBuffer& pcm, double start, double length, double amplitude, double pan,
             const std::function<double(double t)>& tone)
{
    // Times are in seconds and become frame numbers here; the part of a note outside the buffer is
    // dropped.
    const long first = std::lround(start * pcm.rate);
    const long count = std::lround(length * pcm.rate);
    const long frames = static_cast<long>(pcm.frames());
    // Equal-power panning: the squares of both gains add up to the squared amplitude, so loudness
    // stays even across the field. In the centre each side gets about 0.71 of it.
    const double left = amplitude * std::sqrt(0.5 * (1.0 - pan));
    const double right = amplitude * std::sqrt(0.5 * (1.0 + pan));
    for (long i = 0; i < count && first + i < frames; ++i)
    {
        if (first + i < 0)
            continue;
        // The tone sees time from its own start, and is called once per frame in rising order,
        // which tones with inner state rely on.
        const double v = tone(static_cast<double>(i) / pcm.rate);
        pcm.samples[static_cast<size_t>(first + i) * 2] += static_cast<float>(v * left);
        pcm.samples[static_cast<size_t>(first + i) * 2 + 1] += static_cast<float>(v * right);
    }
}

void renderSong(PcmBuffer& pcm, const Song& song)
{
    const double beat = 60.0 / song.bpm;
    const double bar = beat * song.beatsPerBar;
    for (size_t b = 0; b < song.chords.size(); ++b)
    {
        const double t0 = b * bar;
        const int root = song.chords[b];
        const bool raised = song.raisedSeventh[b];
        // Every other degree from the root, one octave below the melody. In the second bar of
        // morningSong the root is 5, so degrees 5, 7 and 9 give notes 69, 72 and 76.
        const int triad[3] = {degreeToNote(song, root, raised, -1), degreeToNote(song, root + 2, raised, -1),
                              degreeToNote(song, root + 4, raised, -1)};
        // Pad: the triad held for the bar, slightly detuned between sides.
        for (int i = 0; i < 3; ++i)
        {
            const double f = noteFrequency(triad[i]);
            // The extra 0.6 seconds let the chord fade out under the next bar's one instead of
            // stopping at the bar line.
            const double length = bar + 0.6;
            for (int side = 0; side < 2; ++side)
            {
                const double detune = side == 0 ? 0.999 : 1.001;
                addNote(pcm, t0, length, 0.05, side == 0 ? -0.7 : 0.7,
                        [=](double t)
                        { return padTone(f * detune * t) * swellEnvelope(t, length, 0.5, 0.6); });
            }
        }
        // Bass on the strong beats.
        const double bassF = noteFrequency(degreeToNote(song, root, raised, -2));
        // Beats 0 and 2 in four-four time, beat 0 alone in the waltz.
        for (int k = 0; k < song.beatsPerBar; k += song.waltz ? 3 : 2)
            addNote(pcm, t0 + k * beat, beat * 2.2, 0.3, 0.0,
                    [=](double t) {
                        return mallet(t, bassF) * pluckEnvelope(t, 0.005, 0.5) *
                               swellEnvelope(t, beat * 2.2, 0.0, 0.1);
                    });
        // Broken chords in eighths.
        const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
        const int eighths = song.beatsPerBar * 2;
        for (int k = 0; k < eighths; ++k)
        {
            if (song.waltz && k == 0)
                continue; // the bass takes the downbeat
            // Twelve semitones up bring the triad back into the melody's octave.
            const int note = triad[pattern[k % 8]] + 12;
            const double f = noteFrequency(note);
            const double pan = (k % 2 == 0) ? -0.35 : 0.35;
            addNote(pcm, t0 + k * beat * 0.5, 0.9, song.waltz ? 0.14 : 0.075, pan,
                    [=](double t)
                    {
                        return (song.waltz ? pluckedString(t, f)
                                           : mallet(t, f) * pluckEnvelope(t, 0.003, 0.2)) *
                               swellEnvelope(t, 0.9, 0.0, 0.1);
                    });
        }
        // Melody.
        for (const MelodyNote& n : song.melody[b])
        {
            const double f = noteFrequency(degreeToNote(song, n.degree, raised, 0));
            // The added 0.4 seconds let a note ring on into the next one.
            const double length = n.length * beat + 0.4;
            const double start = t0 + n.beat * beat;
            if (song.waltz)
                addNote(pcm, start, length, 0.2, 0.15,
                        [=](double t)
                        {
                            // A breathy flute: sine with slow vibrato after the attack.
                            const double vib =
                                1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3);
                            // The fundamental plus a weak second harmonic, both following the same
                            // vibrato.
                            const double tone =
                                std::sin(kTwoPi * f * vib * t) + 0.15 * std::sin(kTwoPi * 2 * f * vib * t);
                            // The last factor starts at 1 and settles towards 0.85, so the
                            // beginning of the note stands out a little.
                            return tone * swellEnvelope(t, length, 0.06, 0.35) *
                                   (0.85 + 0.15 * std::exp(-t / 0.2));
                        });
            else
                addNote(pcm, start, length + 0.8, 0.3, 0.2,
                        [=](double t) { return softPiano(t, f) * swellEnvelope(t, length + 0.8, 0.0, 0.4); });
        }
        // Soft shaker on the off-beats.
        if (!song.waltz)
            for (int k = 1; k < eighths; k += 2)
            {
                // The seed differs for every hit, as k stays below 16, and is the same on each
                // run, so the rendered music is repeatable.
                Noise noise(static_cast<uint32_t>(b * 16 + k + 1));
                LowPass lp;
                lp.setCutoff(3000.0, pcm.rate);
                // The lambda owns copies of the noise source and filter and is mutable because
                // both change with every sample.
                addNote(pcm, t0 + k * beat * 0.5, 0.08, 0.05, (k % 4 == 1) ? 0.4 : -0.4,
                        [noise, lp](double t) mutable
                        {
                            const double n = noise.next();
                            // Subtracting the low-passed part leaves the high frequencies, which
                            // make the hiss.
                            return (n - lp.process(n)) * pluckEnvelope(t, 0.002, 0.02);
                        });
            }
    }
}
} // namespace

// The length comes from the catalogue entry, not from the song, and notes past it are cut. Any
// name other than music_02 gets morningSong.
PcmBuffer renderMusic(const SoundEntry& entry)
{
    PcmBuffer pcm;
    pcm.rate = entry.rate;
    pcm.channels = 2;
    // Two interleaved samples per frame, starting at silence because notes are added to what is
    // there.
    pcm.samples.assign(static_cast<size_t>(entry.frames()) * 2, 0.0f);
    renderSong(pcm, entry.name == "music_02" ? tideSong() : morningSong());
    Reverb reverb(pcm.rate);
    // The reverb carries state from frame to frame, so the frames go through it in order.
    for (size_t i = 0; i < pcm.frames(); ++i)
    {
        double l = 0.0, r = 0.0;
        reverb.process(pcm.samples[i * 2], pcm.samples[i * 2 + 1], 0.3, l, r);
        pcm.samples[i * 2] = static_cast<float>(l);
        pcm.samples[i * 2 + 1] = static_cast<float>(r);
    }
    finishBuffer(pcm, 0.7, 0.05, 2.5);
    return pcm;
}

} // namespace kestools
