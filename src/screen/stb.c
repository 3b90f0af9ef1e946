/* The code of the stb image reader and writer, with the settings of stb.h. It is
   third-party code: the build compiles this file with its warnings off. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "screen/stb.h"
