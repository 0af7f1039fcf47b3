/*
 * Builds one JSON document in memory with a rapidjson writer and checks the order of the calls.
 * m_tabNiveau stacks the open objects and arrays, and bNom tells that a name is waiting for its
 * value. Each value passes through __bAvantValeur, the writer, then __ApresValeur, and in an
 * object __EcritNom comes before it. A misplaced call sets m_bEchec, which is never cleared, so
 * later calls do nothing and sGetDocument returns an empty string.
 */
#include "xml/json/CGenerateurJSON.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "include/IDecimal.h"
#include "util/any/CAny.h"
#include "util/strings/CXYStringConversion.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CMoney.h"

namespace vj {

namespace {

// Wide text to UTF-8 (code points above U+10FFFF and surrogates become
// U+FFFD, so the document always stays valid UTF-8; the texts that hold a
// low surrogate are written through sChaineEchappee instead).
void AjouteUTF8(std::string& s, const wchar_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = static_cast<std::uint32_t>(p[i]);
    // Replaced before the length is chosen, so U+FFFD gets its three bytes like any other
    // character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      s.push_back(static_cast<char>(0xC0 | (c >> 6)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Example: U+20AC gives E2 82 AC, that is its top 4 bits, then two groups of 6.
      s.push_back(static_cast<char>(0xE0 | (c >> 12)));
      s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xF0 | (c >> 18)));
      s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

// Whether a wide text holds a low surrogate (U+DC00 to U+DFFF): the
// reader takes its escape alone, as JSON allows, and keeps the code unit,
// which UTF-8 has no form for; the document writes it as that escape. A
// high surrogate alone is refused by the reader: it stays U+FFFD.
bool bSurrogateBas(const wchar_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(p[i]);
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

// A wide text as a whole JSON string, quotes and escapes included, escaped
// as the writer escapes its strings (quote, backslash, control
// characters), each low surrogate as its escape of four hex digits, the
// rest in UTF-8 as AjouteUTF8 writes it.
std::string sChaineEchappee(const wchar_t* p, std::size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(n + 2);
  s.push_back('"');
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(p[i]);
    const bool bSurrogate = c >= 0xDC00 && c <= 0xDFFF;
    if (c == '"' || c == '\\') {
      s.push_back('\\');
      s.push_back(static_cast<char>(c));
    } else if (c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      s.push_back('\\');
      s.push_back(c == '\b' ? 'b' : c == '\f' ? 'f' : c == '\n' ? 'n' : c == '\r' ? 'r' : 't');
    } else if (c < 0x20 || bSurrogate) {
      s += "\\u";
      for (int k = 12; k >= 0; k -= 4) s.push_back(kHex[(c >> k) & 0xF]);
    } else {
      AjouteUTF8(s, p + i, 1);
    }
  }
  s.push_back('"');
  return s;
}

// Windows-1252 bytes to UTF-8.
void AjouteAnsi(std::string& s, const char* p, std::size_t n) {
  const CXYString<wchar_t> sW = PCASTR_To_CWString(p, 1252, static_cast<int>(n));
  // An empty result for a non-empty text means that the conversion failed.
  if (!sW.bEstVide() || n == 0) {
    AjouteUTF8(s, sW.pszGet(), static_cast<std::size_t>(sW.nGetLongueur()));
    return;
  }
  // Without a string allocator: Latin-1 as a fallback.
  for (std::size_t i = 0; i < n; ++i) {
    // Without the cast to unsigned char, a byte such as 0xE9 could become a negative value and end
    // up as U+FFFD instead of U+00E9.
    const wchar_t c = static_cast<unsigned char>(p[i]);
    AjouteUTF8(s, &c, 1);
  }
}

// XML Schema forms of the internal date and time texts (digits by
// position; a text too short gives zeros).
template <typename T>
char Chiffre(const T* p, std::size_t n, std::size_t i) {
  // A character that is not a digit also gives '0', so the result keeps its fixed width.
  return i < n && p[i] >= '0' && p[i] <= '9' ? static_cast<char>(p[i]) : '0';
}
template <typename T>
std::string sDateXML(const T* p, std::size_t n) {
  // "20240315" gives "2024-03-15"; an empty text or one of zeros only gives an empty string, not a
  // date in year 0.
  if (n == 0) return std::string();
  std::string s;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == 4 || i == 6) s.push_back('-');
    s.push_back(Chiffre(p, n, i));
  }
  return s == "0000-00-00" ? std::string() : s;
}
template <typename T>
std::string sHeureXML(const T* p, std::size_t n) {
  // "0930154500" gives "09:30:15.45": digits after the sixth are the fraction, cut of its final
  // zeros. Midnight is a real time, so zeros are kept here, unlike in a date.
  if (n == 0) return std::string();
  std::string s;
  for (std::size_t i = 0; i < 6; ++i) {
    if (i == 2 || i == 4) s.push_back(':');
    s.push_back(Chiffre(p, n, i));
  }
  std::string sFraction;
  for (std::size_t i = 6; i < n && p[i] >= '0' && p[i] <= '9'; ++i) sFraction.push_back(static_cast<char>(p[i]));
  while (!sFraction.empty() && sFraction.back() == '0') sFraction.pop_back();
  if (!sFraction.empty()) s += "." + sFraction;
  return s;
}
std::string sDateHeureXML(const CDateTimeBase& dt) {
  char sz[48];
  // The seconds come from a count of milliseconds: 3723450 / 1000 is 3723, and 3723 % 60 is 3.
  std::snprintf(sz, sizeof sz, "%04d-%02d-%02dT%02d:%02d:%02d", dt.nGetAnnee(), dt.nGetMois(), dt.nGetJour(),
                dt.nGetHeure(), dt.nGetMinute(), static_cast<int>(dt.dwGetMilli() / 1000 % 60));
  std::string s = sz;
  if (const int nMilli = dt.nGetMilli(); nMilli != 0) {
    // 450 gives ".450", then ".45", and 5 gives ".005". The value is not 0, so a digit always
    // remains after the point.
    std::snprintf(sz, sizeof sz, ".%03d", nMilli);
    std::string sFraction = sz;
    while (sFraction.back() == '0') sFraction.pop_back();
    s += sFraction;
  }
  return s;
}

}  // namespace

