#ifndef QUORVEL_PNG_ROW_READER_H
#define QUORVEL_PNG_ROW_READER_H

/* The C side of the PNG decoder: drives libpng's reading API, whose errors unwind by longjmp, in
 * code that holds nothing a longjmp could skip. Callers pass limits in and get an outcome back;
 * nothing here allocates outside libpng's own memory functions, so the outcome's accounting covers
 * every byte the decoding took. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What one read may use. */
typedef struct PNGRowReaderLimits {
  uint32_t maximumWidth;     /* wider images are an error before any row is read */
  uint32_t maximumHeight;    /* taller images are an error before any row is read */
  size_t maximumChunkBytes;  /* an ancillary chunk larger than this is skipped, with a warning */
  size_t maximumMemoryBytes; /* an allocation beyond this fails: an error where libpng needs the
                              * memory, a dropped chunk where it does not */
} PNGRowReaderLimits;

/* What one read found. */
typedef struct PNGRowReaderOutcome {
  int decoded;            /* 1 when libpng read the whole file to IEND without an error, else 0 */
  uint32_t width;         /* from the header; 0 unless decoded */
  uint32_t height;        /* from the header; 0 unless decoded */
  size_t peakMemoryBytes; /* the most memory libpng (and the row buffer) held at once */
} PNGRowReaderOutcome;

/* Decodes the PNG file held in `bytes` (`size` of them) row by row into one reused row buffer,
 * checking every chunk's CRC (critical and ancillary alike) and reading on to IEND, and fills
 * `outcome`. The bytes are only read, and only during the call. Never writes to any stream and
 * never ends the process. */
void pngReadWholeFile(const unsigned char* bytes, size_t size, const PNGRowReaderLimits* limits,
                      PNGRowReaderOutcome* outcome);

#ifdef __cplusplus
}
#endif

#endif
