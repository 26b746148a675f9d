// The registry key tree and its file; see registry.h and
// docs/registry-format.md.
#include "platform/com/registry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/com/case_fold.h"
#include "platform/com/utf8.h"

namespace lumora_com {

namespace {

// Holds a tree of keys in memory behind one recursive mutex and can mirror it to a text file.
// Calls on a path split and fold it into a Path, then walk the nodes with Find or FindOrCreate.
// Those that alter the tree end in Changed(), which saves the whole file or, inside a Batch, marks
// the tree dirty for one later save. Serialize and Deserialize turn the tree into text and back.
// Node pointers are good only while the lock is held.
constexpr char kFileHeader[] = "LUMORA-REGISTRY 1";

struct RootName {
  const wchar_t* full;
  const wchar_t* alias;
};
// Either spelling may start a path, but the tree and the file use the full one, so HKCR\CLSID and
// HKEY_CLASSES_ROOT\CLSID reach the same node.
constexpr RootName kRoots[] = {
    {L"HKEY_CLASSES_ROOT", L"HKCR"},
    {L"HKEY_LOCAL_MACHINE", L"HKLM"},
    {L"HKEY_CURRENT_USER", L"HKCU"},
};

// Serialize writes key names into its bracketed header lines without escaping, so a line break let
// through here would split a header in two.
bool ValidKeyName(std::wstring_view name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    if (c == L'\\' || static_cast<uint32_t>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Quoted text of the file format: \\ \" \n \r \t and \x{HEX} for the other
// control characters.
std::string Quote(std::wstring_view text) {
  // Escaping line breaks keeps each value on one line, which Deserialize needs because it reads
  // line by line. The character 0x1F becomes \x{1F}.
  std::string out = "\"";
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': out += "\\\\"; break;
      case L'"': out += "\\\""; break;
      case L'\n': out += "\\n"; break;
      case L'\r': out += "\\r"; break;
      case L'\t': out += "\\t"; break;
      default:
        if (static_cast<uint32_t>(c) < 0x20 || c == 0x7F) {
          char buffer[16];
          std::snprintf(buffer, sizeof(buffer), "\\x{%X}", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += WideToUtf8(std::wstring_view(&c, 1));
        }
    }
  }
  out += '"';
  return out;
}

// Parses a quoted text at line[*pos]; advances *pos past it.
bool Unquote(std::string_view line, size_t* pos, std::wstring* out) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  std::string raw;
  std::wstring result;
  size_t i = *pos + 1;
  // Bytes between escapes are decoded together, since one character may take several UTF-8 bytes.
  // This must happen before an escaped character is appended, or the text would come out in the
  // wrong order.
  const auto flush = [&]() {
    std::wstring part;
    if (!Utf8ToWide(raw, &part)) return false;
    result += part;
    raw.clear();
    return true;
  };
  while (i < line.size() && line[i] != '"') {
    if (line[i] != '\\') {
      raw.push_back(line[i++]);
      continue;
    }
    if (++i >= line.size()) return false;
    const char e = line[i++];
    wchar_t c = 0;
    switch (e) {
      case '\\': c = L'\\'; break;
      case '"': c = L'"'; break;
      case 'n': c = L'\n'; break;
      case 'r': c = L'\r'; break;
      case 't': c = L'\t'; break;
      case 'x': {
        if (i >= line.size() || line[i] != '{') return false;
        const size_t close = line.find('}', i);
        // The distance between the braces is the digit count plus one, so 1 to 8 digits pass, and
        // 8 still fit in value. For \x{1F} the distance is 3 and the loop computes 1 * 16 + 15 =
        // 31.
        if (close == std::string_view::npos || close == i + 1 || close - i > 9) return false;
        unsigned value = 0;
        for (size_t k = i + 1; k < close; ++k) {
          const int digit = HexDigitValue(line[k]);
          if (digit < 0) return false;
          value = value * 16 + static_cast<unsigned>(digit);
        }
        if (value > 0x10FFFF) return false;
        c = static_cast<wchar_t>(value);
        i = close + 1;
        break;
      }
      default:
        return false;
    }
    if (!flush()) return false;
    result.push_back(c);
  }
  if (i >= line.size()) return false;
  if (!flush()) return false;
  *pos = i + 1;
  *out = std::move(result);
  return true;
}

}  // namespace

// One key, which owns its subtree: erasing a child frees everything below it. Both maps are keyed
// by folded name, so lookups ignore letter case and the file comes out in a fixed order.
struct Registry::Node {
  std::wstring name;
  // Unset is not the same as empty: an unset default answers REGISTRY_E_NOTFOUND and gets no line
  // in the file.
  std::optional<std::wstring> default_value;
  // Folded name -> (name as created, value).
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> values;
  std::map<std::wstring, std::unique_ptr<Node>> children;
};

// A checked, split path: folded and original key names, the root first.
struct Registry::Path {
  bool valid = false;
  std::vector<std::wstring> names;
  std::vector<std::wstring> folded;

