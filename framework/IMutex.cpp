/*
 * Builds the platform's recursive lock inside the object's fixed 64-byte storage and forwards
 * construction, destruction, Lock and Unlock to it.
 */
#include "framework/IMutex.h"

#ifdef _WIN32
#include <windows.h>

using PlatformLock = CRITICAL_SECTION;
// If the platform lock type grows past 64 bytes, the build stops instead of overrunning the
// storage.
static_assert(sizeof(PlatformLock) <= 64, "critical section must fit the storage");

IMutex::IMutex() { InitializeCriticalSection(reinterpret_cast<PlatformLock*>(storage)); }
IMutex::~IMutex() { DeleteCriticalSection(reinterpret_cast<PlatformLock*>(storage)); }
void IMutex::Lock() { EnterCriticalSection(reinterpret_cast<PlatformLock*>(storage)); }
void IMutex::Unlock() { LeaveCriticalSection(reinterpret_cast<PlatformLock*>(storage)); }

#else
#include <mutex>
#include <new>

using PlatformLock = std::recursive_mutex;
static_assert(sizeof(PlatformLock) <= 64, "recursive mutex must fit the storage");

IMutex::IMutex() { new (storage) PlatformLock(); }
// The storage is raw bytes, so the lock built by placement new must be destroyed explicitly here.
IMutex::~IMutex() { reinterpret_cast<PlatformLock*>(storage)->~PlatformLock(); }
void IMutex::Lock() { reinterpret_cast<PlatformLock*>(storage)->lock(); }
void IMutex::Unlock() { reinterpret_cast<PlatformLock*>(storage)->unlock(); }

#endif
