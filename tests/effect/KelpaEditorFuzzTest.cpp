// Kelpa's editor under random use: presses, drags, releases, double clicks, wheel turns and keys
// anywhere (inside and outside the editor), menus chosen or dismissed at random, while the host
// automates any parameter with any value, changes programs and runs blocks. Nothing may crash,
// every control's value stays in 0 … 1, and every gesture the host sees is closed exactly once.

#include "KelpaEditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Open gestures per parameter as the host sees them; a second begin, an end without a begin, or
// a gesture still open when no control holds the mouse is a fault.
struct GestureBook
{
    int open[KelpaParam::kCount] = {};
    int faults = 0;
    static GestureBook* current;

    static intptr_t Callback(VstEffectRecord*, int32_t opcode, int32_t index, intptr_t, void*, float)
    {
        GestureBook* book = current;
        if (!book || index < 0 || index >= KelpaParam::kCount) return 0;
        if (opcode == audioMasterBeginEdit && ++book->open[index] > 1) ++book->faults;
        if (opcode == audioMasterEndEdit && --book->open[index] < 0) ++book->faults;
        return 0;
    }
};
GestureBook* GestureBook::current = nullptr;

TEST(KelpaEditorFuzz, RandomUseNeverBreaksTheEditorOrLeavesAGestureOpen)
{
    IImageCache::Process().Clear();
    GestureBook book;
    GestureBook::current = &book;
    {
        Kelpa kelpa(&GestureBook::Callback);
        RecordingGraphics* graphics = NewKelpaTestGraphics(&kelpa);
        kelpa.BuildEditor(graphics);
        kelpa.SetSampleRate(44100.0);
        kelpa.SetBlockSize(64);
        kelpa.ResetEngine();
        graphics->OpenWindow(nullptr);

        std::mt19937 random(20261213);   // fixed: the same run every time
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const float oddValues[] = {0.0f, 1.0f, 0.5f, -3.0f, 7.0f, NAN, INFINITY, 1e-30f};
        std::vector<double> left(64, 0.1), right(64, -0.1);
        VstEffectRecord* record = kelpa.EffectRecord();

        for (int step = 0; step < 20000; ++step) {
            const int x = pick(1000) - 40, y = pick(640) - 40;
            const IMouseKeys keys(pick(2) == 0, pick(3) == 0, pick(4) == 0, pick(4) == 0, pick(6) == 0);
            graphics->menuAnswers = {pick(12) - 2};
            switch (pick(12)) {
            case 0: case 1: graphics->MouseDownAt(x, y, keys); break;
            case 2: case 3: case 4: graphics->MouseDragAt(x, y, keys); break;
            case 5: case 6: graphics->MouseUpAt(x, y, keys); break;
            case 7: graphics->DoubleClickAt(x, y, keys); break;
            case 8: graphics->WheelAt(x, y, keys, pick(7) - 3); break;
            case 9: graphics->KeyAt(x, y, pick(50) - 5); break;
            case 10:
                record->setParameter(record, pick(80) - 3, oddValues[pick(8)]);
                break;
            default: {
                if (pick(20) == 0) kelpa.LoadPreset(pick(14) - 2);
                if (pick(30) == 0) graphics->CancelCapture();
                double* io[2] = {left.data(), right.data()};
                kelpa.ProcessBlock(io, io, 64);
            }
            }
            // A gesture lasts only while the mouse holds a control.
            if (graphics->CapturedIndex() < 0) {
                int open = 0;
                for (int count : book.open) open += count;
                if (open != 0) ++book.faults;
            }
            if (step % 7 == 0) {
                IBounds dirty;
                if (graphics->CollectDirty(&dirty)) graphics->Redraw(dirty);
            }
        }
        graphics->CancelCapture();   // the user lets go

        for (int i = 0; i < graphics->ControlCount(); ++i) {
            const double v = graphics->GetControl(i)->Value();
            EXPECT_TRUE(v >= 0.0 && v <= 1.0) << "control " << i << " holds " << v;
        }
        for (int p = 0; p < KelpaParam::kCount; ++p) {
            EXPECT_EQ(0, book.open[p]) << "parameter " << p << " left in a gesture";
            EXPECT_TRUE(std::isfinite(kelpa.GetParam(p)->Value())) << "parameter " << p;
        }
        for (double s : left) EXPECT_TRUE(std::isfinite(s));
        EXPECT_EQ(0, book.faults);
    }
    GestureBook::current = nullptr;
    IImageCache::Process().Clear();
}

}  // namespace