  explicit Path(std::wstring_view text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(L'\\', start);
      if (end == std::wstring_view::npos) end = text.size();
      const std::wstring_view part = text.substr(start, end - start);
      if (!ValidKeyName(part)) return;
      names.emplace_back(part);
      start = end + 1;
      if (end == text.size()) break;
    }
    if (names.empty()) return;
    for (const RootName& root : kRoots) {
      if (EqualsIgnoreCase(names[0], root.full) || EqualsIgnoreCase(names[0], root.alias)) {
        // The alias must be replaced before folding, because the constructor stores the roots
        // under their folded full names.
        names[0] = root.full;
        for (const std::wstring& n : names) folded.push_back(FoldCase(n));
        valid = true;
        return;
      }
    }
  }
};

Registry& Registry::Instance() {
  static Registry* instance = [] {
    auto* registry = new Registry();
    const char* file = std::getenv("LUMORA_REGISTRY_FILE");
    if (file != nullptr && *file != 0) {
      std::lock_guard<std::recursive_mutex> lock(registry->mutex_);
      registry->file_ = file;
      std::ifstream probe(file, std::ios::binary);
      if (!probe) {
        registry->writing_enabled_ = true;  // no file yet: start empty
      } else {
        probe.close();
        const HRESULT hr = registry->LoadFromFile(file);
        registry->status_ = hr;
        registry->writing_enabled_ = SUCCEEDED(hr);
      }
    }
    return registry;
  }();
  return *instance;
}

// root_ is a nameless node above the root keys. They are made here and Clear keeps them, so a
// valid path finds its first key.
Registry::Registry() : root_(std::make_unique<Node>()) {
  for (const RootName& root : kRoots) {
    auto node = std::make_unique<Node>();
    node->name = root.full;
    root_->children[FoldCase(root.full)] = std::move(node);
  }
}

Registry::~Registry() = default;

Registry::Node* Registry::Find(const Path& path) const {
  if (!path.valid) return nullptr;
  Node* node = root_.get();
  for (const std::wstring& key : path.folded) {
    auto it = node->children.find(key);
    if (it == node->children.end()) return nullptr;
    node = it->second.get();
  }
  return node;
}

Registry::Node* Registry::FindOrCreate(const Path& path) {
  if (!path.valid) return nullptr;
  Node* node = root_.get();
  for (size_t i = 0; i < path.folded.size(); ++i) {
    // Indexing inserts an empty slot for a missing key. The spelling is stored just then, so a
    // later call in another letter case does not rename it.
    auto& slot = node->children[path.folded[i]];
    if (!slot) {
      slot = std::make_unique<Node>();
      slot->name = path.names[i];
    }
    node = slot.get();
  }
  return node;
}

// The order of the tests matters: a batch postpones the write, no file means nothing to write, and
// a file that failed to load answers its old error instead of being overwritten. A failed save
// leaves writing enabled, so the next change tries again.
HRESULT Registry::Changed() {
  if (batch_depth_ > 0) {
    batch_dirty_ = true;
    return S_OK;
  }
  if (file_.empty()) return S_OK;
  if (!writing_enabled_) return status_;
  const HRESULT hr = SaveToFile(file_);
  status_ = hr;
  return hr;
}

bool Registry::KeyExists(std::wstring_view path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return Find(Path(path)) != nullptr;
}

