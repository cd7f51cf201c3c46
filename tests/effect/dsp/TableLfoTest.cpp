#include "effect/dsp/TableLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

const int kTable = 1024;

void Configure(TableLfo& lfo, int wave, double rateHz)
{
    lfo.SetWave(wave);
    lfo.SetRate(rateHz);
    lfo.UpdateIncrement();
}

}   // namespace

// The single-precision quotients fix every entry; these are the corners a wrong formula moves.
TEST(TableLfo, TablesHoldTheSixWaves)
{
    RandomSource random(5);
    TableLfo lfo(kTable, 44100.0, random);
    struct Entry { const char* what; int wave; int index; double expected; };
    const Entry kEntries[] = {
        {"sine starts at 0", TableLfo::kSin, 0, 0.0},
        {"sine peak at a quarter", TableLfo::kSin, 256, 1.0},
        {"square high in the first half", TableLfo::kSqr, 511, 1.0},
        {"square low from the middle", TableLfo::kSqr, 512, -1.0},
        {"rising ramp starts at -1", TableLfo::kSup, 0, -1.0},
        {"rising ramp crosses 0 at the middle", TableLfo::kSup, 512, 0.0},
        {"falling ramp starts at +1", TableLfo::kSdn, 0, 1.0},
        {"falling ramp ends one step above -1", TableLfo::kSdn, 1023, 2.0 * (1.0 - 1023.0 / 1024.0) - 1.0},
        {"triangle starts at -1", TableLfo::kTri, 0, -1.0},
        {"triangle is +1 at the middle", TableLfo::kTri, 512, 1.0},
        {"triangle falls after the middle", TableLfo::kTri, 768, 2.0 * (1.0 - 768.0 / 512.0) + 1.0},
    };
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.what);
        EXPECT_NEAR(e.expected, lfo.TableValue(e.wave, e.index), 1e-7);
    }
    for (int i = 0; i < kTable; ++i) {
        const double v = lfo.TableValue(TableLfo::kSaH, i);
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 1.0);
        ASSERT_NEAR(std::round((v + 1.0) * 50000.0), (v + 1.0) * 50000.0, 1e-6);   // steps of 1/50000
    }
}

TEST(TableLfo, SquareAtOneHertzIsHighForHalfASecond)
{
    RandomSource random(1);
    TableLfo lfo(kTable, 44100.0, random);
    Configure(lfo, TableLfo::kSqr, 1.0);
    int high = 0, firstLow = -1;
    for (int n = 0; n < 44100; ++n) {
        const double v = lfo.Tick(false);
        if (v > 0.0) ++high;
        else if (firstLow < 0) firstLow = n;
    }
    EXPECT_NEAR(22050, high, 1);
    EXPECT_NEAR(22050, firstLow, 1);
    EXPECT_EQ(1.0, lfo.Tick(false));   // the second period starts high again
}

TEST(TableLfo, SampleAndHoldStepsOnlyWhenThePhaseWraps)
{
    RandomSource random(9);
    TableLfo lfo(kTable, 44100.0, random);
    Configure(lfo, TableLfo::kSaH, 100.0);   // 441 samples per period
    int expectedHold = 0;
    int lastIndex = kTable - 1;
    int steps = 0;
    for (int n = 0; n < 441 * 10; ++n) {
        const int index = static_cast<int>(lfo.Phase());
        if (index < lastIndex) {
            expectedHold = (expectedHold + 1) % kTable;
            ++steps;
        }
        lastIndex = index;
        ASSERT_EQ(lfo.TableValue(TableLfo::kSaH, expectedHold), lfo.Tick(false)) << "sample " << n;
    }
    EXPECT_EQ(10, steps);   // one step per period; the first tick wraps from the start index N - 1
}