CGenerateurJSON::CGenerateurJSON() : m_clEcrivain(m_clTampon) {}

void CGenerateurJSON::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Checks that a value may come now: one root only, and in an object a name first, which the value
// uses up. Arrays need nothing.
bool CGenerateurJSON::__bAvantValeur() {
  if (m_bEchec) return false;
  if (m_tabNiveau.empty()) {
    if (m_bRacine) m_bEchec = true;
  } else if (m_tabNiveau.back().bObjet) {
    if (!m_tabNiveau.back().bNom) m_bEchec = true;
    m_tabNiveau.back().bNom = false;
  }
  return !m_bEchec;
}

// Called after a level is popped too, so closing the outermost object or array also marks the root
// as written.
void CGenerateurJSON::__ApresValeur() {
  if (m_tabNiveau.empty()) m_bRacine = true;
}

bool CGenerateurJSON::__bChaineUTF8(const char* p, std::size_t n) {
  try {
    return m_clEcrivain.String(p, static_cast<rapidjson::SizeType>(n));
  } catch (const std::exception&) {
    // The writer may have stopped partway through its output, so the whole document is given up.
    m_bEchec = true;
    return false;
  }
}

bool CGenerateurJSON::__bChaineEchappee(const wchar_t* p, std::size_t n) {
  const std::string s = sChaineEchappee(p, n);
  try {
    return m_clEcrivain.RawValue(s.data(), s.size(), rapidjson::kStringType);
  } catch (const std::exception&) {
    m_bEchec = true;
    return false;
  }
}

