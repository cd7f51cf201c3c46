// Random and truncated records fed to every reader of state: whatever the bytes, a reader stays
// inside the record, returns -1 or a position after its start, and leaves parameters in range.
// Cheap enough to run on every target; meant to be run under the address and UB sanitizers.

#include "framework/IEffectBase.h"
#include "framework/TextBuffer.h"

#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Each test seeds its own generator with kSeed plus 0, 1 or 2, so the three tests draw different
// sequences and none depends on another's draws.
constexpr unsigned kSeed = 20261212;   // pinned: failures reproduce

// The length is drawn from 0 to maxLength inclusive, so empty records occur; with maxLength 24
// there are 25 possible lengths. Each byte keeps the low eight bits of one draw.
std::vector<unsigned char> RandomBytes(std::mt19937& random, int maxLength)
{
    std::vector<unsigned char> bytes(random() % (maxLength + 1));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// Clearing first makes each round's record replace the previous one instead of growing it.
void Load(IStateChunk& chunk, const std::vector<unsigned char>& bytes)
{
    chunk.Clear();
    chunk.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

// One draw in four gives 0 down to -7 and one in four a value within 7 of the int maximum, where
// adding a field length would pass it. The other half lands anywhere from 0 to 8 past the end; for
// size 10 that is 0 to 18.
int RandomPosition(std::mt19937& random, int size)
{
    switch (random() % 4) {
    case 0: return -static_cast<int>(random() % 8);
    case 1: return 2147483647 - static_cast<int>(random() % 8);
    default: return static_cast<int>(random() % (size + 9));
    }
}

void DefineParameters(IEffectBase& effect)
{
    effect.GetParam(0)->DefineDouble("Gain", 1, -24, 24, 0.1);
    effect.GetParam(1)->DefineInt("Mode", 2, 1, 5);
    effect.GetParam(2)->DefineBool("Freeze", false);
}

void ExpectParametersInRange(IEffectBase& effect)
{
    // ASSERT rather than EXPECT ends the test at the first parameter that is NaN or outside its
    // Min to Max range.
    for (int i = 0; i < effect.ParameterCount(); ++i) {
        const IParameter* p = effect.GetParam(i);
        ASSERT_FALSE(std::isnan(p->Value()));
        ASSERT_GE(p->Value(), p->Min());
        ASSERT_LE(p->Value(), p->Max());
    }
}

// A valid bank of three slots, the source of truncations and mutations.
std::vector<unsigned char> ValidBank()
{
    FakeEffect effect(3, "1-1", 3);
    DefineParameters(effect);
    // Filling the free slots gives each of the three slots a stored state, so truncations cut
    // through names, flags and states alike.
    effect.FillEmptyPresets("Program", 2);
    IStateChunk chunk;
    effect.SerializePresets(&chunk);
    return std::vector<unsigned char>(chunk.Bytes(), chunk.Bytes() + chunk.Size());
}

} // namespace

TEST(IStateChunk, RandomRecordsAndPositionsStayInside)
{
    std::mt19937 random(kSeed);
    IStateChunk chunk;
    TextBuffer text;
    for (int round = 0; round < 3000; ++round) {
        Load(chunk, RandomBytes(random, 24));
        const int p = RandomPosition(random, chunk.Size());
        int32_t i;
        double d;
        bool f;
        // All four readers start at the same position; the string reader's limit is drawn from -1
        // to 38.
        const int results[] = {chunk.ReadInt(p, &i), chunk.ReadDouble(p, &d), chunk.ReadFlag(p, &f),
                               chunk.ReadString(p, &text, static_cast<int>(random() % 40) - 1)};
        for (int r : results) ASSERT_TRUE(r == -1 || r > p) << "round " << round;
        // The record is at most 24 bytes, so no string read can hold more.
        ASSERT_LE(text.Length(), 24);
    }
}

TEST(IEffectBase, RandomRecordsIntoUnserializeParams)
{
    std::mt19937 random(kSeed + 1);
    FakeEffect effect(3);
    DefineParameters(effect);
    IStateChunk chunk;
    for (int round = 0; round < 2000; ++round) {
        Load(chunk, RandomBytes(random, 40));
        const int p = effect.UnserializeParams(&chunk, RandomPosition(random, chunk.Size()));
        ASSERT_LE(p, chunk.Size()) << "round " << round;   // negative: stopped
        ExpectParametersInRange(effect);
    }
}

TEST(IEffectBase, TruncatedAndMutatedBanksIntoUnserializePresets)
{
    std::mt19937 random(kSeed + 2);
    const std::vector<unsigned char> valid = ValidBank();
    FakeEffect effect(3, "1-1", 3);
    DefineParameters(effect);
    IStateChunk chunk;
    for (int round = 0; round < 2000; ++round) {
        // A prefix of anything from 0 bytes to the whole valid bank, then up to three random bytes
        // overwritten; the empty guard keeps the modulo from dividing by zero.
        std::vector<unsigned char> bytes(valid.begin(), valid.begin() + random() % (valid.size() + 1));
        const int mutations = bytes.empty() ? 0 : static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        // Every fifth round discards that and uses up to 120 unrelated bytes instead.
        if (round % 5 == 0) bytes = RandomBytes(random, 120);
        Load(chunk, bytes);
        const int p = effect.UnserializePresets(&chunk, 0);
        ASSERT_TRUE(p == -1 || (p >= 0 && p <= chunk.Size())) << "round " << round;
        ExpectParametersInRange(effect);
        // Names must stay within 255 characters whatever length a record claims.
        for (int i = 0; i < effect.ProgramCount(); ++i) ASSERT_LE(std::strlen(effect.PresetName(i)), 255u);
    }
}
