/*
 * Rebuilds every compiled factory program from the tab-separated tables in effect/programs/ and
 * checks it byte for byte. Each program's record is built from the tables as raw doubles and then
 * Base64-encoded. The result is compared with kFactoryPrograms and with the preset slot the
 * plug-in decoded itself. Further tests check the tables against the parameter definitions, check
 * that morphing after loading program 1 reaches its snapshot B, and check that loading any program
 * clears every MIDI binding.
 */
#include "effect/ControllerTestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using namespace KelpaParam;

// One table line split at its tabs.
typedef std::vector<std::string> Row;

// The repository root with its trailing slash, from this file's own path
// (…/tests/effect/FactoryProgramsTest.cpp).
std::string SourceRoot()
{
    std::string path = __FILE__;
    for (char& c : path) {
        // Backslashes are turned into slashes so one search works for both path styles. For
        // example, /work/tests/effect/FactoryProgramsTest.cpp gives /work/.
        if (c == '\\') c = '/';
    }
    const size_t at = path.rfind("tests/effect/");
    const std::string root = at == std::string::npos ? "" : path.substr(0, at);
    return root.empty() ? "./" : root;   // a relative __FILE__ counts from the working folder
}

// Rows of one table in effect/programs/, header first, comment lines left out.
std::vector<Row> ReadTable(const char* name)
{
    std::vector<Row> rows;
    // A missing file gives no rows. The callers then fail on the count.
    FILE* file = std::fopen((SourceRoot() + "effect/programs/" + name).c_str(), "rb");
    if (!file) return rows;
    std::string text;
    char buffer[4096];
    // Read in binary mode, so Windows line ends keep their \r, which is stripped below.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        Row row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
        // getline drops a final empty cell: "a\tb\t" yields only "a" and "b", so the trailing ""
        // is added back.
        if (line.back() == '\t') row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

struct ProgramTables
{
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;      // [program][parameter]
    std::vector<std::vector<double>> snapshotB;
};

ProgramTables ReadProgramTables()
{
    ProgramTables t;
    for (const Row& row : ReadTable("Names.tsv")) {
        // The header row begins with "program". Each name cell loses its first and last
        // characters, the quotes around it.
        if (row[0] != "program") t.names.push_back(row[1].substr(1, row[1].size() - 2));
    }
    const std::vector<Row> values = ReadTable("ParameterValues.tsv");
    t.values.assign(kFactoryProgramCount, std::vector<double>(kCount, 0.0));
    for (size_t r = 1; r < values.size(); ++r) {
        const int i = std::atoi(values[r][0].c_str());
        for (int p = 0; p < kFactoryProgramCount && i >= 0 && i < kCount; ++p) {
            // Column 0 holds the parameter index, and column 3 + p holds program p's value. An
            // empty or absent cell takes program 0's value from column 3. In the row
            // "5\tSize\tdouble\t48\t\t60", program 1 gets 48, program 2 gets 60, and the later
            // programs get 48.
            const std::string& cell = p > 0 && 3 + p < static_cast<int>(values[r].size()) ? values[r][3 + p] : "";
            t.values[p][i] = std::strtod((cell.empty() ? values[r][3] : cell).c_str(), nullptr);
        }
    }
    // Snapshot B starts as a copy of the values, so SnapshotB.tsv lists only differences. Its
    // columns are program, parameter, an unread column, then the value.
    t.snapshotB = t.values;
    const std::vector<Row> b = ReadTable("SnapshotB.tsv");
    for (size_t r = 1; r < b.size(); ++r) {
        t.snapshotB[std::atoi(b[r][0].c_str())][std::atoi(b[r][1].c_str())] = std::strtod(b[r][3].c_str(), nullptr);
    }
    return t;
}

std::string Record(const ProgramTables& t, int program)
{
    // The record is four blocks of kCount doubles: all -1.0, then the values, then snapshot B,
    // then the values again. Each double is 8 bytes in the machine's own byte order.
    std::vector<double> doubles(kCount, -1.0);
    doubles.insert(doubles.end(), t.values[program].begin(), t.values[program].end());
    doubles.insert(doubles.end(), t.snapshotB[program].begin(), t.snapshotB[program].end());
    doubles.insert(doubles.end(), t.values[program].begin(), t.values[program].end());
    return std::string(reinterpret_cast<const char*>(doubles.data()), doubles.size() * 8);
}

std::string Base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A final group of n bytes gives n + 1 characters followed by '=' padding. One byte gives
        // two characters and "==", two bytes give three characters and "=".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? alphabet[group >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

}  // namespace

