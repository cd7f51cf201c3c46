/*
 * Checks the saved record: four blocks of kCount doubles holding controller bindings (-1 for
 * none), snapshot A, snapshot B and current values, in that order. SaveState and SerializeParams
 * write the same bytes; LoadState and UnserializeParams read them from a given byte position and
 * return the position after the record, or -1 when the chunk is short. Loading truncates bindings,
 * clamps values to their ranges but takes snapshots as stored, and reports every parameter as
 * changed.
 */
#include "effect/ControllerTestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using namespace KelpaParam;

const int kRecordBytes = KelpaState::kRecordBytes;

std::vector<double> Doubles(const IStateChunk& chunk)
{
    // Trailing bytes short of a whole double are dropped; memcpy copies the raw bytes without
    // alignment concerns and is skipped for an empty chunk.
    std::vector<double> values(static_cast<size_t>(chunk.Size()) / 8);
    if (!values.empty()) std::memcpy(values.data(), chunk.Bytes(), values.size() * 8);
    return values;
}

void PutDouble(IStateChunk& chunk, int position, double value)
{
    // Overwrites 8 bytes at a byte position inside an existing chunk, which must already reach
    // position + 8.
    std::memcpy(chunk.Bytes() + position, &value, 8);
}

// An effect that differs from a fresh one everywhere the record reaches.
void MakeDistinct(ControllerTestEffect& effect)
{
    for (int i = 0; i < kCount; ++i) {
        const IParameter* p = effect.GetParam(i);
        // Snapshot A sits a quarter into each range, offset by 0.001 × i so no two slots match;
        // snapshot B's -3.5 × i lies outside ranges.
        effect.snapshots.SnapshotA()[i] = p->Min() + 0.25 * (p->Max() - p->Min()) + 0.001 * i;
        effect.snapshots.SnapshotB()[i] = -3.5 * i;   // snapshots may hold anything
    }
    // 0 and 127 are the ends of the accepted controller range, so both must survive the round
    // trip.
    effect.midiLearn.SetLoadedBinding(kSize, 20);
    effect.midiLearn.SetLoadedBinding(kFreeze, 0);
    effect.midiLearn.SetLoadedBinding(kMatrixReset, 127);
    effect.GetParam(kSize)->SetValue(57.0);
    effect.GetParam(kCutoff)->SetValue(2202.47);
    effect.GetParam(kFreeze)->SetValue(1.0);
    effect.GetParam(kGain)->SetValue(-1.81159);
    effect.GetParam(kMorph)->SetValue(0.3);
}

}  // namespace

TEST(KelpaState, FreshRecordHoldsNoBindingsAndTheDefaultsThreeTimes)
{
    ControllerTestEffect effect;
    IStateChunk saved, serialized;
    ASSERT_TRUE(effect.SaveState(&saved));
    ASSERT_TRUE(effect.SerializeParams(&serialized));
    ASSERT_EQ(kRecordBytes, saved.Size());
    ASSERT_EQ(kRecordBytes, serialized.Size());
    EXPECT_EQ(0, std::memcmp(saved.Bytes(), serialized.Bytes(), kRecordBytes));
    const std::vector<double> record = Doubles(saved);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const double defaultValue = kKelpaParameters[i].defaultValue;
        // For parameter i the binding is at i, snapshot A at kCount + i, B at 2 × kCount + i and
        // the value at 3 × kCount + i; a fresh effect fills all three value blocks with the
        // default.
        EXPECT_EQ(-1.0, record[i]);
        EXPECT_EQ(defaultValue, record[kCount + i]);
        EXPECT_EQ(defaultValue, record[2 * kCount + i]);
        EXPECT_EQ(defaultValue, record[3 * kCount + i]);
    }
}

