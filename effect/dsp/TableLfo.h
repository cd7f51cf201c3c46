#pragma once

#include "effect/dsp/RandomSource.h"

#include <memory>

// Low-frequency oscillator reading one of six precomputed waveform tables without interpolation.
// The effect owns four (1024 entries each); ProcessBlock ticks them every sample and sets wave, rate and
// increment at the control tick. The tables are built (and allocated) once, in the constructor; the
// sample-and-hold table draws its values from the instance's RandomSource, which the constructor reseeds
// from the clock first. Touched only under the plug-in's lock.
class TableLfo
{
public:
    enum Wave { kSin = 0, kSqr, kSup, kSdn, kTri, kSaH, kWaveCount };

    // tableLength: entries per table (at least 2); sampleRateHz as the engine runs.
    // random: reseeded from the clock, then drawn once per sample-and-hold entry.
    TableLfo(int tableLength, double sampleRateHz, RandomSource& random);
    TableLfo(const TableLfo&) = delete;
    TableLfo& operator=(const TableLfo&) = delete;

    // Redraws the sample-and-hold table from `random` (without reseeding it).
    void FillRandomTable(RandomSource& random);

    void SetWave(int newWave);                  // 0 … 5; anything else is ignored
    void SetRate(double rateHz) { rate = rateHz; }
    // increment = tableLength × rate / sampleRate; the caller runs it after SetRate. A result that is not
    // finite or not below tableLength would let the phase leave the tables, so it becomes 0 (the LFO
    // holds) — never the case for rates 0 … 40 Hz at 1000 Hz or more.
    void UpdateIncrement();
    void SetSampleRate(double sampleRateHz) { sampleRate = sampleRateHz; }

    // One sample: the value comes from the phase before this tick's increment. restart sets the phase to 0
    // first. The sample-and-hold wave steps to its next stored value whenever the phase wraps.
    double Tick(bool restart)
    {
        if (restart) phase = 0.0;
        const int index = static_cast<int>(phase);
        Step();
        output = WaveValue(index);
        lastIndex = index;
        return output;
    }
    // `ticks` calls of Tick(false), with the same phase, hold index and output at the end; the table is
    // read once instead of at every tick. For a run of samples whose values nobody reads in between.
    void Advance(int ticks);
    // Advance(ticks) on each of `count` LFOs, their phases stepped side by side: each phase is a chain of
    // additions that waits on itself, so stepping them together lets the chains overlap.
    static void AdvanceTogether(TableLfo* const* lfos, int count, int ticks)
    {
        AdvanceTogether(lfos, count, ticks, [](int) {});
    }
    // The same, with beside(t) called once for each tick t = 0 … ticks − 1, in order and in the same loop:
    // the chain of another clock steps beside the phases' chains and overlaps them too.
    template <class Beside>
    static void AdvanceTogether(TableLfo* const* lfos, int count, int ticks, Beside&& beside);
    double Output() const { return output; }

    int TableLength() const { return tableLength; }
    int WaveIndex() const { return wave; }
    double Rate() const { return rate; }               // Hz
    double Increment() const { return increment; }     // table entries per sample
    double Phase() const { return phase; }             // 0 ≤ phase < tableLength
    int HoldIndex() const { return holdIndex; }
    // Entry `index` of table `whichWave` (0 … 5); 0 outside.
    double TableValue(int whichWave, int index) const;

private:
    // How many ticks (at most `limit`) a phase can take with no wrap.
    static int QuietTicks(double phase, double increment, double length, int limit);
    // The phase's move of one tick: one increment, one wrap.
    void Step()
    {
        phase = phase + increment;
        if (phase >= tableLength) phase = phase - tableLength;
    }
    double WaveValue(int index)
    {
        if (wave == kSaH) {
            if (index < lastIndex) {
                holdIndex = holdIndex + 1;
                if (holdIndex >= tableLength) holdIndex = holdIndex - tableLength;
            }
            return tables[kSaH][holdIndex];
        }
        if (wave >= 0 && wave < kSaH) return tables[wave][index];
        return 0.0;
    }
    void BuildTables();

