// The stb image reader and writer as the game builds them: the reader takes BMP only,
// from memory (the sprite sheets); the writer writes BMP (the sheet builder) and PNG
// (screenshots) through a callback. stb.c compiles their code once; everything else
// includes this header for the declarations, so both see the same settings.
#pragma once

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG
// The largest side the reader accepts. The sheet loader checks the header against it
// before decoding, and the reader checks it again itself.
#define STBI_MAX_DIMENSIONS 4096
#define STBI_WRITE_NO_STDIO

#include <stb_image.h>
#include <stb_image_write.h>
