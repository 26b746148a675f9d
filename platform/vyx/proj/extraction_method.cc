// Reference counting of the extraction-method classes, the knowledge-base
// bookkeeping of the base class, and the two process-wide factory registries.
#include "framework/extraction_method.h"

#include <algorithm>
#include <new>

namespace Vyx {

ExtractionMethod::ExtractionMethod()
    : m_Project(nullptr), m_ClassId(0), m_LocatorDef(nullptr), m_RefCount(0) {}

ExtractionMethod::~ExtractionMethod() = default;

int32_t ExtractionMethod::AddRefCount() { return ++m_RefCount; }

int32_t ExtractionMethod::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// A method that supports no knowledge base keeps no names: using or removing
// one has no effect, and no index is valid.
void ExtractionMethod::UseKnowledgeBase(const std::wstring& name) {}

void ExtractionMethod::RemoveKnowledgeBase(const std::wstring& name) {}

const std::wstring& ExtractionMethod::GetUsedKnBaseName(int32_t index) {
  throw OutOfBoundsException(ErrorId::kIndexOutOfRange, index, GetUsedKnBaseCount());
}

const std::wstring& ExtractionMethod::GetUsedKnBasePath(int32_t index) {
  throw OutOfBoundsException(ErrorId::kIndexOutOfRange, index, GetUsedKnBaseCount());
}

ExtractionMethodFactory::ExtractionMethodFactory() : m_RefCount(0) {}

ExtractionMethodFactory::~ExtractionMethodFactory() = default;

int32_t ExtractionMethodFactory::AddRefCount() { return ++m_RefCount; }

int32_t ExtractionMethodFactory::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

PreprocessingMethodFactory::PreprocessingMethodFactory() : m_RefCount(0) {}

PreprocessingMethodFactory::~PreprocessingMethodFactory() = default;

int32_t PreprocessingMethodFactory::AddRefCount() { return ++m_RefCount; }

int32_t PreprocessingMethodFactory::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

namespace {

// Shared body of both registries: one factory per name, the registry holding
// the reference it was given.
template <typename Factory>
unsigned AddUnique(std::vector<Factory*>& factories, Factory* factory) {
  if (factory == nullptr) throw BaseException(ErrorId::kCreateFailed);
  const std::wstring& name = factory->GetName();
  auto same = std::find_if(factories.begin(), factories.end(),
                           [&](Factory* f) { return f->GetName() == name; });
  if (same != factories.end()) {
    if (*same == factory) {
      // Registering the same object again: keep one entry, drop the extra
      // reference the caller passed in.
      factory->Release();
      return static_cast<unsigned>(same - factories.begin());
    }
    Factory* old = *same;
    factories.erase(same);
    old->Release();
  }
  factories.push_back(factory);
  return static_cast<unsigned>(factories.size() - 1);
}

template <typename Factory>
void RemoveByName(std::vector<Factory*>& factories, const std::wstring& name) {
  auto found = std::find_if(factories.begin(), factories.end(),
                            [&](Factory* f) { return f->GetName() == name; });
  if (found == factories.end()) return;
  Factory* factory = *found;
  factories.erase(found);
  factory->Release();
}

}  // namespace

ExtractionMethodFactoryPlatform& ExtractionMethodFactoryPlatform::GetFactoryPlatform() {
  // Never destroyed: libraries unregister from their unload code, which may
  // run after static destructors.
  static ExtractionMethodFactoryPlatform* platform = new ExtractionMethodFactoryPlatform();
  return *platform;
}

unsigned ExtractionMethodFactoryPlatform::AddFactory(ExtractionMethodFactory* factory) {
  return AddUnique(m_Factories, factory);
}

void ExtractionMethodFactoryPlatform::RemoveFactory(const std::wstring& factory_name) {
  RemoveByName(m_Factories, factory_name);
}

unsigned ExtractionMethodFactoryPlatform::GetFactoryCount() const {
  return static_cast<unsigned>(m_Factories.size());
}

PreprocessingMethodFactoryPlatform& PreprocessingMethodFactoryPlatform::GetFactoryPlatform() {
  static PreprocessingMethodFactoryPlatform* platform = new PreprocessingMethodFactoryPlatform();
  return *platform;
}

unsigned PreprocessingMethodFactoryPlatform::AddFactory(PreprocessingMethodFactory* factory) {
  return AddUnique(m_Factories, factory);
}

void PreprocessingMethodFactoryPlatform::RemoveFactory(const std::wstring& factory_name) {
  RemoveByName(m_Factories, factory_name);
}

unsigned PreprocessingMethodFactoryPlatform::GetFactoryCount() const {
  return static_cast<unsigned>(m_Factories.size());
}

LoadWarning* LoadWarning::Create() {
  LoadWarning* warning = new (std::nothrow) LoadWarning();
  if (warning == nullptr) throw BaseException(ErrorId::kCreateFailed);
  warning->AddRefCount();
  return warning;
}

LoadWarning::~LoadWarning() = default;

int32_t LoadWarning::AddRefCount() { return ++m_RefCount; }

int32_t LoadWarning::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

}  // namespace Vyx
