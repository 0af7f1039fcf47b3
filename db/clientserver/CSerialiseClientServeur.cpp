/*
 * Writes and reads nullable texts, plain texts, GUIDs and dynamic values in a buffer shared by two
 * peers. Writers and readers come in pairs, and a pair must agree byte for byte because the bytes
 * do not say which text mode was used. For the texts that depend on the peer, both ends must
 * therefore judge its Unicode support alike. Variable texts are read in two passes, one to measure
 * and one to copy. Dynamic values are left to the value's own record format.
 */
#include "db/clientserver/CSerialiseClientServeur.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>

#include "db/clientserver/IFoncSupported.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// Passed even with MTS_UTF8, so that one call serves both modes.
constexpr unsigned int kCSS_CP1252 = 1252;

void CSS_Presence(CVJBuffer* pclBuffer, const wchar_t* psz) { *pclBuffer << static_cast<u8>(psz != nullptr ? 1 : 0); }

// Reads a presence byte and, when present, a string of the mode.
bool CSS_bLit(CVJBuffer* pclBuffer, wchar_t** ppsz, CVJBuffer::EModeTString eMode) {
  *ppsz = nullptr;
  u8 byPresent = 0;
  if (!pclBuffer->Get(&byPresent, 1)) return false;
  // An absent text is a success with a null target, so callers must test the pointer as well as
  // the result.
  if (byPresent == 0) return true;
  // Without a target the call only measures. The count includes the terminator, so an empty text
  // gives 1 and 0 or less means a malformed one.
  const int n = pclBuffer->nReadString(nullptr, -1, eMode, kCSS_CP1252);
  if (n <= 0) return false;
  auto* psz = new wchar_t[static_cast<std::size_t>(n) + 1];
  if (pclBuffer->nReadString(psz, n + 1, eMode, kCSS_CP1252) < 0) {
    // *ppsz is still null here, so the caller has nothing to free after a failure.
    delete[] psz;
    return false;
  }
  *ppsz = psz;
  return true;
}

}  // namespace

void CSerialiseClientServeur::SetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const wchar_t* psz) {
  CSS_Presence(pclBuffer, psz);
  if (psz == nullptr) return;
  // A null peer counts as one without Unicode. The choice changes the bytes: é is C3 A9 in UTF-8
  // but the single byte E9 in Windows-1252.
  const bool bUnicode = piPeer != nullptr && piPeer->bIsFoncSupported(IFoncSupported::kFONC_UNICODE);
  pclBuffer->SaveString(psz, bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI, kCSS_CP1252);
}

bool CSerialiseClientServeur::bGetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, wchar_t** ppsz) {
  const bool bUnicode = piPeer != nullptr && piPeer->bIsFoncSupported(IFoncSupported::kFONC_UNICODE);
  return CSS_bLit(pclBuffer, ppsz, bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI);
}

void CSerialiseClientServeur::SetSimpleString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const wchar_t* psz) {
  const bool bUnicode = piPeer != nullptr && piPeer->bIsFoncSupported(IFoncSupported::kFONC_UNICODE);
  // Without a presence byte, null and empty are written alike, and both come back as an empty
  // text.
  pclBuffer->SaveString(psz != nullptr ? psz : L"", bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI,
                        kCSS_CP1252);
}

bool CSerialiseClientServeur::bGetSimpleString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, std::wstring* ps) {
  const bool bUnicode = piPeer != nullptr && piPeer->bIsFoncSupported(IFoncSupported::kFONC_UNICODE);
  const CVJBuffer::EModeTString eMode = bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI;
  const int n = pclBuffer->nReadString(nullptr, -1, eMode, kCSS_CP1252);
  if (n <= 0) return false;
  // Built aside, so that *ps keeps its former content when the second pass fails.
  std::wstring s(static_cast<std::size_t>(n), L'\0');
  if (pclBuffer->nReadString(s.data(), n, eMode, kCSS_CP1252) < 0) return false;
  // Drops the terminator counted in n: "abc" measures 4 and ends with length 3.
  s.resize(std::wcslen(s.c_str()));
  *ps = std::move(s);
  return true;
}

void CSerialiseClientServeur::SetNullableStringOldANSI(CVJBuffer* pclBuffer, const wchar_t* psz) {
  CSS_Presence(pclBuffer, psz);
  if (psz != nullptr) pclBuffer->SaveStringOldAnsi(psz, kCSS_CP1252);
}

