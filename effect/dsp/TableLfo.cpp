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

double TableLfo::TableValue(int whichWave, int index) const
{
    if (whichWave < 0 || whichWave >= kWaveCount || index < 0 || index >= tableLength) return 0.0;
    return tables[whichWave][index];
}