HRESULT Registry::CreateKey(std::wstring_view path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Path p(path);
  if (!p.valid) return E_INVALIDARG;
  // An existing key returns before Changed(), so repeating the call causes no file write.
  if (Find(p) != nullptr) return S_OK;
  FindOrCreate(p);
  return Changed();
}

HRESULT Registry::SetValue(std::wstring_view path, std::wstring_view name,
                           std::wstring_view value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Path p(path);
  // A path of one name is a root. Serialize writes no header for roots, so a value stored there
  // would be lost on saving.
  if (!p.valid || p.folded.size() < 2) return E_INVALIDARG;  // roots hold no values
  Node* node = FindOrCreate(p);
  if (name.empty()) {
    node->default_value = std::wstring(value);
  } else {
    auto& slot = node->values[FoldCase(name)];
    if (slot.first.empty()) slot.first = std::wstring(name);
    slot.second = std::wstring(value);
  }
  return Changed();
}

HRESULT Registry::GetValue(std::wstring_view path, std::wstring_view name,
                           std::wstring* value) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Path p(path);
  if (!p.valid) return E_INVALIDARG;
  const Node* node = Find(p);
  if (node == nullptr) return REGISTRY_E_NOTFOUND;
  if (name.empty()) {
    if (!node->default_value) return REGISTRY_E_NOTFOUND;
    if (value != nullptr) *value = *node->default_value;
    return S_OK;
  }
  auto it = node->values.find(FoldCase(name));
  if (it == node->values.end()) return REGISTRY_E_NOTFOUND;
  if (value != nullptr) *value = it->second.second;
  return S_OK;
}

HRESULT Registry::DeleteValue(std::wstring_view path, std::wstring_view name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Path p(path);
  if (!p.valid) return E_INVALIDARG;
  Node* node = Find(p);
  if (node == nullptr) return REGISTRY_E_NOTFOUND;
  if (name.empty()) {
    if (!node->default_value) return REGISTRY_E_NOTFOUND;
    node->default_value.reset();
  } else if (node->values.erase(FoldCase(name)) == 0) {
    return REGISTRY_E_NOTFOUND;
  }
  return Changed();
}

HRESULT Registry::DeleteTree(std::wstring_view path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Path p(path);
  if (!p.valid || p.folded.size() < 2) return E_INVALIDARG;
  // The key is erased from its parent's map. For HKCR\CLSID\Foo, Find gets HKCR\CLSID and erase
  // gets the folded Foo.
  Path parent = p;
  parent.folded.pop_back();
  parent.names.pop_back();
  Node* node = Find(parent);
  if (node == nullptr || node->children.erase(p.folded.back()) == 0) return REGISTRY_E_NOTFOUND;
  return Changed();
}

std::vector<std::wstring> Registry::SubKeyNames(std::wstring_view path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::wstring> names;
  if (const Node* node = Find(Path(path))) {
    for (const auto& [folded, child] : node->children) names.push_back(child->name);
  }
  return names;
}

std::vector<std::wstring> Registry::ValueNames(std::wstring_view path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::wstring> names;
  if (const Node* node = Find(Path(path))) {
    for (const auto& [folded, value] : node->values) names.push_back(value.first);
  }
  return names;
}

HRESULT Registry::Clear() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& [folded, root] : root_->children) {
    root->children.clear();
    root->values.clear();
    root->default_value.reset();
  }
  return Changed();
}

std::string Registry::Serialize() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string out = std::string(kFileHeader) + "\n";
  // Pre-order walk: every key below a root gets its header line, then its
  // values.
  struct Walker {
    std::string* out;
    // The top node is walked with an empty path, so the roots get no header. A key without values
    // still gets one and so survives a reload.
    void Walk(const Node& node, const std::wstring& path) {
      for (const auto& [folded, child] : node.children) {
        const std::wstring child_path = path.empty() ? child->name : path + L"\\" + child->name;
        if (!path.empty()) {
          *out += "[" + WideToUtf8(child_path) + "]\n";
          if (child->default_value) *out += "@=" + Quote(*child->default_value) + "\n";
          for (const auto& [fold, value] : child->values) {
            *out += Quote(value.first) + "=" + Quote(value.second) + "\n";
          }
        }
        Walk(*child, child_path);
      }
    }
  };
  Walker{&out}.Walk(*root_, L"");
  return out;
}

