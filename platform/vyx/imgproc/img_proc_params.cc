// Image-processing parameters and their lookup tables.
#include <bit>
#include <cmath>
#include <new>
#include <numbers>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/image.h"

namespace Vyx {

// Builds a reference-counted parameter set whose lookup tables are filled once, in the
// constructor, and then reached through plain pointers. Create gives null when the object itself
// cannot be allocated, while a zero block size or step count throws. It takes no reference;
// Release deletes the object once the count is 0 or less.
ImgProcParams* ImgProcParams::Create(unsigned char max_val, unsigned char block_width,
                                     unsigned char block_height, unsigned char max_tics,
                                     unsigned char clips) {
  return new (std::nothrow) ImgProcParams(max_val, block_width, block_height, max_tics, clips);
}

ImgProcParams::ImgProcParams(unsigned char max_val, unsigned char block_width,
                             unsigned char block_height, unsigned char max_tics,
                             unsigned char clips)
    : m_MaxVal(max_val),
      m_BlockWidth(block_width),
      m_BlockHeight(block_height),
      m_MaxTics(max_tics),
      m_Clips(clips) {
  if (block_width == 0 || block_height == 0 || max_tics == 0) {
    throw ImageException(ErrorId::kImageLayout,
                         L"Image-processing blocks and angle steps must not be 0.");
  }
  m_SumStorage0.resize(256);
  m_SumStorage1.resize(256);
  for (unsigned v = 0; v < 256; ++v) {
    m_SumStorage0[v] = static_cast<uint16_t>(std::popcount(v));
    // Scales 0..255 to 0..max_val, rounded: with max_val 15, v = 128 gives (1920 + 127) / 255 = 8.
    m_SumStorage1[v] = static_cast<uint16_t>((v * max_val + 127) / 255);
  }
  m_TrigValues.resize(2 * size_t{max_tics});
  m_TrigRows.resize(max_tics);
  for (unsigned k = 0; k < max_tics; ++k) {
    // Steps divide a quarter turn and stop short of its end: max_tics 4 gives 0, 22.5, 45 and 67.5
    // degrees.
    const double angle = (std::numbers::pi / 2.0) * k / max_tics;
    m_TrigValues[2 * k] = std::cos(angle);
    m_TrigValues[2 * k + 1] = std::sin(angle);
    // Points into m_TrigValues, which must not be resized after this.
    m_TrigRows[k] = &m_TrigValues[2 * k];
  }
  m_SumTable0 = m_SumStorage0.data();
  m_SumTable1 = m_SumStorage1.data();
  m_TrigTable = m_TrigRows.data();
}

ImgProcParams::~ImgProcParams() = default;

int32_t ImgProcParams::AddRefCount() { return ++m_RefCount; }

int32_t ImgProcParams::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

}  // namespace Vyx
