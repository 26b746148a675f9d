// The project side of Database: creation, reference counting, the SQL table
// it owns, and the change callback's anchor. The record search over the
// record file is on the record-search side.
#include "framework/database.h"

#include <new>
#include <utility>

#include "framework/sql.h"
#include "platform/vyx/proj/project_path.h"

namespace Vyx {

DatabaseChangeCallback::~DatabaseChangeCallback() = default;

Database* Database::Create() {
  Database* database = new (std::nothrow) Database();
  if (database == nullptr) throw BaseException(ErrorId::kCreateFailed);
  database->AddRefCount();
  return database;
}

Database::Database() = default;

Database::~Database() = default;

int32_t Database::AddRefCount() { return ++m_RefCount; }

int32_t Database::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

std::wstring Database::GetFilePath() const {
  if (m_FileName.empty()) return std::wstring();
  return ResolveProjectPath(m_Project, m_FileName);
}

void Database::SetProject(Project* project) {
  m_Project = project;
  if (m_SQLDataTable != nullptr) m_SQLDataTable->SetProject(project);
}

void Database::SetSQLDataTable(std::unique_ptr<SQLDataTable> table) {
  m_SQLDataTable = std::move(table);
  if (m_SQLDataTable != nullptr) m_SQLDataTable->SetProject(m_Project);
}

}  // namespace Vyx
