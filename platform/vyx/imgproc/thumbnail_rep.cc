// The thumbnail representations: creation and reference counting.
#include "framework/image.h"

namespace Vyx {

// Creates two kinds of reference-counted thumbnail objects, each deleting itself when Release
// brings its count to 0 or less. Neither Create takes a reference.
ImageThumbnailRep* ImageThumbnailRep::Create() { return new ImageThumbnailRep(); }

ImageThumbnailRep::~ImageThumbnailRep() = default;

int32_t ImageThumbnailRep::AddRefCount() { return ++m_RefCount; }

int32_t ImageThumbnailRep::Release() {
  // Kept in a local because the member is gone once the object is deleted.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

ClassThumbnailRep* ClassThumbnailRep::Create() { return new ClassThumbnailRep(); }

ClassThumbnailRep::~ClassThumbnailRep() = default;

int32_t ClassThumbnailRep::AddRefCount() { return ++m_RefCount; }

int32_t ClassThumbnailRep::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

}  // namespace Vyx
