#include "effect/dsp/TableLfo.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <cmath>

TableLfo::TableLfo(int tableLength_, double sampleRateHz, RandomSource& random)
    : sampleRate(sampleRateHz), tableLength(tableLength_ < 2 ? 2 : tableLength_)
{
    increment = tableLength / sampleRate;
    if (!(increment >= 0.0 && increment < tableLength)) increment = 0.0;
    lastIndex = tableLength - 1;
    for (auto& table : tables) table.reset(new double[tableLength]);
    random.SeedFromClock();
    BuildTables();
    FillRandomTable(random);
}

// Quotients i / N and i / h are single precision, as the tables have always been built; the sine is the
// portable one, so the table has the same bits on every system.
void TableLfo::BuildTables()
{
    const int n = tableLength;
    const int h = n / 2;
    for (int i = 0; i < n; ++i) {
        const double overN = static_cast<float>(i) / static_cast<float>(n);
        const double overH = static_cast<float>(i) / static_cast<float>(h);
        tables[kSin][i] = PortableMath::Sin(kTwoPi * overN);
        tables[kSqr][i] = i < h ? 1.0 : -1.0;
        tables[kSup][i] = 2.0 * overN - 1.0;
        tables[kSdn][i] = 2.0 * (1.0 - overN) - 1.0;
        tables[kTri][i] = i < h ? 2.0 * overH - 1.0 : 2.0 * (1.0 - overH) + 1.0;
    }
}

// Values spread over [-1, 1) in steps of 1/50000.
void TableLfo::FillRandomTable(RandomSource& random)
{
    for (int i = 0; i < tableLength; ++i) {
        const int r = random.Next() % 100000;
        tables[kSaH][i] = r / 50000.0 - 1.0;
    }
}

void TableLfo::SetWave(int newWave)
{
    if (newWave >= 0 && newWave < kWaveCount) wave = newWave;
}

void TableLfo::UpdateIncrement()
{
    increment = tableLength * rate / sampleRate;
    if (!(increment >= 0.0 && increment < tableLength)) increment = 0.0;
}

void TableLfo::Advance(int ticks)
{
    TableLfo* const self = this;
    AdvanceTogether(&self, 1, ticks);
}

namespace {

// How many ticks (at most `limit`) a phase can take from `phase` with no wrap: the sum stays more than two
// increments below the length (a margin far beyond the rounding of the additions).
int QuietTicks(double phase, double increment, double length, int limit)
{
    if (!(increment > 0.0)) return limit;   // a phase that stands still never wraps
    const double ticks = (length - phase) / increment - 2.0;
    if (!(ticks >= 1.0)) return 0;
    return ticks < limit ? static_cast<int>(ticks) : limit;
}

}   // namespace

void TableLfo::AdvanceTogether(TableLfo* const* lfos, int count, int ticks)
{
    const int kMax = 4;
    if (ticks <= 0) return;
    if (count > kMax) {
        AdvanceTogether(lfos, kMax, ticks);
        AdvanceTogether(lfos + kMax, count - kMax, ticks);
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
            }
            for (int k = 0; k < count; ++k) {
                index[k] = static_cast<int>(phase[k]);
                phase[k] = phase[k] + increment[k];
            }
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

double TableLfo::TableValue(int whichWave, int index) const
{
    if (whichWave < 0 || whichWave >= kWaveCount || index < 0 || index >= tableLength) return 0.0;
    return tables[whichWave][index];
}
