/* The Ogg Vorbis decoder (stb_vorbis, from Debian's libstb-dev), compiled once for the engine's
   sound clips; AudioClip.cpp includes only its declarations. */
#include <stb/stb_vorbis.h>
