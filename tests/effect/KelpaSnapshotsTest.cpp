/*
 * Exercises two stored parameter snapshots, A and B, and the buttons that fill them (Store,
 * Random), clear the modulation matrix (Matrix Reset) and blend them (Morph). Buttons are written
 * through SetParameterFromGUI and act at the start of the next Run, once per press. A morph sets
 * values at the next control tick, where the editor sees them, but the host hears of them only
 * when the next two-second refresh period starts. Snapshots hold plain values, and a morph
 * crossfades plain values between them, clamped to each parameter's range.
 */
#include "effect/ControllerTestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The first matrix parameter; these tests treat indices 26 to 65 as the matrix.
const int kSizeMod1 = KelpaParam::kFirstMatrixParameter;
const int kTwoSeconds = 88200;   // samples at 44100 Hz

// A button of the editor: 1 on press, 0 on release, both before the block sees them.
void Click(ControllerTestEffect& effect, int index)
{
    // Press and release both land before Run, so the block only sees 0.0 and the button must have
    // latched the press.
    effect.SetParameterFromGUI(index, 1.0);
    effect.SetParameterFromGUI(index, 0.0);
}

bool IsNeverRandomized(int i)
{
    // Slots the randomize test expects to keep their marker: indices 4 and 9 and every index from
    // 66 on.
    return i == 4 || i == 9 || i >= 66;
}

}  // namespace

TEST(KelpaSnapshots, MorphReachesEditorAtTickAndEngineAndHostAtTwoSecondBoundary)
{
    ControllerTestEffect effect;
    std::vector<RecordingEditor::Update> updates;
    effect.AttachEditor(new RecordingEditor(&updates));
    // Store B captures the default Size 20 first, then Store A captures 100, so a morph to 1.0,
    // all B, brings Size back to 20.
    Click(effect, KelpaParam::kStoreB);
    effect.Run(1);   // requests run at the block start
    effect.SetParameterFromGUI(KelpaParam::kSize, effect.GetParam(KelpaParam::kSize)->ToNormalized(100.0));
    Click(effect, KelpaParam::kStoreA);
    effect.Run(1);
    effect.SetParameterFromGUI(KelpaParam::kMorph, 1.0);
    updates.clear();
    effect.changed.clear();
    effect.hostCalls.clear();

    effect.Run(effect.ControlPeriod());   // reaches the next control tick
    EXPECT_EQ(20.0, effect.Value(KelpaParam::kSize));
    bool editorSawSize = false;
    for (const RecordingEditor::Update& u : updates) editorSawSize |= u.index == KelpaParam::kSize && u.value == 20.0 && !u.normalized;
    EXPECT_TRUE(editorSawSize);
    EXPECT_EQ(0, effect.CountHostCalls('A', KelpaParam::kSize)) << "the host hears at the period start, not at the tick";
    EXPECT_TRUE(effect.changed.empty());

    // HostRefreshCounter is subtracted so this run ends on the last sample of the two-second
    // period; the single sample after it starts the next period and brings the one host call.
    effect.Run(kTwoSeconds - effect.engine.HostRefreshCounter());   // to the end of the first period
    EXPECT_EQ(0, effect.CountHostCalls('A', KelpaParam::kSize));
    effect.Run(1);
    EXPECT_EQ(1, effect.CountHostCalls('A', KelpaParam::kSize));
    EXPECT_NE(effect.changed.end(), std::find(effect.changed.begin(), effect.changed.end(), KelpaParam::kSize));
}

// Each button latches: press and release before the block still acts, and only once.
struct ButtonCase
{
    const char* what;
    int button;
    std::function<void(ControllerTestEffect&)> change;   // alters what the button reads
    std::function<std::vector<double>(ControllerTestEffect&)> observe;   // what the button writes
};

