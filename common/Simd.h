#pragma once

// The SSE2 code is compiled where the target has SSE2, unless the build asks for the scalar
// fallbacks in its place (cmake -DSCALAR_FALLBACKS=ON), which the tests then run, so that the
// fallbacks of targets without SSE2 are built and tested too.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(AQUAVEX_SCALAR_FALLBACKS)
#define AQUAVEX_SSE2 1
#endif
