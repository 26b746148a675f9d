// The registrar script parser and interpreter; see registrar.h. Parsing
// builds the whole entry tree with every variable replaced; only then is the
// registry touched, inside one batch.
#include "platform/com/registrar.h"

#include <memory>
#include <optional>
#include <vector>

#include "platform/com/case_fold.h"
#include "platform/com/registry.h"

namespace {

using lumora_com::EqualsIgnoreCase;

// kWord and kQuoted stay apart because keywords and root names count only as bare words: a quoted
// 'val' or 'NoRemove' is an ordinary key name. kEnd closes the token list, so the parser can look
// ahead without testing its length.
enum class TokenKind { kWord, kQuoted, kOpen, kClose, kAssign, kEnd };

struct Token {
  TokenKind kind;
  std::wstring text;
};

struct Entry {
  enum class Mode { kNormal, kNoRemove, kForceRemove } mode = Mode::kNormal;
  std::wstring name;
  // Absent means the script gives no default value and Apply leaves it alone; an empty text is
  // still written.
  std::optional<std::wstring> default_value;
  std::vector<Entry> children;
  std::vector<std::pair<std::wstring, std::wstring>> values;
};

struct RootBlock {
  std::wstring root;
  std::vector<Entry> entries;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Works in two passes: Tokenize cuts the script into tokens and replaces the variables, then Parse
// and ParseBody turn the tokens into entries by recursive descent. The script and the replacements
// are only viewed, so both must outlive the parser. An object is meant for one Parse call, since
// tokens and position are not reset.
class Parser {
 public:
  Parser(std::wstring_view script, std::span<const RegistrarReplacement> replacements)
      : script_(script), replacements_(replacements) {}

  HRESULT Parse(std::vector<RootBlock>* blocks) {
    HRESULT hr = Tokenize();
    if (FAILED(hr)) return hr;
    while (Peek().kind != TokenKind::kEnd) {
      RootBlock block;
      const Token& root = Next();
      if (root.kind != TokenKind::kWord || !IsRoot(root.text)) return REGISTRAR_E_SYNTAX;
      block.root = root.text;
      hr = ParseBody(&block.entries, nullptr);
      if (FAILED(hr)) return hr;
      // Blocks finished before a later error stay in the vector, so the result is usable only when
      // Parse succeeds. A blank script succeeds with no blocks.
      blocks->push_back(std::move(block));
    }
    return S_OK;
  }

 private:
  static bool IsRoot(const std::wstring& word) {
    for (const wchar_t* name : {L"HKCR", L"HKEY_CLASSES_ROOT", L"HKLM", L"HKEY_LOCAL_MACHINE",
                                L"HKCU", L"HKEY_CURRENT_USER"}) {
      if (EqualsIgnoreCase(word, name)) return true;
    }
    return false;
  }

  static bool ValidName(const std::wstring& name) {
    if (name.empty()) return false;
    for (wchar_t c : name) {
      // Apply joins names with backslashes, so one inside a name would reach across several key
      // levels. The check runs on the text after replacement, so it also covers names that come
      // from a variable.
      if (c == L'\\' || static_cast<uint32_t>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
  }

  // Replaces %NAME% and %% in a word or quoted text.
  HRESULT Substitute(std::wstring_view raw, std::wstring* out) const {
    std::wstring result;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != L'%') {
        result.push_back(raw[i]);
        continue;
      }
      // A percent sign always needs a partner. In "100%%" the one at index 3 finds its partner at
      // index 4, the name between them is empty, and the result is "100%".
      const size_t close = raw.find(L'%', i + 1);
      if (close == std::wstring_view::npos) return REGISTRAR_E_SYNTAX;
      const std::wstring_view name = raw.substr(i + 1, close - i - 1);
      if (name.empty()) {
        result.push_back(L'%');
      } else {
        const RegistrarReplacement* found = nullptr;
        for (const RegistrarReplacement& r : replacements_) {
          if (EqualsIgnoreCase(r.name, name)) {
            found = &r;
            break;
          }
        }
        if (found == nullptr) return REGISTRAR_E_UNKNOWNVARIABLE;
        // The value is appended as it is and not scanned again, so percent signs inside it stay
        // literal.
        result += found->value;
      }
      i = close;
    }
    *out = std::move(result);
    return S_OK;
  }

