#pragma once

// The framework's trace point: operations call it with a label ("Class::Operation"), the source
// line and a printf-style format with its arguments. It does nothing; calls compile away.
template <typename... Args>
inline void TraceHook(const char* /*label*/, int /*line*/, const char* /*format*/, const Args&... /*args*/)
{
}
