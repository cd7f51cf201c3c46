#include "KelpaEditorFixture.h"
#include "raster/RasterBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

// Counts the bytes that the test executable holds on the heap, so that a test can weigh one plug-in
// instance. Each block carries its size in a 16-byte header.
namespace {

long long liveBytes = 0;

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size + 16);
    if (!block) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    liveBytes += static_cast<long long>(size);
    return static_cast<char*>(block) + 16;
}

void Release(void* pointer)
{
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - 16;
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void* AllocateOrThrow(std::size_t size)
{
    void* pointer = Allocate(size);
    if (!pointer) throw std::bad_alloc();   // what the replaced operator new promises
    return pointer;
}

}   // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

// The window tables are shared by every voice of every instance, so a second instance weighs only
// what is its own: at 44100 Hz well under 10 MB.
TEST(Kelpa, AnInstanceAt44100HzHoldsUnderTenMegabytes)
{
    Kelpa first(nullptr);   // builds the shared tables
    const long long before = liveBytes;
    {
        Kelpa second(nullptr);
        second.SetSampleRate(44100.0);
        second.ResetEngine();
        const long long instanceBytes = liveBytes - before;
        std::printf("one instance at 44100 Hz: %lld bytes (%.2f MB)\n", instanceBytes, instanceBytes / 1048576.0);
        EXPECT_LT(instanceBytes, 10LL * 1024 * 1024);
        EXPECT_GT(instanceBytes, 64LL * 11466 * 8);   // at least the voices' buffers: the count is real
    }
    EXPECT_EQ(before, liveBytes);
}

// With its editor an instance adds its controls and its 910 × 547 drawing surface (about 2 MB);
// the images are decoded once per process and shared, so a second instance does not pay for them.
TEST(Kelpa, AnInstanceWithItsEditorStaysUnderTenMegabytes)
{
    IImageCache::Process().Clear();
    Kelpa first(nullptr);
    first.BuildEditor(NewKelpaTestGraphics(&first));   // decodes the shared images
    const long long before = liveBytes;
    {
        Kelpa second(nullptr);
        second.SetSampleRate(44100.0);
        second.ResetEngine();
        second.BuildEditor(NewKelpaTestGraphics(&second));
        // Bitmaps keep their pixels outside operator new (a DIB section on Windows): the surface is
        // added by its size.
        RasterBitmap* surface = second.Graphics()->Surface();
        ASSERT_NE(nullptr, surface);
        const long long surfaceBytes = 4LL * surface->Span() * surface->Height();
        const long long instanceBytes = liveBytes - before + surfaceBytes;
        std::printf("one instance with its editor at 44100 Hz: %lld bytes (%.2f MB); images shared: %d\n",
                    instanceBytes, instanceBytes / 1048576.0, IImageCache::Process().Count());
        EXPECT_LT(instanceBytes, 10LL * 1024 * 1024);
        EXPECT_EQ(12, IImageCache::Process().Count());
    }
    EXPECT_EQ(before, liveBytes);
    IImageCache::Process().Clear();
}