TEST(KelpaSnapshots, ButtonReleasedBeforeTheBlockStillActsOnce)
{
    // Changes both Size and the first matrix entry, so a store sees new values and a matrix reset
    // has a nonzero entry to clear.
    auto setSize = [](ControllerTestEffect& e) {
        e.GetParam(KelpaParam::kSize)->SetValue(e.Value(KelpaParam::kSize) + 7.0);
        e.GetParam(kSizeMod1)->SetValue(0.5);
    };
    auto snapshotA = [](ControllerTestEffect& e) {
        return std::vector<double>(e.snapshots.SnapshotA(), e.snapshots.SnapshotA() + 74);
    };
    auto snapshotB = [](ControllerTestEffect& e) {
        return std::vector<double>(e.snapshots.SnapshotB(), e.snapshots.SnapshotB() + 74);
    };
    auto matrix = [](ControllerTestEffect& e) {
        std::vector<double> values;
        // Indices 26 to 65, the forty matrix values.
        for (int i = 26; i <= 65; ++i) values.push_back(e.Value(i));
        return values;
    };
    const ButtonCase cases[] = {{"Store A", KelpaParam::kStoreA, setSize, snapshotA},
                                {"Store B", KelpaParam::kStoreB, setSize, snapshotB},
                                {"Random A", KelpaParam::kRandomA, setSize, snapshotA},
                                {"Random B", KelpaParam::kRandomB, setSize, snapshotB},
                                {"Matrix Reset", KelpaParam::kMatrixReset, setSize, matrix}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerTestEffect effect;
        effect.Run(1);
        c.change(effect);
        const std::vector<double> before = c.observe(effect);
        Click(effect, c.button);
        // After another change, the second Run must leave the observed values alone, showing the
        // latch was cleared by the first action.
        effect.Run(16);
        EXPECT_NE(before, c.observe(effect));
        c.change(effect);
        const std::vector<double> changed = c.observe(effect);
        effect.Run(16);
        EXPECT_EQ(changed, c.observe(effect)) << "acted a second time";
    }
}

TEST(KelpaSnapshots, RandomizeDrawsFromTheEffectsSourceAndSkipsTheProtectedIndices)
{
    for (int button : {KelpaParam::kRandomA, KelpaParam::kRandomB}) {
        SCOPED_TRACE(button == KelpaParam::kRandomA ? "Random A" : "Random B");
        // The effect and the expected source share seed 77, so each draw the randomize makes can
        // be replayed in index order.
        ControllerTestEffect effect(77);
        RandomSource expected(77);   // the same seed gives the same draws, in index order
        double* target = button == KelpaParam::kRandomA ? effect.snapshots.SnapshotA() : effect.snapshots.SnapshotB();
        double* other = button == KelpaParam::kRandomA ? effect.snapshots.SnapshotB() : effect.snapshots.SnapshotA();
        // A marker outside every range makes any write visible, including a stray one to the other
        // snapshot.
        for (int i = 0; i < 74; ++i) target[i] = other[i] = -1234.5;   // out of every range
        for (int round = 0; round < 20; ++round) {
            effect.SetParameterFromGUI(button, 1.0);
            effect.Run(1);
            for (int i = 0; i < 74; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(-1234.5, other[i]);
                if (IsNeverRandomized(i)) {
                    EXPECT_EQ(-1234.5, target[i]);
                    continue;
                }
                const IParameter* p = effect.GetParam(i);
                // A draw d gives fraction (d % 1000) / 1000 in single precision, so targets step
                // in thousandths of the range; for Size, 10 to 200, d % 1000 = 500 gives 10 + 0.5
                // × 190 = 105.
                const double fraction = static_cast<float>(expected.Next() % 1000) / 1000.0f;
                EXPECT_EQ(p->Min() + fraction * (p->Max() - p->Min()), target[i]);
                EXPECT_GE(target[i], p->Min());
                // 0.999 in single precision lies a little above 0.999
                EXPECT_LE(target[i], p->Min() + (0.999 + 1e-7) * (p->Max() - p->Min()));
            }
            // The engine's first sample runs a jitter tick on the same source after the randomize: three draws
            // for each of the 2 × 8 voices. The next one is 4410 samples away.
            if (round == 0) {
                for (int draw = 0; draw < 3 * 2 * 8; ++draw) expected.Next();
            }
        }
    }
}

