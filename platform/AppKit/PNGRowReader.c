#include "PNGRowReader.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

/* Ancillary chunks whose size only the file bounds and whose contents the host never uses (text,
 * colour profiles, suggested palettes, metadata, physical scale and calibration). libpng skips
 * them unread, still checking their CRC, so none of them costs memory. Each name ends in a zero
 * byte, the last one the literal's own. */
static const png_byte kSkippedChunks[] = "eXIf\0iCCP\0iTXt\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt";

/* Ancillary chunks libpng may store for one image; more are dropped with a warning. */
enum { kChunkCacheLimit = 64 };

/* Each allocation carries its size in front, so that freeing can account for it. */
typedef union AllocationHeader {
  size_t size;
  max_align_t alignment;
} AllocationHeader;

typedef struct Reader {
  const unsigned char* bytes;
  size_t size;
  size_t offset;
  size_t allocated;
  size_t peak;
  size_t budget;
  png_bytep row;
} Reader;

static png_voidp allocate(png_structp png, png_alloc_size_t size) {
  Reader* reader = (Reader*)png_get_mem_ptr(png);
  size_t available = reader->budget - reader->allocated;
  if (available < sizeof(AllocationHeader) || size > available - sizeof(AllocationHeader)) {
    return NULL;
  }
  AllocationHeader* header = malloc(sizeof(AllocationHeader) + size);
  if (header == NULL) return NULL;
  header->size = size;
  reader->allocated += sizeof(AllocationHeader) + size;
  if (reader->allocated > reader->peak) reader->peak = reader->allocated;
  return header + 1;
}

static void release(png_structp png, png_voidp pointer) {
  if (pointer == NULL) return;
  Reader* reader = (Reader*)png_get_mem_ptr(png);
  AllocationHeader* header = (AllocationHeader*)pointer - 1;
  reader->allocated -= sizeof(AllocationHeader) + header->size;
  free(header);
}

/* libpng's errors end the read: back to the setjmp in `pngReadWholeFile`, without a message. */
static void onError(png_structp png, png_const_charp message) {
  (void)message;
  png_longjmp(png, 1);
}

/* A warning does not refuse the file: an image libpng decodes completely is an image. */
static void onWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

static void readBytes(png_structp png, png_bytep into, size_t count) {
  Reader* reader = (Reader*)png_get_io_ptr(png);
  if (count > reader->size - reader->offset) png_error(png, "the file ends inside a chunk");
  memcpy(into, reader->bytes + reader->offset, count);
  reader->offset += count;
}

/* Everything that may longjmp back to the caller's setjmp; it keeps its state in `reader`. */
static void readImage(png_structp png, png_infop info, Reader* reader,
                      const PNGRowReaderLimits* limits, PNGRowReaderOutcome* outcome) {
  png_set_read_fn(png, reader, readBytes);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_user_limits(png, limits->maximumWidth, limits->maximumHeight);
  png_set_chunk_malloc_max(png, limits->maximumChunkBytes);
  png_set_chunk_cache_max(png, kChunkCacheLimit);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              (int)(sizeof kSkippedChunks / 5));

  png_read_info(png, info);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  /* Each pass fills the rows it holds into the same buffer: only the file's validity is wanted,
   * not the pixels, so no pass needs what an earlier one left. */
  reader->row = png_malloc(png, png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, reader->row, NULL);
  }
  png_read_end(png, info);

  outcome->width = png_get_image_width(png, info);
  outcome->height = height;
  outcome->decoded = 1;
}

/* The one place a libpng error lands. It changes no object of its own after the setjmp, so the
 * longjmp leaves nothing here indeterminate; all state lives in the caller's `reader`. */
static int readGuarded(png_structp png, png_infop info, Reader* reader,
                       const PNGRowReaderLimits* limits, PNGRowReaderOutcome* outcome) {
  if (setjmp(png_jmpbuf(png)) != 0) return 0;
  readImage(png, info, reader, limits, outcome);
  return 1;
}

void pngReadWholeFile(const unsigned char* bytes, size_t size, const PNGRowReaderLimits* limits,
                      PNGRowReaderOutcome* outcome) {
  memset(outcome, 0, sizeof *outcome);
  Reader reader = {bytes, size, 0, 0, 0, limits->maximumMemoryBytes, NULL};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning,
                                             &reader, allocate, release);
  png_infop info = png == NULL ? NULL : png_create_info_struct(png);
  if (info != NULL) {
    if (readGuarded(png, info, &reader, limits, outcome) == 0) {
      outcome->decoded = 0;
      outcome->width = 0;
      outcome->height = 0;
    }
    png_free(png, reader.row);
  }
  if (png != NULL) png_destroy_read_struct(&png, info == NULL ? NULL : &info, NULL);
  outcome->peakMemoryBytes = reader.peak;
}