TEST(FactoryPrograms, TablesRebuildEveryCompiledProgramByteForByte)
{
    const ProgramTables tables = ReadProgramTables();
    ASSERT_EQ(static_cast<size_t>(kFactoryProgramCount), tables.names.size()) << "tables not found at " << SourceRoot();
    ControllerTestEffect effect;
    for (int p = 0; p < kFactoryProgramCount; ++p) {
        SCOPED_TRACE(tables.names[p]);
        const std::string record = Record(tables, p);
        ASSERT_EQ(static_cast<size_t>(KelpaState::kRecordBytes), record.size());
        EXPECT_EQ(tables.names[p], kFactoryPrograms[p].name);
        EXPECT_EQ(Base64(record), kFactoryPrograms[p].base64);
        // A Base64 string is 4 × ⌈bytes / 3⌉ characters long, so this length pins the record size.
        EXPECT_EQ(3160u, std::strlen(kFactoryPrograms[p].base64));
        // The record begins with the same constant block in every program, so every encoding
        // shares this opening.
        EXPECT_EQ(0, std::strncmp("AAAAAAAA8L8AAAAAAADwvw", kFactoryPrograms[p].base64, 22));
        const IPresetEntry* slot = effect.GetPreset(p);   // decoded by the plug-in itself
        ASSERT_TRUE(slot && slot->inUse);
        EXPECT_EQ(tables.names[p], slot->Name());
        ASSERT_EQ(KelpaState::kRecordBytes, slot->state.Size());
        EXPECT_EQ(0, std::memcmp(record.data(), slot->state.Bytes(), record.size()));
    }
    // The trailing space is part of the name and must survive decoding.
    EXPECT_STREQ("Zeziraz Iro / Cambodia ", effect.PresetName(6));
}

TEST(FactoryPrograms, TablesAgreeWithTheParametersAndTheFactoryRules)
{
    const std::vector<Row> rows = ReadTable("ParameterValues.tsv");
    // One header row plus one row per parameter.
    ASSERT_EQ(static_cast<size_t>(kCount + 1), rows.size());
    const ProgramTables tables = ReadProgramTables();
    const char* kinds[] = {"double", "int", "bool"};
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const KelpaParameterDefinition& definition = kKelpaParameters[i];
        EXPECT_EQ(definition.name, rows[i + 1][1]);
        EXPECT_EQ(kinds[definition.kind], rows[i + 1][2]);
        EXPECT_EQ(definition.defaultValue, tables.values[0][i]);
        for (int p = 0; p < kFactoryProgramCount; ++p) {
            const double value = tables.values[p][i];
            EXPECT_TRUE(value >= definition.min && value <= definition.max) << "program " << p;
            // The int and bool parameters must hold whole numbers.
            if (definition.kind != KelpaParameterDefinition::kDoubleParam) {
                EXPECT_EQ(std::floor(value), value) << "program " << p;
            }
            if (i == kFreeze || i >= kStoreA) {
                EXPECT_EQ(0.0, value) << "program " << p;
            }
        }
    }
    // Snapshot B of program 0 must be no different from its values.
    EXPECT_EQ(tables.values[0], tables.snapshotB[0]);
}

TEST(FactoryPrograms, MorphAfterLoadingProgramOneReachesItsSnapshotB)
{
    ControllerTestEffect effect;
    ASSERT_TRUE(effect.LoadPreset(1));
    // One control period lets the engine run its scheduled steps once.
    effect.Run(effect.ControlPeriod());
    EXPECT_EQ(48.0, effect.Value(kSize)) << "Morph at 0 leaves the parameters as loaded";
    EXPECT_EQ(6.0, effect.Value(kFrequency));
    effect.SetParameterFromGUI(kMorph, 1.0);
    effect.Run(effect.ControlPeriod());
    EXPECT_EQ(60.0, effect.Value(kSize));
    EXPECT_EQ(538.0, effect.Value(kFrequency));
    EXPECT_EQ(752.762, effect.Value(kCutoff));
}

TEST(FactoryPrograms, LoadingAnyProgramClearsEveryBinding)
{
    for (int p = 0; p < kFactoryProgramCount; ++p) {
        SCOPED_TRACE(p);
        ControllerTestEffect effect;
        // Every parameter is bound to a controller numbered like itself before loading, so any
        // binding left over would show.
        for (int i = 0; i < kCount; ++i) effect.midiLearn.SetLoadedBinding(i, i);
        ASSERT_TRUE(effect.LoadPreset(p));
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(-1, effect.midiLearn.Binding(i));
    }
}