TEST(KelpaSnapshots, StoreCopiesEverythingButItsButtonsAndMorph)
{
    ControllerTestEffect effect;
    double* a = effect.snapshots.SnapshotA();
    for (int i = 0; i < 74; ++i) a[i] = -1.0;
    // SetValue bypasses the GUI path, so these buttons make no request and only hold 1.0 for Store
    // A to copy or skip.
    for (int i : {KelpaParam::kRandomA, KelpaParam::kRandomB, KelpaParam::kMatrixReset, KelpaParam::kMorph}) effect.GetParam(i)->SetValue(1.0);   // no requests
    effect.GetParam(KelpaParam::kCutoff)->SetValue(999.0);
    effect.SetParameterFromGUI(KelpaParam::kStoreA, 1.0);
    effect.Run(1);
    for (int i = 0; i < 74; ++i) {
        SCOPED_TRACE(i);
        // Indices kStoreA through kMorph keep the marker -1; all others, including the Random A
        // slot holding 1.0, are copied.
        const bool stored = i < KelpaParam::kStoreA || i > KelpaParam::kMorph;
        EXPECT_EQ(stored ? effect.Value(i) : -1.0, a[i]);
    }
    EXPECT_EQ(1.0, a[KelpaParam::kRandomA]);
    EXPECT_EQ(999.0, a[KelpaParam::kCutoff]);
}

TEST(KelpaSnapshots, MatrixResetClearsTheMatrixThroughTheHostAndAMorphBringsItBack)
{
    ControllerTestEffect effect;
    std::vector<RecordingEditor::Update> updates;
    effect.AttachEditor(new RecordingEditor(&updates));
    // Every matrix entry at 0.25, stored into both snapshots in the same block.
    for (int i = 26; i <= 65; ++i) effect.GetParam(i)->SetValue(0.25);
    effect.SetParameterFromGUI(KelpaParam::kStoreA, 1.0);
    effect.SetParameterFromGUI(KelpaParam::kStoreB, 1.0);
    effect.Run(1);
    updates.clear();
    effect.hostCalls.clear();

    effect.SetParameterFromGUI(KelpaParam::kMatrixReset, 1.0);
    effect.Run(1);
    for (int i = 0; i < 74; ++i) {
        SCOPED_TRACE(i);
        const bool inMatrix = i >= 26 && i <= 65;
        // Each matrix index gets exactly one 'A' host call; the Matrix Reset button's own GUI
        // write adds one at its index, which the subtraction removes.
        EXPECT_EQ(inMatrix ? 1 : 0, effect.CountHostCalls('A', i) - (i == KelpaParam::kMatrixReset));
        if (!inMatrix) continue;
        EXPECT_EQ(0.0, effect.Value(i));
        EXPECT_EQ(0.25, effect.snapshots.SnapshotA()[i]) << "snapshots are left alone";
    }
    ASSERT_FALSE(updates.empty());
    // These editor updates start at the first matrix index and are normalized, unlike the plain
    // updates a morph sends.
    EXPECT_EQ(26, updates.front().index);
    EXPECT_TRUE(updates.front().normalized);

    effect.SetParameterFromGUI(KelpaParam::kMorph, 0.5);
    // Both snapshots hold 0.25 in the matrix, so morphing to 0.5 restores it.
    effect.Run(effect.ControlPeriod());
    EXPECT_EQ(0.25, effect.Value(kSizeMod1));
}

