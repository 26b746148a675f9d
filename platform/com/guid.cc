// GUID text, hashing and creation; see com_types.h and activation.h.
#include <cstdio>
#include <random>

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_types.h"

bool GuidFromString(std::wstring_view text, GUID* out) {
  return out != nullptr && lumora_com::ParseGuidText(text, out);
}

bool GuidFromString(std::u16string_view text, GUID* out) {
  return out != nullptr && lumora_com::ParseGuidText(text, out);
}

// The result has 38 characters: 32 upper-case hex digits, 4 hyphens and 2 braces. With the
// terminating zero that is 39, which fits the buffer of 40.
std::wstring GuidToString(REFGUID g) {
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return std::wstring(buffer, buffer + 38);
}

std::u16string GuidToU16String(REFGUID guid) {
  const std::wstring text = GuidToString(guid);
  return std::u16string(text.begin(), text.end());  // ASCII only
}

size_t GuidHash::operator()(const GUID& g) const noexcept {
  // FNV-1a over the 16 bytes; GUIDs are random enough that this spreads well.
  uint64_t h = 1469598103934665603ull;
  // Takes one byte at a time. The wider fields are split by shifts, lowest byte first, so the hash
  // does not depend on how the machine lays them out in memory.
  const auto mix = [&h](uint64_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (int i = 0; i < 4; ++i) mix((g.Data1 >> (8 * i)) & 0xFF);
  mix(g.Data2 & 0xFF);
  mix(g.Data2 >> 8);
  mix(g.Data3 & 0xFF);
  mix(g.Data3 >> 8);
  for (uint8_t b : g.Data4) mix(b);
  return static_cast<size_t>(h);
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
  // 39 is the text of 38 characters plus its zero. A smaller buffer is left untouched and answers
  // 0; on success the zero is counted in the answer.
  if (buffer == nullptr || size < 39) return 0;
  const std::u16string text = GuidToU16String(guid);
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return 39;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  const std::u16string_view view(text);
  // The length is checked first, so only text of exactly 38 characters, the braced form, reaches
  // the parser.
  if (view.size() != 38 || !lumora_com::ParseGuidText(view, clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

int32_t UuidCreate(UUID* uuid) {
  if (uuid == nullptr) return RPC_S_OK;
  // Each thread has its own engine, seeded on its first call, so no lock is needed and later calls
  // do not go back to the random device.
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }());
  const uint64_t high = engine();
  const uint64_t low = engine();
  uuid->Data1 = static_cast<uint32_t>(high >> 32);
  uuid->Data2 = static_cast<uint16_t>(high >> 16);
  // Keeps the low 12 bits and forces the top hex digit to 4: 0x9ABC becomes 0x0ABC, then 0x4ABC.
  uuid->Data3 = static_cast<uint16_t>((high & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) uuid->Data4[i] = static_cast<uint8_t>(low >> (8 * (7 - i)));
  // The top two bits become 10, so 0xFF turns into 0xBF and 0x00 into 0x80. This must follow the
  // loop above, which fills the byte with random bits.
  uuid->Data4[0] = static_cast<uint8_t>((uuid->Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return RPC_S_OK;
}
