#pragma once
// Code that ran before a pattern, in the window Qt's own text conversions,
// may use the wide vector registers and leave their upper halves in use. The
// portable build's scalar floating-point instructions then each wait for the
// instruction before them, which made Random about three times slower.
// Clearing that state costs one instruction; it changes no value the build's
// own code holds, since that code never uses the upper halves.
namespace kestrel {

inline void ClearWideVectorState() {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide) asm volatile("vzeroupper");
#endif
}

}  // namespace kestrel