  HRESULT Tokenize() {
    size_t i = 0;
    while (true) {
      while (i < script_.size() && IsBlank(script_[i])) ++i;
      if (i >= script_.size()) break;
      if (script_[i] == L'\'') {
        std::wstring raw;
        ++i;
        while (true) {
          if (i >= script_.size()) return REGISTRAR_E_SYNTAX;
          if (script_[i] == L'\'') {
            // A doubled quote stands for one quote inside the text: 'it''s' gives it's. A single
            // one ends the text.
            if (i + 1 < script_.size() && script_[i + 1] == L'\'') {
              raw.push_back(L'\'');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          raw.push_back(script_[i++]);
        }
        // The closing quote must be followed by a blank or the end of the script, so 'a'b is an
        // error and not two tokens.
        if (i < script_.size() && !IsBlank(script_[i])) return REGISTRAR_E_SYNTAX;
        Token token{TokenKind::kQuoted, L""};
        const HRESULT hr = Substitute(raw, &token.text);
        if (FAILED(hr)) return hr;
        tokens_.push_back(std::move(token));
        continue;
      }
      const size_t start = i;
      while (i < script_.size() && !IsBlank(script_[i])) ++i;
      const std::wstring_view word = script_.substr(start, i - start);
      // Braces and the equals sign count only when they stand alone between blanks, so a key name
      // such as {ABC} needs no quotes. The test comes before the replacement, so a variable whose
      // value is "{" gives a word and cannot open a block.
      if (word == L"{") {
        tokens_.push_back({TokenKind::kOpen, L"{"});
      } else if (word == L"}") {
        tokens_.push_back({TokenKind::kClose, L"}"});
      } else if (word == L"=") {
        tokens_.push_back({TokenKind::kAssign, L"="});
      } else {
        if (word.find(L'\'') != std::wstring_view::npos) return REGISTRAR_E_SYNTAX;
        Token token{TokenKind::kWord, L""};
        // The replaced text stays one token even when the value contains blanks.
        const HRESULT hr = Substitute(word, &token.text);
        if (FAILED(hr)) return hr;
        tokens_.push_back(std::move(token));
      }
    }
    tokens_.push_back({TokenKind::kEnd, L""});
    return S_OK;
  }

  const Token& Peek() const { return tokens_[position_]; }
  const Token& Next() {
    const Token& token = tokens_[position_];
    // Stays on kEnd, so reading past the end keeps answering kEnd. The references handed out
    // remain valid because the token list no longer grows once Tokenize is done.
    if (token.kind != TokenKind::kEnd) ++position_;
    return token;
  }

  // "= s 'text'" after a key or value name.
  HRESULT ParseStringValue(std::wstring* value) {
    if (Next().kind != TokenKind::kAssign) return REGISTRAR_E_SYNTAX;
    const Token& type = Next();
    if (type.kind != TokenKind::kWord || !EqualsIgnoreCase(type.text, L"s")) {
      return REGISTRAR_E_SYNTAX;
    }
    const Token& text = Next();
    // The value must be quoted, even when it is a single word.
    if (text.kind != TokenKind::kQuoted) return REGISTRAR_E_SYNTAX;
    *value = text.text;
    return S_OK;
  }

  // "{ entries }"; `values` is null for a root block (no `val` there).
  HRESULT ParseBody(std::vector<Entry>* entries,
                    std::vector<std::pair<std::wstring, std::wstring>>* values) {
    if (Next().kind != TokenKind::kOpen) return REGISTRAR_E_SYNTAX;
    while (true) {
      const Token& token = Next();
      if (token.kind == TokenKind::kClose) return S_OK;
      // This also catches kEnd, so a block without its closing brace ends in a syntax error and
      // not in an endless loop.
      if (token.kind != TokenKind::kWord && token.kind != TokenKind::kQuoted) {
        return REGISTRAR_E_SYNTAX;
      }
      // `val` is tested before the key names, so a key of that name has to be quoted.
      if (token.kind == TokenKind::kWord && EqualsIgnoreCase(token.text, L"val")) {
        if (values == nullptr) return REGISTRAR_E_SYNTAX;
        const Token& name = Next();
        if ((name.kind != TokenKind::kWord && name.kind != TokenKind::kQuoted) ||
            !ValidName(name.text)) {
          return REGISTRAR_E_SYNTAX;
        }
        std::wstring value_name = name.text;
        std::wstring value;
        const HRESULT hr = ParseStringValue(&value);
        if (FAILED(hr)) return hr;
        values->emplace_back(std::move(value_name), std::move(value));
        continue;
      }
      Entry entry;
      const Token* name = &token;
      if (token.kind == TokenKind::kWord && EqualsIgnoreCase(token.text, L"NoRemove")) {
        entry.mode = Entry::Mode::kNoRemove;
        // The modifier was only a prefix; the key name is the next token. That token is not
        // compared with the keywords again.
        name = &Next();
      } else if (token.kind == TokenKind::kWord && EqualsIgnoreCase(token.text, L"ForceRemove")) {
        entry.mode = Entry::Mode::kForceRemove;
        name = &Next();
      }
      if ((name->kind != TokenKind::kWord && name->kind != TokenKind::kQuoted) ||
          !ValidName(name->text)) {
        return REGISTRAR_E_SYNTAX;
      }
      entry.name = name->text;
      // The default value and the body are both optional, but the value has to come first: Name =
      // s 'x' { ... }.
      if (Peek().kind == TokenKind::kAssign) {
        std::wstring value;
        const HRESULT hr = ParseStringValue(&value);
        if (FAILED(hr)) return hr;
        entry.default_value = std::move(value);
      }
      if (Peek().kind == TokenKind::kOpen) {
        const HRESULT hr = ParseBody(&entry.children, &entry.values);
        if (FAILED(hr)) return hr;
      }
      entries->push_back(std::move(entry));
    }
  }

  std::wstring_view script_;
  std::span<const RegistrarReplacement> replacements_;
  std::vector<Token> tokens_;
  size_t position_ = 0;
};

// Registers or unregisters one entry and everything below it. Take HKCR { NoRemove CLSID {
// ForceRemove {X} } }: registering creates HKCR\CLSID, then deletes and creates anew
// HKCR\CLSID\{X}; unregistering leaves HKCR\CLSID in place and deletes HKCR\CLSID\{X}.
HRESULT Apply(lumora_com::Registry& registry, const Entry& entry, const std::wstring& parent,
              bool do_register) {
  const std::wstring path = parent + L"\\" + entry.name;
  HRESULT hr = S_OK;
  // Remembers the first failure and lets the remaining steps run. REGISTRY_E_NOTFOUND does not
  // count as one, so deleting a key or value that is already gone is no error.
  const auto keep = [&hr](HRESULT step) {
    if (FAILED(step) && step != REGISTRY_E_NOTFOUND && SUCCEEDED(hr)) hr = step;
  };
  if (do_register) {
    // Must come before CreateKey, so the key starts without old values and subkeys.
    if (entry.mode == Entry::Mode::kForceRemove) keep(registry.DeleteTree(path));
    keep(registry.CreateKey(path));
    if (entry.default_value) keep(registry.SetValue(path, L"", *entry.default_value));
    for (const auto& [name, value] : entry.values) keep(registry.SetValue(path, name, value));
    for (const Entry& child : entry.children) keep(Apply(registry, child, path, true));
    return hr;
  }
  // Normal and ForceRemove entries differ only when registering; here both lose the whole tree, so
  // their children need no visit. A NoRemove key stays, and only its listed children and named
  // values are handled.
  if (entry.mode != Entry::Mode::kNoRemove) {
    keep(registry.DeleteTree(path));
    return hr;
  }
  for (const Entry& child : entry.children) keep(Apply(registry, child, path, false));
  for (const auto& [name, value] : entry.values) keep(registry.DeleteValue(path, name));
  return hr;
}

}  // namespace

HRESULT RunRegistrarScript(std::wstring_view script,
                           std::span<const RegistrarReplacement> replacements, bool do_register,
                           lumora_com::Registry* registry) {
  std::vector<RootBlock> blocks;
  Parser parser(script, replacements);
  HRESULT hr = parser.Parse(&blocks);
  if (FAILED(hr)) return hr;
  // A null registry selects the shared instance.
  lumora_com::Registry& target = registry != nullptr ? *registry : lumora_com::Registry::Instance();
  lumora_com::Registry::Batch batch(target);
  for (const RootBlock& block : blocks) {
    for (const Entry& entry : block.entries) {
      const HRESULT step = Apply(target, entry, block.root, do_register);
      // One failed entry does not stop the others; the first failure is kept for the answer.
      if (FAILED(step) && SUCCEEDED(hr)) hr = step;
    }
  }
  // Commit is called even after a failed step. Its own result is answered only when every step
  // succeeded.
  const HRESULT written = batch.Commit();
  return FAILED(hr) ? hr : written;
}
