/* The Ogg Vorbis decoder, stb_vorbis from Debian's libstb-dev: one file, a decoder only (the
   game never encodes). Built here once; OggFile.cpp uses its declarations. */
#include <stb/stb_vorbis.h>