TEST(KelpaSnapshots, MorphIsAStraightLineBetweenPlainValuesClampedToTheRange)
{
    ControllerTestEffect effect;
    double* a = effect.snapshots.SnapshotA();
    double* b = effect.snapshots.SnapshotB();
    a[KelpaParam::kCutoff] = 20.0;
    b[KelpaParam::kCutoff] = 11000.0;
    a[KelpaParam::kFreeze] = 0.0;
    b[KelpaParam::kFreeze] = 1.0;
    a[KelpaParam::kSize] = 500.0;   // outside 10 … 200, as a loaded state may hold
    b[KelpaParam::kSize] = 500.0;
    a[KelpaParam::kMorph] = b[KelpaParam::kMorph] = 0.9;   // "Morph" itself is never crossfaded
    effect.SetParameterFromGUI(KelpaParam::kMorph, 0.5);
    effect.Run(1);
    // Plain values are interpolated: 20 + 0.5 × (11000 − 20) = 5510, while its normalized value
    // comes out near 0.7071 rather than 0.5, so the crossfade is not done in normalized space.
    EXPECT_EQ(5510.0, effect.Value(KelpaParam::kCutoff));
    EXPECT_NEAR(0.7071, effect.GetParam(KelpaParam::kCutoff)->CurrentNormalized(), 1e-4);
    EXPECT_EQ(0.5, effect.Value(KelpaParam::kFreeze)) << "fractional until the host refresh";
    // 500 in both snapshots clamps to Size's maximum, 200.
    EXPECT_EQ(200.0, effect.Value(KelpaParam::kSize));
    EXPECT_EQ(0.5, effect.Value(KelpaParam::kMorph));

    // Two seconds of samples pass the next host refresh.
    effect.Run(kTwoSeconds);
    EXPECT_EQ(1.0, effect.Value(KelpaParam::kFreeze)) << "the refresh rounds half up";
}

TEST(KelpaSnapshots, MorphWithEqualSnapshotsStillRefreshesTheHostButAnUnmovedMorphDoesNothing)
{
    ControllerTestEffect effect;
    std::vector<RecordingEditor::Update> updates;
    effect.AttachEditor(new RecordingEditor(&updates));
    effect.SetParameterFromGUI(KelpaParam::kMorph, 0.5);
    effect.Run(kTwoSeconds);   // applied at the first tick, refresh pending
    effect.hostCalls.clear();
    effect.Run(1);   // the next period starts
    for (int i = 0; i < 74; ++i) {
        SCOPED_TRACE(i);
        // Both snapshots equal the defaults and no value moves, yet every index outside kStoreA
        // through kRandomB gets one host call.
        EXPECT_EQ(i >= KelpaParam::kStoreA && i <= KelpaParam::kRandomB ? 0 : 1, effect.CountHostCalls('A', i));
    }

    updates.clear();
    effect.SetParameterFromGUI(KelpaParam::kMorph, 0.5);   // the position it already has
    effect.Run(3 * effect.ControlPeriod());
    // A morph write that leaves the position where it was sends no editor updates over three
    // periods.
    EXPECT_TRUE(updates.empty());
}

TEST(KelpaSnapshots, HandEditLastsUntilTheNextMorph)
{
    ControllerTestEffect effect;
    effect.Run(1);
    // The hand edit to 150 holds across two periods while both snapshots keep the default 20.
    effect.SetParameterFromGUI(KelpaParam::kSize, effect.GetParam(KelpaParam::kSize)->ToNormalized(150.0));
    effect.Run(effect.ControlPeriod() * 2);
    EXPECT_EQ(150.0, effect.Value(KelpaParam::kSize));
    EXPECT_EQ(20.0, effect.snapshots.SnapshotA()[KelpaParam::kSize]);
    EXPECT_EQ(20.0, effect.snapshots.SnapshotB()[KelpaParam::kSize]);
    effect.SetParameterFromGUI(KelpaParam::kRandomB, 1.0);   // randomizing applies the morph again (at 0: snapshot A)
    effect.Run(effect.ControlPeriod());
    // Size returns to snapshot A's 20, replacing the hand edit.
    EXPECT_EQ(20.0, effect.Value(KelpaParam::kSize));
}