HRESULT Registry::Deserialize(std::string_view text) {
  // This local registry has no file, so its own changes write nothing, and an early return drops
  // it with the live tree untouched. The lock is needed only for the swap.
  Registry parsed;
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kFileHeader) return REGISTRY_E_CORRUPT;
  std::wstring current;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      // This also rejects a lone bracket, so size() - 2 below cannot wrap around.
      if (line.back() != ']') return REGISTRY_E_CORRUPT;
      std::wstring path;
      if (!Utf8ToWide(std::string_view(line).substr(1, line.size() - 2), &path)) {
        return REGISTRY_E_CORRUPT;
      }
      const Path p(path);
      if (!p.valid || p.folded.size() < 2) return REGISTRY_E_CORRUPT;
      parsed.FindOrCreate(p);
      current = path;
      continue;
    }
    if (current.empty()) return REGISTRY_E_CORRUPT;
    std::wstring name;
    size_t pos = 0;
    // After @ the name stays empty, which SetValue takes as the default value. A quoted empty name
    // is refused.
    if (line.front() == '@') {
      pos = 1;
    } else if (!Unquote(line, &pos, &name) || name.empty()) {
      return REGISTRY_E_CORRUPT;
    }
    std::wstring value;
    if (pos >= line.size() || line[pos] != '=') return REGISTRY_E_CORRUPT;
    ++pos;
    if (!Unquote(line, &pos, &value) || pos != line.size()) return REGISTRY_E_CORRUPT;
    parsed.SetValue(current, name, value);
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  root_ = std::move(parsed.root_);
  return Changed();
}

HRESULT Registry::SaveToFile(const std::string& path) const {
  const std::string text = Serialize();
  // The process id in the name keeps two processes that save the same registry from writing into
  // one temporary file.
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return REGISTRY_E_WRITEFAILED;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return REGISTRY_E_WRITEFAILED;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return REGISTRY_E_WRITEFAILED;
  }
  return S_OK;
}

HRESULT Registry::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return REGISTRY_E_NOTFOUND;
  std::ostringstream text;
  text << in.rdbuf();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Reading is not a change to write back to the file it came from.
  const bool was_enabled = writing_enabled_;
  writing_enabled_ = false;
  const std::string saved_file = file_;
  // Outside a batch, an empty file_ makes Changed() return S_OK without saving. The old settings
  // come back whether parsing worked or not, and the recursive mutex lets Deserialize lock again.
  file_.clear();
  const HRESULT hr = Deserialize(text.str());
  file_ = saved_file;
  writing_enabled_ = was_enabled;
  return hr;
}

// Nothing is written here; the next change saves the whole tree. A path also turns writing back on
// after a failed load.
void Registry::SetPersistenceFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  file_ = path;
  writing_enabled_ = !path.empty();
  status_ = S_OK;
}

HRESULT Registry::PersistenceStatus() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return status_;
}

Registry::Batch::Batch(Registry& registry) : registry_(&registry), open_(true) {
  // The lock stays held until Commit, which must therefore run on the same thread. That thread's
  // own registry calls can still lock, because the mutex is recursive.
  registry_->mutex_.lock();
  ++registry_->batch_depth_;
}

// The result of the write is dropped here, so a caller that needs it must call Commit itself.
Registry::Batch::~Batch() { Commit(); }

HRESULT Registry::Batch::Commit() {
  if (!open_) return S_OK;
  open_ = false;
  HRESULT hr = S_OK;
  // With two nested batches the inner one lowers the depth from 2 to 1 and writes nothing, and the
  // outer one reaches 0 and saves. At any other depth Changed() would just mark the tree dirty
  // again.
  if (--registry_->batch_depth_ == 0 && registry_->batch_dirty_) {
    registry_->batch_dirty_ = false;
    hr = registry_->Changed();
  }
  registry_->mutex_.unlock();
  return hr;
}

}  // namespace lumora_com
