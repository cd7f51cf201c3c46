#pragma once

// Recursive lock: a critical section on Windows, a recursive mutex elsewhere. The owning thread
// may take it again; it is released after as many unlocks as locks.
class IMutex
{
public:
    IMutex();
    ~IMutex();
    IMutex(const IMutex&) = delete;
    IMutex& operator=(const IMutex&) = delete;

    void Lock();
    void Unlock();

private:
    alignas(8) unsigned char storage[64];   // the platform lock, built in place
};

// Holds the lock for the rest of the scope and releases it on every exit.
class IMutexLock
{
public:
    explicit IMutexLock(IMutex& mutex) : mutex(mutex) { mutex.Lock(); }
    ~IMutexLock() { mutex.Unlock(); }
    IMutexLock(const IMutexLock&) = delete;
    IMutexLock& operator=(const IMutexLock&) = delete;

private:
    IMutex& mutex;
};
