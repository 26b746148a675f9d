// Internal to VyxProj20_8: file names of project objects (database and
// dictionary files, SQL database files) resolved against the project folder.
#ifndef PLATFORM_VYX_PROJ_PROJECT_PATH_H_
#define PLATFORM_VYX_PROJ_PROJECT_PATH_H_

#include <string>

namespace Vyx {

class Project;

// Whether `path` is absolute ("/..." or "\...", or a drive "C:...").
bool IsAbsolutePath(const std::wstring& path);

// `path` as it stands when absolute; else joined to the project's folder, or
// to "." when there is no project or it has no folder yet. The result never
// starts with a URI scheme.
std::wstring ResolveProjectPath(const Project* project, const std::wstring& path);

// The folder part of a file name (empty when it has none).
std::wstring FolderOf(const std::wstring& file_name);

}  // namespace Vyx

#endif  // PLATFORM_VYX_PROJ_PROJECT_PATH_H_
