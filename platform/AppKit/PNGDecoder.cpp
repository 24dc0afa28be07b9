#include "PNGDecoder.h"

#include "PNGRowReader.h"

namespace {

// libpng drops, with a warning, any chunk other than image data larger than this. The chunks the
// decoder keeps are a few hundred bytes at most; the ones that may be large are skipped unread.
constexpr std::size_t kMaximumChunkBytes = 8 * 1024 * 1024;

}  // namespace

PNGDecoding decodePNG(std::string_view bytes) {
  const PNGRowReaderLimits limits = {kMaximumPNGDimension, kMaximumPNGDimension, kMaximumChunkBytes,
                                     kMaximumPNGDecoderBytes};
  PNGRowReaderOutcome outcome{};
  pngReadWholeFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &limits,
                   &outcome);
  PNGDecoding decoding;
  decoding.peakMemoryBytes = outcome.peakMemoryBytes;
  if (outcome.decoded != 0) decoding.image = DecodedPNG{outcome.width, outcome.height};
  return decoding;
}
