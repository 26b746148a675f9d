// Destructors and texts of the image library's exceptions.
#include "framework/exceptions.h"

namespace Vyx {

ImageException::~ImageException() = default;

std::wstring ImageException::GetErrorDescription() {
  return ComposeDescription(L"Image error", L"");
}

ImgThumbrepUnsupportedFeatureException::~ImgThumbrepUnsupportedFeatureException() = default;

std::wstring ImgThumbrepUnsupportedFeatureException::GetErrorDescription() {
  return ComposeDescription(L"Thumbnail feature not supported", L"");
}

}  // namespace Vyx