TEST(KelpaState, RecordRestoresValuesSnapshotsAndBindingsInAFreshInstance)
{
    ControllerTestEffect original;
    MakeDistinct(original);
    // Save/Load is the host's chunk; Serialize/Unserialize is every program slot.
    for (bool throughSlots : {false, true}) {
        SCOPED_TRACE(throughSlots ? "SerializeParams" : "SaveState");
        IStateChunk chunk;
        ASSERT_TRUE(throughSlots ? original.SerializeParams(&chunk) : original.SaveState(&chunk));
        // A different seed from the original's, so the loaded values cannot match through the
        // random source.
        ControllerTestEffect fresh(9);
        fresh.changed.clear();
        const int end = throughSlots ? fresh.UnserializeParams(&chunk, 0) : fresh.LoadState(&chunk, 0);
        EXPECT_EQ(kRecordBytes, end);
        // The load reports each parameter once in changed.
        EXPECT_EQ(kCount, static_cast<int>(fresh.changed.size()));
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(original.Value(i), fresh.Value(i));
            EXPECT_EQ(original.snapshots.SnapshotA()[i], fresh.snapshots.SnapshotA()[i]);
            EXPECT_EQ(original.snapshots.SnapshotB()[i], fresh.snapshots.SnapshotB()[i]);
            EXPECT_EQ(original.midiLearn.Binding(i), fresh.midiLearn.Binding(i));
        }
        EXPECT_EQ(0.3, fresh.snapshots.MorphPosition()) << "the loaded morph is re-applied at the next tick";
        IStateChunk again;
        ASSERT_TRUE(fresh.SaveState(&again));
        ASSERT_EQ(kRecordBytes, again.Size());
        // Saving the loaded instance reproduces the record byte for byte.
        EXPECT_EQ(0, std::memcmp(chunk.Bytes(), again.Bytes(), kRecordBytes));
    }
}

TEST(KelpaState, StoredBindingIsTruncatedAndAnythingButAControllerIsNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double stored; int expected; };
    // Stored bindings are truncated toward zero, so 64.9 gives 64; only results 0 to 127 bind, and
    // -1, out-of-range, infinite and NaN values all mean none.
    const Case cases[] = {{64.0, 64}, {64.9, 64}, {-1.0, -1}, {0.0, 0}, {127.0, 127}, {128.0, -1},
                          {-5.0, -1}, {1e300, -1}, {-1e300, -1}, {nan, -1}, {inf, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ControllerTestEffect effect;
        IStateChunk chunk;
        ASSERT_TRUE(effect.SaveState(&chunk));
        // Byte 8 × kCutoff is Cutoff's slot in the leading binding block.
        PutDouble(chunk, 8 * kCutoff, c.stored);
        EXPECT_EQ(kRecordBytes, effect.LoadState(&chunk, 0));
        EXPECT_EQ(c.expected, effect.midiLearn.Binding(kCutoff));
    }
}

TEST(KelpaState, CutRecordLoadsWhatItHolds)
{
    ControllerTestEffect source;
    MakeDistinct(source);
    IStateChunk full;
    ASSERT_TRUE(source.SaveState(&full));

    struct Case { const char* what; int bytes; };
    // The value block begins at byte 1776, so 1776 + 16 keeps exactly two values; 100 bytes end
    // inside the bindings and 1500 inside snapshot B.
    const Case cases[] = {{"inside the bindings", 100}, {"inside snapshot B", 1500}, {"two values", 1776 + 16},
                          {"one byte short", kRecordBytes - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IStateChunk cut;
        cut.AppendBytes(full.Bytes(), c.bytes);
        ControllerTestEffect effect;
        effect.GetParam(kFreeze)->SetValue(1.0);
        effect.midiLearn.SetLoadedBinding(kTime, 5);
        effect.changed.clear();
        // A short chunk returns -1, yet what it held is applied and every parameter is still
        // reported.
        EXPECT_EQ(-1, effect.LoadState(&cut, 0));
        EXPECT_EQ(kCount, static_cast<int>(effect.changed.size()));

        const int whole = c.bytes / 8;   // doubles fully present
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            // A missing binding is none, never controller 0.
            EXPECT_EQ(i < whole ? source.midiLearn.Binding(i) : -1, effect.midiLearn.Binding(i));
            const int a = kCount + i, b = 2 * kCount + i, v = 3 * kCount + i;
            // Snapshot slots the data never reaches read 0.0 rather than keeping earlier contents.
            EXPECT_EQ(a < whole ? source.snapshots.SnapshotA()[i] : 0.0, effect.snapshots.SnapshotA()[i]);
            EXPECT_EQ(b < whole ? source.snapshots.SnapshotB()[i] : 0.0, effect.snapshots.SnapshotB()[i]);
            const IParameter* p = effect.GetParam(i);
            double expected = kKelpaParameters[i].defaultValue;   // later ones keep theirs
            if (i == kFreeze) expected = 1.0;
            // Example: 1776 + 16 bytes give whole = 224, so values 0 and 1 come from the source,
            // value 2 is the partly present one and reads as 0.0 raised to its minimum, and the
            // rest keep their defaults, Freeze its 1.0.
            if (v < whole) expected = source.Value(i);
            // The value at which the data runs out reads as 0.0; a head that ran out reads no values.
            else if (v == whole) expected = std::max(0.0, p->Min());
            EXPECT_EQ(expected, effect.Value(i));
        }
    }
}