TEST(TableLfo, RestartReturnsTheFirstEntryAndBadInputIsIgnored)
{
    RandomSource random(2);
    TableLfo lfo(kTable, 44100.0, random);
    Configure(lfo, TableLfo::kTri, 7.0);
    for (int n = 0; n < 1000; ++n) lfo.Tick(false);
    EXPECT_EQ(-1.0, lfo.Tick(true));

    lfo.SetWave(6);
    lfo.SetWave(-1);
    EXPECT_EQ(TableLfo::kTri, lfo.WaveIndex());

    // Rates that would carry the phase out of the tables in one step leave the LFO standing.
    const double badRates[] = {NAN, INFINITY, -3.0, 1e9};
    for (double rate : badRates) {
        lfo.SetRate(rate);
        lfo.UpdateIncrement();
        EXPECT_EQ(0.0, lfo.Increment());
    }
    lfo.SetRate(40.0);
    lfo.UpdateIncrement();
    EXPECT_DOUBLE_EQ(1024.0 * 40.0 / 44100.0, lfo.Increment());
}

// Advancing over a run leaves every wave exactly where as many single ticks leave it.
TEST(TableLfo, AdvanceEndsWhereSingleTicksEnd)
{
    for (int wave = 0; wave < TableLfo::kWaveCount; ++wave) {
        SCOPED_TRACE(wave);
        RandomSource randomA(4), randomB(4);
        TableLfo ticked(kTable, 48000.0, randomA), advanced(kTable, 48000.0, randomB);
        randomA.Seed(4);   // the constructors reseed from the clock; give both the same random table
        ticked.FillRandomTable(randomA);
        randomB.Seed(4);
        advanced.FillRandomTable(randomB);
        for (TableLfo* lfo : {&ticked, &advanced}) Configure(*lfo, wave, 37.3);
        const int runs[] = {1, 7, 500, 1299, 2, 4000};
        for (int run : runs) {
            for (int n = 0; n < run; ++n) ticked.Tick(false);
            advanced.Advance(run);
            ASSERT_EQ(ticked.Output(), advanced.Output());
            ASSERT_EQ(ticked.Phase(), advanced.Phase());
            ASSERT_EQ(ticked.HoldIndex(), advanced.HoldIndex());
        }
    }
}

// Six LFOs, one per wave and each at its own rate, advanced side by side over runs end where single ticks
// leave each of them; the clock stepped beside them sees every tick of the run once, in order (the engine's
// glide and ring phase step there, so a tick missed or repeated around a wrap would move them).
TEST(TableLfo, AdvancingSeveralTogetherEndsWhereSingleTicksEnd)
{
    std::vector<std::unique_ptr<TableLfo>> ticked, advanced;
    std::vector<std::unique_ptr<RandomSource>> sources;
    for (int wave = 0; wave < TableLfo::kWaveCount; ++wave) {
        for (auto* list : {&ticked, &advanced}) {
            sources.push_back(std::make_unique<RandomSource>(9));
            list->push_back(std::make_unique<TableLfo>(kTable, 44100.0, *sources.back()));
            sources.back()->Seed(9);
            list->back()->FillRandomTable(*sources.back());
            Configure(*list->back(), wave, 3.1 + 7.7 * wave);
        }
    }
    TableLfo* group[TableLfo::kWaveCount];
    for (int k = 0; k < TableLfo::kWaveCount; ++k) group[k] = advanced[k].get();
    for (int run : {1, 3, 1000, 257, 4096}) {
        SCOPED_TRACE(run);
        for (auto& lfo : ticked) {
            for (int n = 0; n < run; ++n) lfo->Tick(false);
        }
        std::vector<int> besideTicks;
        TableLfo::AdvanceTogether(group, TableLfo::kWaveCount, run, [&](int t) { besideTicks.push_back(t); });
        ASSERT_EQ(static_cast<int>(besideTicks.size()), run);
        for (int t = 0; t < run; ++t) ASSERT_EQ(besideTicks[t], t);
        for (int k = 0; k < TableLfo::kWaveCount; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(ticked[k]->Output(), advanced[k]->Output());
            ASSERT_EQ(ticked[k]->Phase(), advanced[k]->Phase());
            ASSERT_EQ(ticked[k]->HoldIndex(), advanced[k]->HoldIndex());
        }
    }
}