bool CGenerateurJSON::__bEcritScalaire(const CAny& cl) {
  if (cl.bEstNull()) return m_clEcrivain.Null();
  const CAny_Intern* pcl = cl.pclGetKind();
  // Each case reads its value before calling the writer, so a value refused for its content writes
  // nothing and vbEcritValeur can give the name back.
  switch (cl.nGetTypeCode()) {
    case 0:
      return m_clEcrivain.Null();
    case 1: {
      int n = 0;
      cl.nGetINT(&n);
      return m_clEcrivain.Bool(n != 0);
    }
    case 2: case 3: case 4: case 5: case 14: {
      unsigned long long n = 0;
      if (cl.nGetBitField_64(n) != 0) return false;
      // Unsigned values have their own path: 18446744073709551615 would turn negative through
      // Int64.
      return m_clEcrivain.Uint64(n);
    }
    case 6: case 7: case 8: case 9: case 15: {
      long long n = 0;
      if (cl.nGetINT_64(&n) != 0) return false;
      return m_clEcrivain.Int64(n);
    }
    case 11: case 12: {
      double d = 0;
      // JSON has no form for infinity or NaN, so they are refused.
      if (cl.nGetREAL(&d) != 0 || !std::isfinite(d)) return false;
      return m_clEcrivain.Double(d);
    }
    case 10: {
      CMoney m;
      std::memcpy(&m, cl.pGetValeur(), sizeof m);
      wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
      pszMonetaireVersChaineC(sz, &m);
      std::string s;
      AjouteUTF8(s, sz, std::wcslen(sz));
      // Written as the digits of its text rather than through a double, which could round them.
      return m_clEcrivain.RawValue(s.c_str(), s.size(), rapidjson::kNumberType);
    }
    case 13: {
      IDecimal* pi = nullptr;
      std::memcpy(&pi, cl.pGetValeur(), sizeof pi);
      if (pi == nullptr) return false;
      wchar_t sz[96] = {};
      pi->nVersChaine(sz, nullptr, 95);
      std::string s;
      AjouteUTF8(s, sz, std::wcslen(sz));
      // An empty raw value would leave a name or a comma with nothing after it.
      if (s.empty()) return false;
      return m_clEcrivain.RawValue(s.c_str(), s.size(), rapidjson::kNumberType);
    }
    case 16: case 148: case 149: case 81: case 110: {
      const wchar_t* psz = nullptr;
      unsigned long n = 0;
      if (pcl->nGetPCWSTR(&psz) != 0 || psz == nullptr) psz = L"";
      // The stored length is preferred, so a zero character inside the text does not end it;
      // counting up to the zero is only the fallback.
      if (pcl->nGetSTRLEN(&n) != 0) n = std::wcslen(psz);
      if (bSurrogateBas(psz, n)) return __bChaineEchappee(psz, n);
      std::string s;
      AjouteUTF8(s, psz, n);
      return __bChaineUTF8(s.data(), s.size());
    }
    case 17: case 18: case 19: {
      const char* psz = nullptr;
      unsigned long n = 0;
      if (pcl->nGetPCASTR(&psz) != 0 || psz == nullptr) psz = "";
      if (pcl->nGetSTRLEN(&n) != 0) n = std::strlen(psz);
      std::string s;
      AjouteAnsi(s, psz, n);
      return __bChaineUTF8(s.data(), s.size());
    }
    case 24: case 25: {
      const wchar_t* psz = nullptr;
      if (pcl->nGetPCWSTR(&psz) != 0 || psz == nullptr) psz = L"";
      const std::string s = cl.nGetTypeCode() == 24 ? sDateXML(psz, std::wcslen(psz)) : sHeureXML(psz, std::wcslen(psz));
      return __bChaineUTF8(s.data(), s.size());
    }
    case 128: case 129: {
      const char* psz = nullptr;
      if (pcl->nGetPCASTR(&psz) != 0 || psz == nullptr) psz = "";
      // The same forms as the wide texts above, read from 8-bit characters.
      const std::string s = cl.nGetTypeCode() == 128 ? sDateXML(psz, std::strlen(psz)) : sHeureXML(psz, std::strlen(psz));
      return __bChaineUTF8(s.data(), s.size());
    }
    case 26: {
      CDateTimeBase dt;
      std::memcpy(static_cast<void*>(&dt), cl.pGetValeur(), sizeof dt);
      // An empty date-time is written as an empty string, not as null.
      const std::string s = dt.bEstVide() ? std::string() : sDateHeureXML(dt);
      return __bChaineUTF8(s.data(), s.size());
    }
    case 27: {
      long long n = 0;
      std::memcpy(&n, cl.pGetValeur(), sizeof n);
      // The eight bytes are copied as they are and written as a signed integer.
      return m_clEcrivain.Int64(n);
    }
    default:
      return false;
  }
}