TEST(KelpaState, ReadsFromItsStartAndIgnoresWhatFollowsTheRecord)
{
    ControllerTestEffect source;
    MakeDistinct(source);
    IStateChunk record;
    ASSERT_TRUE(source.SaveState(&record));
    IStateChunk chunk;
    // An 8-byte header precedes the record and a double follows it; loading from byte 8 returns 8
    // + kRecordBytes and ignores the trailing double.
    chunk.AppendInt(0x70666674);   // a header before the record, junk after it
    chunk.AppendInt(0x00010000);
    chunk.AppendChunk(record);
    chunk.AppendDouble(12345.0);
    ControllerTestEffect effect;
    EXPECT_EQ(8 + kRecordBytes, effect.LoadState(&chunk, 8));
    EXPECT_EQ(57.0, effect.Value(kSize));
    EXPECT_EQ(20, effect.midiLearn.Binding(kSize));
}

TEST(KelpaState, ValuesAreClampedToTheirRangesButSnapshotsAreTakenAsTheyAre)
{
    ControllerTestEffect effect;
    IStateChunk chunk;
    ASSERT_TRUE(effect.SaveState(&chunk));
    // Snapshot A's Size slot and Size's value both get 1e6: the snapshot keeps it, the value
    // clamps to 200, and Cutoff's -5 clamps up to 20.
    PutDouble(chunk, 8 * (kCount + kSize), 1e6);
    PutDouble(chunk, 8 * (3 * kCount + kSize), 1e6);
    PutDouble(chunk, 8 * (3 * kCount + kCutoff), -5.0);
    PutDouble(chunk, 8 * (3 * kCount + kRatio), 0.1234567);   // not kept to the 0.001 step
    PutDouble(chunk, 8 * (3 * kCount + kTime), 250.5);        // nor to the int step
    EXPECT_EQ(kRecordBytes, effect.UnserializeParams(&chunk, 0));
    EXPECT_EQ(1e6, effect.snapshots.SnapshotA()[kSize]);
    EXPECT_EQ(200.0, effect.Value(kSize));
    EXPECT_EQ(20.0, effect.Value(kCutoff));
    EXPECT_EQ(0.1234567, effect.Value(kRatio));
    EXPECT_EQ(250.5, effect.Value(kTime));
}

TEST(KelpaState, SavingRightAfterStoreAHoldsTheValuesInSnapshotA)
{
    ControllerTestEffect effect;
    MakeDistinct(effect);
    effect.SetParameterFromGUI(kStoreA, 1.0);
    effect.Run(1);
    IStateChunk chunk;
    ASSERT_TRUE(effect.SaveState(&chunk));
    const std::vector<double> record = Doubles(chunk);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        // Store A does not copy kStoreA through kMorph, so only the other slots must equal the
        // current values.
        if (i >= kStoreA && i <= kMorph) continue;
        EXPECT_EQ(record[3 * kCount + i], record[kCount + i]);
    }
}
