/*
 * Gives the sample size that the converter uses to step through buffers; float and integer samples
 * of equal width share a result.
 */
#include "audio/AudioFormat.h"

namespace platform {

std::size_t bytesPerSample(AudioCommonFormat format) {
  switch (format) {
    case AudioCommonFormat::pcmFormatFloat32:
    case AudioCommonFormat::pcmFormatInt32:
      return 4;
    case AudioCommonFormat::pcmFormatFloat64:
      return 8;
    case AudioCommonFormat::pcmFormatInt16:
      return 2;
    case AudioCommonFormat::otherFormat:
      break;
  }
  return 0;
}

}  // namespace platform
