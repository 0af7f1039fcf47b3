/*
 * Keeps the table of field types and answers questions about them: names, display masks, size
 * limits, and which file genres, formats and connections go together. TYPERUB_Init builds a map
 * that copies the constant rows, keyed by eType, and publishes it through one atomic pointer;
 * lookups read that pointer without the lock, while creation and removal hold a mutex. Lookups
 * fail until TYPERUB_Init has run and again after TYPERUB_Term. The mask, genre, connection and
 * conversion rules are fixed tests that don't need the table.
 */
#include "db/items/CInfoType.h"

#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"

namespace vj {

namespace {

// The 36 rows, in the order Init adds them.
constexpr CInfoType kINFOTYPE_LIGNES[] = {
    {50, 0, 0, 28097, 0x2041, 18, 2},   {2, 4, 0, 28107, 0x4, 7, 3},       {1, 2, 0, 28050, 0x4, 6, 4},
    {4, 9, 0, 28051, 0x4, 8, 5},        {4, 5, 2, 28073, 0x2, 11, 6},      {8, 13, 2, 28074, 0x2, 12, 7},
    {2, 5, 0, 28047, 0x304, 3, 8},      {4, 10, 0, 28048, 0x304, 8, 33},   {2, 4, 0, 28099, 0x1004, 3, 9},
    {6, 0, 0, 28045, 0x1, 23, 10},      {4, 0, 0, 28049, 0x41, 129, 11},   {1, 0, 0, 28109, 0x1, 17, 12},
    {8, 10, 2, 28075, 0x2, 12, 13},     {8, 0, 0, 28046, 0x1, 128, 14},    {4, 0, 0, 28108, 0x308, 19, 15},
    {4, 0, 0, 28057, 0x308, 29, 16},    {10, 17, 6, 28065, 0x802, 10, 17}, {4, 0, 0, 28058, 0x310, 29, 18},
    {260, 0, 0, 28054, 0x2241, 23, 23}, {8, 19, 0, 28053, 0x684, 9, 24},   {4, 9, 0, 28404, 0x684, 8, 38},
    {8, 19, 0, 28052, 0x4, 9, 25},      {4, 9, 0, 28100, 0x1004, 4, 26},   {8, 19, 0, 28101, 0x1004, 5, 27},
    {50, 0, 0, 28043, 0x2060, 28, 28},  {8, 0, 0, 28064, 0x208, 19, 29},   {8, 0, 0, 28059, 0x310, 29, 30},
    {8, 0, 0, 28105, 0x84, 26, 34},     {8, 0, 0, 28106, 0x84, 27, 35},    {1, 2, 0, 28098, 0x1004, 2, 36},
    {1, 1, 0, 28110, 0x4, 1, 37},       {50, 0, 0, 25564, 0x6041, 110, 39}, {8, 0, 0, 25549, 0x4208, 16, 40},
    {16, 32, 6, 25550, 0x2, 13, 41},    {4, 0, 0, 25909, 0x8000, 135, 42}, {4, 0, 0, 25910, 0x8040, 136, 43},
};

std::mutex gmtxInfoTypeVie;  // Init and Term

// wcschr also finds the terminating zero of its string, so a zero character would pass as a sign
// without the second test.
bool bInfoTypeEstSigne(wchar_t c) { return std::wcschr(CInfoType::m_pszSigne, c) != nullptr && c != 0; }

// A decimal count read at p; advances p.
int nInfoTypeLitNombre(const wchar_t*& p) {
  // Growth stops once n reaches 100000, so the result is at most 999999 and cannot overflow; the
  // second loop still passes the digits left over. "1234567" gives 123456 with p after the 7, and
  // no digit gives 0.
  int n = 0;
  while (*p >= L'0' && *p <= L'9' && n < 100000) n = n * 10 + (*p++ - L'0');
  while (*p >= L'0' && *p <= L'9') ++p;
  return n;
}

}  // namespace

const wchar_t* const CInfoType::m_pszSigne = L"\u00B1+-";

// Owns the current table. Rows handed out by pointer belong to it and die with it.
std::atomic<CMapTypeRubrique*> gpclMapType{nullptr};

// ---- Rows.

std::wstring CInfoType::clNomType() const {
  // The loaded string is the caller's to free, hence the copy first; a missing one gives an empty
  // name.
  wchar_t* psz = DLLRES_pszLoadString(CModuleCourant::pstGetModuleInfo(), nIdRes);
  if (psz == nullptr) return {};
  std::wstring s(psz);
  std::free(psz);
  return s;
}

// Only type 11 has a name that depends on its size; an unlisted size falls back to 28049, the id
// in that type's own row.
u32 CInfoType::nGetIDResTailleVariable(int nTaille) const {
  if (eType != 11) return nIdRes;
  switch (nTaille) {
    case 2: return 25459;
    case 6: return 25460;
    case 8: return 25461;
    case 9: return 25462;
    default: return 28049;
  }
}

// The genres here are not those of s_bFichierAccepteIdAuto: 3 counts and 1 does not. Format 102 is
// enough whatever the genre. The way back loses this answer, since klGetQBTypeFromKLType turns 8
// into 5.
u16 CInfoType::eGetKLType(u16 nGenreFichier, u16 nFormatFichier) const {
  if ((dwFlags & kIDAUTO) != 0 &&
      (nGenreFichier == 0 || nGenreFichier == 3 || nGenreFichier == 7 || nGenreFichier == 8 || nFormatFichier == 102))
    return 8;
  return wTypeKL;
}

// ---- Display masks.

std::wstring CInfoType::s_clGetFormat(int nEntiers, int nDecimales, bool bSigne) {
  std::wstring s;
  if (bSigne) s += L'\u00B1';
  // nReste counts the digits still to write, this one included, so a space falls wherever a
  // multiple of three remains. 5 whole digits, 2 decimals and a sign give "±99 999,99".
  for (int nReste = nEntiers; nReste > 0; --nReste) {
    s += L'9';
    if (nReste >= 4 && nReste % 3 == 1) s += L' ';
  }
  if (nDecimales > 0) {
    s += L',';
    s.append(static_cast<std::size_t>(nDecimales), L'9');
  }
  return s;
}

std::wstring CInfoType::clGetFormat() const {
  return s_clGetFormat(nChiffresEntiers, nChiffresDecimaux, (dwFlags & kNON_SIGNE) == 0);
}

// Counts digit characters of any value, so "99 999,99" gives 5 and 2. Spaces, other characters and
// commas after the first are passed over, and a sign counts wherever it stands. A null mask reads
// as empty. The outputs, each of which may be null, are written even when the result is false (no
// digit at all).
bool CInfoType::s_bAnalyseFormat(const wchar_t* pszMasque, int* pnEntiers, int* pnDecimales, bool* pbSigne) {
  int nEntiers = 0;
  int nDecimales = 0;
  bool bSigne = false;
  bool bApresVirgule = false;
  for (const wchar_t* p = pszMasque != nullptr ? pszMasque : L""; *p != 0; ++p) {
    if (*p >= L'0' && *p <= L'9')
      ++(bApresVirgule ? nDecimales : nEntiers);
    else if (*p == L',' && !bApresVirgule)
      bApresVirgule = true;
    else if (bInfoTypeEstSigne(*p))
      bSigne = true;
  }
  // Decimals imply a sign: "9,99" compresses to "#±1,2", which decompresses to "±9,99".
  if (nDecimales > 0) bSigne = true;
  if (pnEntiers != nullptr) *pnEntiers = nEntiers;
  if (pnDecimales != nullptr) *pnDecimales = nDecimales;
  if (pbSigne != nullptr) *pbSigne = bSigne;
  return nEntiers + nDecimales > 0;
}

// "±99 999,99" becomes "#±5,2". The analysis result is not tested: a null or empty mask gives
// "#0,0", which decompresses to an empty string.
std::wstring CInfoType::s_clCompressFormat(const wchar_t* pszMasque) {
  int nEntiers = 0;
  int nDecimales = 0;
  bool bSigne = false;
  s_bAnalyseFormat(pszMasque, &nEntiers, &nDecimales, &bSigne);
  std::wstring s = L"#";
  if (bSigne) s += L'\u00B1';
  s += std::to_wstring(nEntiers);
  s += L',';
  s += std::to_wstring(nDecimales);
  return s;
}

// Text without the leading # is taken as a mask already written out and returned unchanged. Any of
// the three signs comes back as ±, a missing decimal part counts as 0, and whatever follows the
// counts is ignored.
std::wstring CInfoType::s_clDecompressFormat(const wchar_t* pszTexte) {
  if (pszTexte == nullptr || *pszTexte == 0) return {};
  if (*pszTexte != L'#') return pszTexte;
  const wchar_t* p = pszTexte + 1;
  bool bSigne = false;
  if (*p != 0 && bInfoTypeEstSigne(*p)) {
    bSigne = true;
    ++p;
  }
  const int nEntiers = nInfoTypeLitNombre(p);
  int nDecimales = 0;
  if (*p == L',') {
    ++p;
    nDecimales = nInfoTypeLitNombre(p);
  }
  return s_clGetFormat(nEntiers, nDecimales, bSigne);
}

// ---- The table.

CMapTypeRubrique::CMapTypeRubrique() : CTemplateHashTable(7) { Init(); }

// The map holds pointers to rows that Init allocated, so they are deleted one by one here.
CMapTypeRubrique::~CMapTypeRubrique() {
  unsigned int nPos = 0;
  CInfoType* pst = nullptr;
  while (bParseTable(&nPos, 1, &pst, nullptr)) delete pst;
}

void CMapTypeRubrique::Init() {
  if (m_bInit) return;
  m_bInit = true;
  for (const CInfoType& st : kINFOTYPE_LIGNES) {
    auto* pst = new CInfoType(st);
    // A refused row is not in the map, so the destructor would never reach it: it is freed here.
    if (!bAddElement(st.eType, pst)) {
      delete pst;
      throw std::bad_alloc();
    }
  }
}

bool CMapTypeRubrique::s_bFichierAccepteIdAuto(u16 nGenreFichier) {
  return nGenreFichier == 0 || nGenreFichier == 1 || nGenreFichier == 7 || nGenreFichier == 8;
}

// 0 means that no such key exists for this genre. Otherwise type 24 pairs with 25, whose row has
// the same 19 digits, and every other type gives 5.
eQBTYPES CMapTypeRubrique::s_eTypeCleEtrangereIDAuto(u16 nGenreFichier, eQBTYPES eTypeIdAuto) {
  if (!s_bFichierAccepteIdAuto(nGenreFichier)) return 0;
  return eTypeIdAuto == 24 ? 25 : 5;
}

// Adds to the list without clearing it. The type that s_eTypeCleEtrangereIDAuto would give comes
// last, and a refused genre adds a single 0, so a caller cannot take a non-empty list for
// acceptance.
void CMapTypeRubrique::s_xGetTypeCleEtrangereIDAutoCompatible(u16 nGenreFichier, eQBTYPES eTypeIdAuto,
                                                              std::vector<eQBTYPES>* pTab) {
  if (!s_bFichierAccepteIdAuto(nGenreFichier)) {
    pTab->push_back(0);
  } else if (eTypeIdAuto == 24) {
    pTab->push_back(27);
    pTab->push_back(25);
  } else {
    pTab->push_back(26);
    pTab->push_back(5);
  }
}

// A series of refusals; what none of them catches is accepted. Connection 11 and format 103 are
// tied both ways for genre 1, but format 100 only requires 16 there: 16 stays open to other
// formats.
bool CMapTypeRubrique::s_bConnexionCompatible(u16 nGenreFichier, u16 nGenreConnexion, u16 nFormatFichier) {
  if (nGenreFichier != 0 && nGenreFichier != 1 && nGenreFichier != 7) return false;
  if (nGenreFichier == 0 && (nFormatFichier == 209 || (nFormatFichier >= 1 && nFormatFichier <= 5)) &&
      nGenreConnexion != 5)
    return false;
  if (nFormatFichier == 103 && nGenreFichier == 1 && nGenreConnexion != 11) return false;
  if (nFormatFichier != 103 && nGenreConnexion == 11) return false;
  if (nFormatFichier == 100 && nGenreFichier == 1 && nGenreConnexion != 16) return false;
  if (nGenreFichier == 1 && nFormatFichier == 102) return false;
  return true;
}

bool CMapTypeRubrique::s_bFichierConnexionObligatoire(u16 nGenreFichier, u16 nFormatFichier) {
  if (nGenreFichier == 0 || nGenreFichier == 7)
    return !(nFormatFichier == 304 || nFormatFichier == 209 || (nFormatFichier >= 1 && nFormatFichier <= 5));
  if (nGenreFichier == 1) return nFormatFichier == 103;
  return false;
}

// Genre 0 is a valid answer, so a number outside 1 to 19 is reported as 0xFFFF, with format 0.
// Connections without a branch of their own give genre 0 and format 0.
u16 CMapTypeRubrique::s_eConnectionToType(u16 nGenreConnexion, u16* pnFormatFichier) {
  u16 nFormat = 0;
  u16 nGenre = 0;
  if (nGenreConnexion < 1 || nGenreConnexion > 19) {
    nGenre = 0xFFFF;
  } else if (nGenreConnexion == 11) {
    nFormat = 103;
    nGenre = 1;
  } else if (nGenreConnexion == 16) {
    nFormat = 100;
    nGenre = 1;
  } else if (nGenreConnexion == 12) {
    nFormat = 304;
  }
  if (pnFormatFichier != nullptr) *pnFormatFichier = nFormat;
  return nGenre;
}

// Works by exclusion, with no range check: 25 is accepted here, while s_eConnectionToType rejects
// it.
bool CMapTypeRubrique::s_bConnexionNatif(u16 nGenreConnexion) {
  return !(nGenreConnexion == 0 || nGenreConnexion == 1 || nGenreConnexion == 11 || nGenreConnexion == 16 ||
           nGenreConnexion == 17);
}

bool CMapTypeRubrique::s_bFichierAccepteTableau(u16 nGenreFichier, u16 nGenreConnexion) {
  return nGenreFichier == 1 || (nGenreFichier == 0 && nGenreConnexion == 4);
}

// ---- Conversions.

eQBTYPES CGetType::klGetQBTypeFromKLType(u16 wTypeKL) {
  // Not an exact inverse of wTypeKL, as several rows share one value: 3 stands in the rows of
  // types 8 and 9 and gives 9. Unknown values give 5.
  switch (wTypeKL) {
    case 0: return 0;
    case 1: return 37;
    case 2: return 36;
    case 3: return 9;
    case 4: return 26;
    case 5: return 27;
    case 6: return 4;
    case 7: return 3;
    case 9: return 25;
    case 10: return 17;
    case 11: return 6;
    case 12: return 7;
    case 13: return 41;
    case 16: return 39;
    case 17: return 12;
    case 18: case 19: case 21: case 22: case 23: return 2;
    case 24: return 14;
    case 25: return 11;
    case 26: return 34;
    case 27: return 35;
    case 28: return 28;
    case 29: return 30;
    case 75: case 76: case 77: case 78: case 79: case 110: return 39;
    case 128: return 14;
    case 129: return 11;
    default: return 5;
  }
}

// -1 means no fixed maximum is listed, as for type 2; test for it before using the result as a
// length.
int CGetType::nGetSizeMaxAfterStringAConversion(eQBTYPES eType) {
  switch (eType) {
    case 3: case 10: return 6;
    case 4: return 4;
    case 5: return 11;
    case 6: return 40;
    case 7: case 13: return 50;
    case 8: case 9: return 5;
    case 11: return 9;
    case 12: case 37: return 1;
    case 14: return 8;
    case 17: return 26;
    case 24: case 25: case 27: case 35: return 20;
    case 26: case 33: case 38: return 10;
    case 34: return 17;
    case 36: return 3;
    case 41: return 18;
    default: return -1;
  }
}

// ---- Life and lookups.

void TYPERUB_Init(bool bNouvelle) {
  std::lock_guard<std::mutex> verrou(gmtxInfoTypeVie);
  CMapTypeRubrique* pclAncienne = gpclMapType.load(std::memory_order_acquire);
  // Two late callers that both found no table build one.
  if (pclAncienne != nullptr && !bNouvelle) return;
  // The new table is complete before it is published, and if building it throws, the old one stays
  // in place. Rows obtained from the old table must no longer be used after this call.
  gpclMapType.store(new CMapTypeRubrique(), std::memory_order_release);
  delete pclAncienne;
}

bool TYPERUB_bEstInit() {
  const CMapTypeRubrique* pcl = gpclMapType.load(std::memory_order_acquire);
  return pcl != nullptr && pcl->bEstInit();
}

void TYPERUB_Term() {
  std::lock_guard<std::mutex> verrou(gmtxInfoTypeVie);
  CMapTypeRubrique* pcl = gpclMapType.load(std::memory_order_acquire);
  if (pcl == nullptr || !pcl->bEstInit()) return;
  // Unpublished before it is deleted, so later lookups find null and fail. A second call returns
  // early, and TYPERUB_Init can build a table again.
  gpclMapType.store(nullptr, std::memory_order_release);
  delete pcl;
}

bool TYPERUB_bGetType(eQBTYPES eType, const CInfoType** ppst) {
  *ppst = nullptr;
  // Acquire pairs with the release in TYPERUB_Init: whoever sees the pointer also sees the rows
  // filled in.
  const CMapTypeRubrique* pcl = gpclMapType.load(std::memory_order_acquire);
  if (pcl == nullptr || pcl->nGetCount() == 0) return false;
  CInfoType* pst = nullptr;
  if (!pcl->bGetElement(eType, &pst, nullptr) || pst == nullptr) return false;
  *ppst = pst;
  return true;
}

// Gives a copy that outlives the table; on failure st is left as it was.
bool TYPERUB_bGetType(eQBTYPES eType, CInfoType& st) {
  const CInfoType* pst = nullptr;
  if (!TYPERUB_bGetType(eType, &pst)) return false;
  st = *pst;
  return true;
}

// An empty result may mean an unknown type, no table, or a name that could not be loaded.
std::wstring TYPERUB_csGetNomTypeFromQBType(eQBTYPES eType) {
  const CInfoType* pst = nullptr;
  return TYPERUB_bGetType(eType, &pst) ? pst->clNomType() : std::wstring();
}

}  // namespace vj