bool CSerialiseClientServeur::bGetNullableStringOldANSI(CVJBuffer* pclBuffer, wchar_t** ppsz) {
  return CSS_bLit(pclBuffer, ppsz, CVJBuffer::MTS_ANSI);
}

// The presence byte is 1 even for a null pointer, which goes out as an empty text; the reader
// cannot tell the two apart.
void CSerialiseClientServeur::SetNullableGUID(CVJBuffer* pclBuffer, const wchar_t* pszGUID) {
  *pclBuffer << static_cast<u8>(1);
  pclBuffer->SaveStringOldAnsi(pszGUID != nullptr ? pszGUID : L"", kCSS_CP1252);
}

bool CSerialiseClientServeur::bGetNullableGUID(CVJBuffer* pclBuffer, std::wstring* psGUID) {
  psGUID->clear();
  u8 by = 0;
  // The byte is consumed but its value is not used, since the writer puts a text after it in both
  // cases.
  if (!pclBuffer->Get(&by, 1)) return false;
  wchar_t sz[33] = {};
  if (pclBuffer->nReadString(sz, 33, CVJBuffer::MTS_ANSI, kCSS_CP1252) < 0) return false;
  *psGUID = sz;
  return true;
}

void CSerialiseClientServeur::SetSimpleGUID(const IFoncSupported*, CVJBuffer* pclBuffer, const std::string& sGUID) {
  pclBuffer->SaveStringOldAnsi(sGUID.c_str());
}

bool CSerialiseClientServeur::bGetSimpleGUID(const IFoncSupported*, CVJBuffer* pclBuffer, std::string* psGUID) {
  psGUID->clear();
  // The empty text or 32 digits, each with its terminator.
  wchar_t sz[34] = {};
  const int n = pclBuffer->nReadString(nullptr, -1, CVJBuffer::MTS_ANSI, kCSS_CP1252);
  // Checked before the copy, so that 34 characters are enough for sz.
  if (n != 1 && n != 33) return false;
  if (pclBuffer->nReadString(sz, 34, CVJBuffer::MTS_ANSI, kCSS_CP1252) < 0) return false;
  std::string s;
  // Stops before the terminator: n = 1 checks nothing, n = 33 checks indexes 0 to 31. Hexadecimal
  // digits fit in a char, so the narrowing loses nothing.
  for (int i = 0; i + 1 < n; ++i) {
    if (!std::iswxdigit(static_cast<wint_t>(sz[i]))) return false;
    s.push_back(static_cast<char>(sz[i]));
  }
  *psGUID = s;
  return true;
}

bool CSerialiseClientServeur::bSerializeCAnyCS(CVJBuffer* pclBuffer, const CAny& clValeur, const IFoncSupported*,
                                               u32) {
  clValeur.Serialise(*pclBuffer);
  return true;
}

bool CSerialiseClientServeur::bDeserializeCAnyCS(CVJBuffer* pclBuffer, CAny* pclValeur, const IFoncSupported*, u32) {
  return pclValeur->Deserialise(*pclBuffer);
}

bool CSerialiseClientServeur::bSeekSerializedCAnyCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags) {
  // The value is decoded in full into a temporary, which moves the cursor exactly as a real read
  // does.
  CAny cl;
  return bDeserializeCAnyCS(pclBuffer, &cl, piPeer, nFlags);
}

bool CSerializeRPC::bSerializeCAnyFlags(CVJBuffer* pclBuffer, const CAny& clValeur, u32) {
  clValeur.Serialise(*pclBuffer);
  return true;
}

bool CSerializeRPC::bDeserializeCAnyFlags(CVJBuffer* pclBuffer, CAny* pclValeur, u32) {
  return pclValeur->Deserialise(*pclBuffer);
}

// Gives the same bytes as SetNullableString for a peer without Unicode.
void CSerializeRPC::SetStringRPCNullable(CVJBuffer* pclBuffer, const wchar_t* psz) {
  CSS_Presence(pclBuffer, psz);
  if (psz != nullptr) pclBuffer->SaveString(psz, CVJBuffer::MTS_ANSI, kCSS_CP1252);
}

bool CSerializeRPC::bGetStringRPCNullable(CVJBuffer* pclBuffer, wchar_t** ppsz) {
  return CSS_bLit(pclBuffer, ppsz, CVJBuffer::MTS_ANSI);
}

}  // namespace vj