    double sampleRate;         // Hz
    int tableLength;           // entries per table
    double rate = 1.0;         // Hz
    int wave = kSin;
    double phase = 0.0;        // table entries, 0 ≤ phase < tableLength
    double increment;          // table entries per sample
    int lastIndex;             // table index of the previous tick
    int holdIndex = 0;         // current entry of the sample-and-hold table
    std::unique_ptr<double[]> tables[kWaveCount];
    double output = 0.0;       // value of the last tick
};

// How many ticks (at most `limit`) a phase can take from `phase` with no wrap: the sum stays more than two
// increments below the length (a margin far beyond the rounding of the additions).
inline int TableLfo::QuietTicks(double phase, double increment, double length, int limit)
{
    if (!(increment > 0.0)) return limit;   // a phase that stands still never wraps
    const double ticks = (length - phase) / increment - 2.0;
    if (!(ticks >= 1.0)) return 0;
    return ticks < limit ? static_cast<int>(ticks) : limit;
}

template <class Beside>
void TableLfo::AdvanceTogether(TableLfo* const* lfos, int count, int ticks, Beside&& beside)
{
    const int kMax = 4;
    if (ticks <= 0) return;
    if (count > kMax) {
        AdvanceTogether(lfos, kMax, ticks, beside);
        AdvanceTogether(lfos + kMax, count - kMax, ticks);   // beside runs once per tick, with the first group
        return;
    }
    double phase[kMax] = {}, increment[kMax] = {}, length[kMax] = {};
    int index[kMax] = {}, hold[kMax] = {};
    bool sampleAndHold[kMax] = {};
    for (int k = 0; k < count; ++k) {
        const TableLfo& lfo = *lfos[k];
        phase[k] = lfo.phase;
        increment[k] = lfo.increment;
        length[k] = lfo.tableLength;
        index[k] = lfo.lastIndex;
        hold[k] = lfo.holdIndex;
        sampleAndHold[k] = lfo.wave == kSaH;
    }
    // As Step and WaveValue of each tick; only the sample-and-hold wave reads the index before the last tick.
    // Ticks that cannot wrap any phase (QuietTicks) only add: after the first of them, which still sees a wrap
    // of the tick before, the sample-and-hold index cannot fall there.
    int t = 0;
    while (t < ticks) {
        int quiet = ticks - t - 1;   // the last tick goes the full way: its index is read
        for (int k = 0; k < count && quiet > 0; ++k) quiet = QuietTicks(phase[k], increment[k], length[k], quiet);
        if (quiet > 1) {
            for (int k = 0; k < count; ++k) {   // the first of them still sees a wrap of the tick before
                if (sampleAndHold[k] && static_cast<int>(phase[k]) < index[k]) {
                    hold[k] = hold[k] + 1;
                    if (hold[k] >= lfos[k]->tableLength) hold[k] = hold[k] - lfos[k]->tableLength;
                }
            }
            for (int q = 1; q < quiet; ++q) {
                for (int k = 0; k < count; ++k) phase[k] = phase[k] + increment[k];
                beside(t + q - 1);
            }
            for (int k = 0; k < count; ++k) {
                index[k] = static_cast<int>(phase[k]);
                phase[k] = phase[k] + increment[k];
            }
            beside(t + quiet - 1);
            t += quiet;
            continue;
        }
        const bool last = t + 1 == ticks;
        for (int k = 0; k < count; ++k) {
            const int previous = index[k];
            if (sampleAndHold[k] || last) index[k] = static_cast<int>(phase[k]);
            phase[k] = phase[k] + increment[k];
            if (phase[k] >= length[k]) phase[k] = phase[k] - length[k];
            if (sampleAndHold[k] && index[k] < previous) {
                hold[k] = hold[k] + 1;
                if (hold[k] >= lfos[k]->tableLength) hold[k] = hold[k] - lfos[k]->tableLength;
            }
        }
        beside(t);
        ++t;
    }
    for (int k = 0; k < count; ++k) {
        TableLfo& lfo = *lfos[k];
        lfo.phase = phase[k];
        lfo.lastIndex = index[k];
        lfo.holdIndex = hold[k];
        if (sampleAndHold[k]) lfo.output = lfo.tables[kSaH][hold[k]];
        else lfo.output = (lfo.wave >= 0 && lfo.wave < kSaH) ? lfo.tables[lfo.wave][index[k]] : 0.0;
    }
}