bool CGenerateurJSON::vbEcritValeur(const CAny* pclValeur) {
  if (!__bAvantValeur()) return false;
  bool b = false;
  try {
    // A null pointer is written as the JSON null, not refused.
    b = pclValeur == nullptr ? m_clEcrivain.Null() : __bEcritScalaire(*pclValeur);
  } catch (const std::exception&) {
    b = false;
  }
  // A refused value leaves the writer where it was: the caller decides.
  if (!b) {
    // __bAvantValeur had used up the name, already in the output. Marking it as waiting again lets
    // the caller write another value under it, unless m_bEchec was set.
    if (!m_tabNiveau.empty() && m_tabNiveau.back().bObjet) m_tabNiveau.back().bNom = true;
    return false;
  }
  __ApresValeur();
  return true;
}

void CGenerateurJSON::vEcritEntier(int n) {
  if (!__bAvantValeur()) return;
  m_clEcrivain.Int(n);
  __ApresValeur();
}

// Returns the new depth, which the closing call must give back: 1 for the outermost, 2 for one
// inside it. -1 comes only once the document has failed.
int CGenerateurJSON::vnDebutObjet() {
  if (!__bAvantValeur()) return -1;
  m_clEcrivain.StartObject();
  m_tabNiveau.push_back({true, false});
  return static_cast<int>(m_tabNiveau.size());
}

int CGenerateurJSON::vnDebutTableau() {
  if (!__bAvantValeur()) return -1;
  m_clEcrivain.StartArray();
  m_tabNiveau.push_back({false, false});
  return static_cast<int>(m_tabNiveau.size());
}

void CGenerateurJSON::__Ferme(int nJeton, bool bObjet) {
  if (m_bEchec) return;
  // Only the innermost level can be closed, by its own kind and with no name waiting. With an
  // object 1 holding an array 2, closing 1 first fails because the depth is 2.
  if (m_tabNiveau.empty() || nJeton != static_cast<int>(m_tabNiveau.size()) || m_tabNiveau.back().bObjet != bObjet ||
      m_tabNiveau.back().bNom) {
    m_bEchec = true;
    return;
  }
  try {
    if (bObjet) {
      m_clEcrivain.EndObject();
    } else {
      m_clEcrivain.EndArray();
    }
  } catch (const std::exception&) {
    m_bEchec = true;
    return;
  }
  // The level is removed first, so that __ApresValeur finds the stack empty when the root closes.
  m_tabNiveau.pop_back();
  __ApresValeur();
}

void CGenerateurJSON::vFinObjet(int nJeton) { __Ferme(nJeton, true); }
void CGenerateurJSON::vFinTableau(int nJeton) { __Ferme(nJeton, false); }

void CGenerateurJSON::__EcritNom(const wchar_t* psz, std::size_t n) {
  if (m_bEchec) return;
  // A name is accepted only directly inside an object, and never twice without a value between
  // them.
  if (m_tabNiveau.empty() || !m_tabNiveau.back().bObjet || m_tabNiveau.back().bNom) {
    m_bEchec = true;
    return;
  }
  try {
    if (bSurrogateBas(psz, n)) {
      // A member name is written as a string is, in the place of a name.
      const std::string s = sChaineEchappee(psz, n);
      // The writer places commas and colons by counting what it has written, so a raw string in
      // this position serves as the name.
      m_clEcrivain.RawValue(s.data(), s.size(), rapidjson::kStringType);
    } else {
      std::string s;
      AjouteUTF8(s, psz, n);
      m_clEcrivain.Key(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
  } catch (const std::exception&) {
    m_bEchec = true;
    return;
  }
  m_tabNiveau.back().bNom = true;
}

void CGenerateurJSON::vEcritNomMembre(const CXYString<wchar_t>& sNom) {
  __EcritNom(sNom.pszGet(), static_cast<std::size_t>(sNom.nGetLongueur()));
}
void CGenerateurJSON::vEcritNomMembre(const wchar_t* pszNom) {
  // A null name is written as an empty one, which JSON allows.
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  __EcritNom(psz, std::wcslen(psz));
}

CXYString<char> CGenerateurJSON::sGetDocument() {
  // The text is given only when one root is complete, every level is closed and nothing failed;
  // otherwise the result is empty.
  if (m_bEchec || !m_bRacine || !m_tabNiveau.empty()) return CXYString<char>();
  return CXYString<char>(m_clTampon.GetString(), static_cast<int>(m_clTampon.GetSize()));
}

}  // namespace vj
