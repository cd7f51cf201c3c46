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
    for (int t = 0; t < ticks; ++t) {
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
