// File names of project objects resolved against the project folder.
#include "platform/vyx/proj/project_path.h"

#include "framework/project.h"

namespace Vyx {

bool IsAbsolutePath(const std::wstring& path) {
  if (path.empty()) return false;
  if (path[0] == L'/' || path[0] == L'\\') return true;
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

std::wstring ResolveProjectPath(const Project* project, const std::wstring& path) {
  if (IsAbsolutePath(path)) return path;
  std::wstring folder = project != nullptr ? project->GetProjectPath() : std::wstring();
  if (folder.empty()) folder = L".";
  if (folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
  std::wstring joined = folder + path;
  // A relative name always starts with a folder, so no text such as
  // "file:..." can be read as a URI by a library that accepts them.
  if (!IsAbsolutePath(joined) && joined.rfind(L"./", 0) != 0 && joined.rfind(L"../", 0) != 0) {
    joined = L"./" + joined;
  }
  return joined;
}

std::wstring FolderOf(const std::wstring& file_name) {
  const size_t slash = file_name.find_last_of(L"/\\");
  if (slash == std::wstring::npos) return std::wstring();
  if (slash == 0) return file_name.substr(0, 1);
  return file_name.substr(0, slash);
}

}  // namespace Vyx
