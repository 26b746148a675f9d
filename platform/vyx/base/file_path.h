// The file-system seam of the framework libraries: a path as the framework
// writes it (wide, backslashes allowed) turned into the name the operating
// system opens. Part of VyxBase20_8; used by the XML and image readers and
// writers. Tested in tests/platform/vyx/xml_text_test.cc.
#ifndef PLATFORM_VYX_BASE_FILE_PATH_H_
#define PLATFORM_VYX_BASE_FILE_PATH_H_

#include <string>

namespace Vyx {

// UTF-8 with every backslash turned into "/".
std::string NativePath(const std::wstring& path);

}  // namespace Vyx

#endif  // PLATFORM_VYX_BASE_FILE_PATH_H_
