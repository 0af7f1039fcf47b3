// The type descriptor: ownership of the extra information, the tables of
// base types, sizes per platform and the comparisons.
#include "vm/types/CTypeCommun.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

#include "include/IDecimal.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/classes/CKLCommunClass.h"

namespace vj {

namespace {

// ---- Tables by base type -----------------------------------------------------

constexpr int kTAILLE_POINTEUR = static_cast<int>(sizeof(void*));
// Three words of a class instance value: instance, class manipulator, flags.
constexpr int kTAILLE_INSTANCE = 2 * kTAILLE_POINTEUR + 4;

// The size column of the table of base types as the 32-bit layout gives it
// (wlTabSizeType, 160 entries); the computed types (13, 16, 19, 21 to 23,
// 28, 34 to 36) are handled before the table is read.
constexpr std::array<u16, 160> kTabSizeType = [] {
  std::array<u16, 160> t{};
  const std::pair<int, int> valeurs[] = {
      {1, 4},   {2, 1},   {3, 2},   {4, 4},   {5, 8},   {6, 1},   {7, 2},   {8, 4},   {9, 8},   {10, 10},
      {11, 4},  {12, 8},  {14, 4},  {15, 4},  {17, 1},  {20, 4},  {24, 36}, {25, 40}, {26, 8},  {27, 8},
      {29, 8},  {30, 4},  {31, 52}, {32, 4},  {37, 12}, {50, 52}, {53, 4},  {54, 4},  {55, 4},  {61, 4},
      {62, 4},  {65, 4},  {70, 4},  {71, 4},  {72, 4},  {81, 4},  {111, 4}, {113, 4}, {128, 9}, {129, 10},
      {134, 4}, {135, 4}, {136, 4}, {137, 4}, {138, 4}, {150, 8}, {151, 16}};
  for (const auto& [n, taille] : valeurs) t[n] = static_cast<u16>(taille);
  return t;
}();

}  // namespace

const u16 (&klTabSizeType)[160] = *reinterpret_cast<const u16(*)[160]>(kTabSizeType.data());

namespace {

// Types whose value is a pointer (or a pointer-sized integer) in memory: on
// this build they take a native pointer instead of the table's 4 bytes. The
// heap texts a value owns (18 PSTRA, 110 PSTRW) are pointers too.
constexpr bool bTypePointeur(int n) {
  switch (n) {
    case 14: case 18: case 20: case 30: case 32: case 53: case 54: case 55: case 61: case 62: case 65: case 70:
    case 72: case 110: case 111: case 113: case 134: case 135: case 136: case 137: case 138:
      return true;
    default:
      return false;
  }
}

// gbTabTypeSpecial: the owner-flag default of a stack slot of each type.
constexpr std::array<u8, 160> kTabProprietaire = [] {
  std::array<u8, 160> t{};
  const int types[] = {13,  16,  17,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  34,
                       35,  36,  37,  50,  53,  54,  55,  58,  61,  62,  64,  65,  70,  71,  72,  81,  82,  83,
                       103, 108, 111, 112, 113, 124, 128, 129, 133, 134, 135, 136, 137, 138, 139, 140, 141, 146,
                       148, 149, 150, 151};
  for (int n : types) t[n] = 1;
  return t;
}();

// The per-platform tables of the sizes of compiled code.
constexpr int kTailleCaractereW[TPE_NB] = {2, 2, 0, 2, 0, 0, 4, 4};
constexpr int kTaillePointeur[TPE_NB] = {4, 4, 0, 8, 0, 0, 4, 8};
constexpr int kTailleClasse[TPE_NB] = {12, 12, 0, 20, 0, 0, 12, 20};
constexpr int kTailleAny[TPE_NB] = {32, 32, 0, 36, 0, 0, 52, 56};

// wlTabTailleType: 152 types x 8 platforms, built by the rule of the sizes
// of compiled code.
constexpr u16 nTailleTable(int n, int p) {
  if (p == TPE_2 || p == TPE_4 || p == TPE_5) return 0;
  if ((n >= 1 && n <= 12) || n == 17 || n == 26 || n == 27 || n == 128 || n == 129 || n == 150 || n == 151) {
    return kTabSizeType[n];
  }
  switch (n) {
    case 14: case 16: case 19: case 20: case 28: case 32: case 53: case 54: case 55: case 61: case 65: case 70:
    case 72: case 111: case 134: case 135: case 136: case 137: case 138:
      return static_cast<u16>(kTaillePointeur[p]);
    case 81:
      return static_cast<u16>(kTailleCaractereW[p]);
    case 24:
      return static_cast<u16>(9 * kTailleCaractereW[p]);
    case 25:
      return static_cast<u16>(10 * kTailleCaractereW[p]);
    case 31: case 50:
      return static_cast<u16>(kTailleAny[p]);
    default:
      return 0;
  }
}

constexpr std::array<std::array<u16, TPE_NB>, 152> kTabTailleType = [] {
  std::array<std::array<u16, TPE_NB>, 152> t{};
  for (int n = 0; n < 152; ++n) {
    for (int p = 0; p < TPE_NB; ++p) t[n][p] = nTailleTable(n, p);
  }
  return t;
}();

// The size of a decimal held packed in memory: its precision's mantissa
// bytes, 18 for the form without precision. A scale past the precision
// (damaged code or descriptions) makes the decimal hold the scale's digits,
// as the decimal itself takes them when it writes into that memory, so the
// size is the scale's.
int nTailleDecimal(u32 dwExtra) {
  const int nPrecision = static_cast<int>((dwExtra >> 8) & 0xFF);
  constexpr int kMAX = static_cast<int>(sizeof IDecimal::mg_PToN) - 1;
  if (nPrecision == 0 || nPrecision > kMAX) return 18;
  const int nScale = std::min(static_cast<int>(dwExtra & 0xFF), kMAX);
  return IDecimal::mg_PToN[std::max(nPrecision, nScale)];
}

// The size of a fixed text or buffer from its declared length, counted in 64
// bits: a length that the code or a description gives (any 32-bit number)
// makes no size past the largest integer, where the product would wrap round
// to a small or negative size under the length that its writers fill. Such
// a size stays at the largest, which no layout admits.
int nTailleLongueur(u64 nTaille) {
  return nTaille > static_cast<u64>(INT32_MAX) ? INT32_MAX : static_cast<int>(nTaille);
}

// The class description a word links (none for a word that owns none, such
// as one carrying the null flag).
const CKLCommunClass* pclClasse(const CTypeCommun& cl) {
  return static_cast<const CKLCommunClass*>(cl.pclGetTypeStructure());
}

// Identity of two linked descriptions of one family: the same pointer, or
// both owned and identical by the family's rule.
bool bDescriptionsIdentiques(const CTypeCommun& a, const CTypeCommun& b) {
  if (a.pGetExtra() == b.pGetExtra()) return true;
  const CBaseTypeStructure* pa = a.pclGetTypeStructure();
  const CBaseTypeStructure* pb = b.pclGetTypeStructure();
  return pa != nullptr && pb != nullptr && pa->vbIdentique(*pb);
}

// 36 and 0x1024: both structures present, and the same object or the same
// class name.
bool bStructuresIdentiques(const CTypeCommun& a, const CTypeCommun& b) {
  return CTypeCommun::s_bStructureIdentique(pclClasse(a), pclClasse(b));
}

}  // namespace

// ---- Constants -------------------------------------------------------------------

const CTypeCommun CTypeCommun::TypeEMPTY{0}, CTypeCommun::TypeBOOL{1}, CTypeCommun::TypeUI1{2}, CTypeCommun::TypeUI2{3},
    CTypeCommun::TypeUI4{4}, CTypeCommun::TypeUI8{5}, CTypeCommun::TypeI1{6}, CTypeCommun::TypeI2{7},
    CTypeCommun::TypeI4{8}, CTypeCommun::TypeI8{9}, CTypeCommun::TypeR4{11}, CTypeCommun::TypeR8{12},
    CTypeCommun::TypeCY{10}, CTypeCommun::TypeDECIMAL{13}, CTypeCommun::TypeDECIMALPrecisionDefaut{13, 0x2606},
    CTypeCommun::TypeUIX{14}, CTypeCommun::TypeHWND{15}, CTypeCommun::TypeCARA{17}, CTypeCommun::TypeCARW{81},
    CTypeCommun::TypeSQLQUERYA{134}, CTypeCommun::TypeSQLQUERYW{20}, CTypeCommun::TypeBIN{28},
    CTypeCommun::TypeDATETIME{26}, CTypeCommun::TypeANY{31}, CTypeCommun::TypeARR{34},
    CTypeCommun::TypeARR_DYN{0x1022}, CTypeCommun::TypeAUT_DYN{0x1020}, CTypeCommun::TypeSTRUCT_DYN{0x1024},
    CTypeCommun::TypeOBJ_PTR{0x4025}, CTypeCommun::TypeOBJET_NET_DYN{0x1048}, CTypeCommun::TypeOBJET_WINRT_DYN{0x1089},
    CTypeCommun::TypePARAM{50}, CTypeCommun::TypeDESCCONNEXION{70}, CTypeCommun::TypePROCEDURE{61},
    CTypeCommun::TypeDSTRA{19}, CTypeCommun::TypePSTRA{18}, CTypeCommun::TypeDSTRW{16}, CTypeCommun::TypePSTRW{110},
    CTypeCommun::TypeASSOC{62}, CTypeCommun::TypeCONTENEUR{113}, CTypeCommun::TypeENUMERATION{135},
    CTypeCommun::TypeCOMBINAISON{136}, CTypeCommun::TypePOLICE{65}, CTypeCommun::TypeIOBJACODE{57},
    CTypeCommun::TypeMULTI_VALEUR{139}, CTypeCommun::TypeTYPE_CHAMP{138};

// ---- Ownership -------------------------------------------------------------------

bool CTypeCommun::s_bExtraDescription(u16 wType) noexcept {
  switch (wType) {
    case 34: case 35: case 36: case 37: case 61: case 62: case 111: case 113: case 133:
    case 0x1022: case 0x1024: case 0x1025: case 0x106F:
      return true;
    default:
      return false;
  }
}

u8 CTypeCommun::s_nGetProprietaireDefaut(u16 wType) noexcept {
  const unsigned n = wType & 0xFFu;
  return n < kTabProprietaire.size() ? kTabProprietaire[n] : 0;
}

int CTypeCommun::s_nGetTailleTable(u16 wType) noexcept {
  const unsigned n = wType & 0xFFu;
  return n < kTabSizeType.size() ? kTabSizeType[n] : 0;
}

bool CTypeCommun::s_bValeurEnPlace(u16 wType) noexcept {
  switch (wType & 0xFFu) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 15: case 17: case 24: case 25: case 26: case 27: case 81: case 128: case 129: case 150: case 151:
      return true;
    default:
      return false;
  }
}

const wchar_t* CTypeCommun::pszGetNom() const noexcept {
  if (s_bExtraNom(m_wType) && m_nExtra != 0) return static_cast<const wchar_t*>(pGetExtra());
  return L"";
}

void CTypeCommun::__LibereExtra() noexcept {
  if (m_nExtra != 0 && !m_bSansReference) {
    if (s_bExtraDescription(m_wType)) {
      static_cast<CBaseTypeStructure*>(pGetExtra())->Release();
    } else if (s_bExtraNom(m_wType)) {
      strblock::Libere(pGetExtra());
    }
  }
  m_bSansReference = false;
  m_nExtra = 0;
}

void CTypeCommun::Copy(const CTypeCommun& autre) {
  if (this == &autre) return;
  __LibereExtra();
  m_wType = autre.m_wType;
  if (s_bExtraDescription(m_wType)) {
    if (CBaseTypeStructure* pcl = autre.pclGetTypeStructure()) {
      pcl->AddRef();
      m_nExtra = autre.m_nExtra;
    }
  } else if (s_bExtraNom(m_wType)) {
    SetTypeNomme(m_wType, autre.pszGetNom());
  } else {
    m_nExtra = autre.m_nExtra;
  }
}

void CTypeCommun::SetTypeStructure(CBaseTypeStructure* pcl) noexcept {
  if (pcl != nullptr) pcl->AddRef();  // before the release: pcl may be the description held
  __LibereExtra();
  m_nExtra = reinterpret_cast<std::uintptr_t>(pcl);
}

void CTypeCommun::SetTypeStructureSansReference(CBaseTypeStructure* pcl) noexcept {
  __LibereExtra();
  m_nExtra = reinterpret_cast<std::uintptr_t>(pcl);
  m_bSansReference = pcl != nullptr;
}

void CTypeCommun::SetTypeNomme(u16 wType, const wchar_t* pszNom) {
  __LibereExtra();
  m_wType = wType;
  if (pszNom == nullptr || pszNom[0] == L'\0') return;
  CXYString<wchar_t> clNom(pszNom);
  wchar_t* psz = clNom.pszGetBuffer();
  if (psz == nullptr) return;  // no memory: no name
  strblock::Partage(psz);      // the descriptor's own reference, kept past clNom
  m_nExtra = reinterpret_cast<std::uintptr_t>(psz);
}

// ---- Sizes and roles ---------------------------------------------------------------

u16 CTypeCommun::wGetTypeExecution() const noexcept {
  const u16 w = wGetTypeMasque();
  return (w == 21 || w == 22 || w == 23) ? u16{19} : w;
}

int CTypeCommun::nGetSize() const {
  const u32 n = dwGetExtra();
  switch (m_wType) {
    case 0x1025: case 0x4025: case 37:
      return kTAILLE_INSTANCE;
    case 0x1022: case 0x1024: case 62: case 112: case 113:
      return kTAILLE_POINTEUR;
    case 107: case 0x106B:
      return 0;
    default:
      break;
  }
  const int nBase = nGetTypeBase();
  switch (nBase) {
    case 13:
      return nTailleDecimal(n);
    case 16:
      return n > 0 ? nTailleLongueur(4 * u64{n} + 4) : kTAILLE_POINTEUR;
    case 19:
      return n > 0 ? nTailleLongueur(u64{n} + 1) : kTAILLE_POINTEUR;
    case 21:
      return nTailleLongueur(u64{n} + 1);
    case 22: case 23:
      return nTailleLongueur(n);
    case 28:
      return n > 0 ? nTailleLongueur(n) : kTAILLE_POINTEUR;
    case 31: case 50:
      return static_cast<int>(sizeof(CAny));
    case 34: case 35: case 36: {
      const CBaseTypeStructure* pcl = pclGetTypeStructure();
      return pcl != nullptr ? pcl->vnGetSize() : 0;
    }
    default:
      if (bTypePointeur(nBase)) return kTAILLE_POINTEUR;
      // A base type past the table (the low byte of any word) has no size.
      return static_cast<std::size_t>(nBase) < kTabSizeType.size() ? kTabSizeType[static_cast<std::size_t>(nBase)] : 0;
  }
}

int CTypeCommun::nGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char bUnicode) const {
  const int p = ePlateforme;
  if (p < 0 || p >= TPE_NB) return 0;
  const u32 n = dwGetExtra();
  switch (m_wType) {
    case 0x4025: case 0x1025: case 37:
      return kTailleClasse[p];
    case 0x1022: case 0x1024: case 62: case 113:
      return kTaillePointeur[p];
    default:
      break;
  }
  int nBase = nGetTypeBase();
  if (p == TPE_0 && bUnicode) {
    if (nBase == 128) nBase = 24;
    else if (nBase == 129) nBase = 25;
    else if (nBase == 17) nBase = 81;
  }
  switch (nBase) {
    case 13:
      return nTailleDecimal(n);
    case 16:
      if (n > 0) return nTailleLongueur((u64{n} + 1) * static_cast<u64>(kTailleCaractereW[p]));
      break;
    case 19:
      if (n > 0) return nTailleLongueur((p == TPE_0 && bUnicode) ? (u64{n} + 1) * 2 : u64{n} + 1);
      break;
    case 21:
      return nTailleLongueur(u64{n} + 1);
    case 22: case 23:
      return nTailleLongueur(n);
    case 28:
      if (n > 0) return nTailleLongueur(n);
      break;
    case 34: case 35: case 36: {
      const CBaseTypeStructure* pcl = pclGetTypeStructure();
      return pcl != nullptr ? pcl->vnGetTailleType(ePlateforme, bUnicode) : 0;
    }
    default:
      break;
  }
  return nBase < 152 ? kTabTailleType[static_cast<std::size_t>(nBase)][static_cast<std::size_t>(p)] : 0;
}

bool CTypeCommun::bAutoriseInstanceNull() const noexcept {
  const u16 w = wGetTypeMasque();
  return w == 37 || w == 72 || w == 111 || w == 137;
}

bool CTypeCommun::bReferenceElement() const noexcept {
  switch (nGetTypeBase()) {
    case 36: case 37: case 72: case 111: case 133: case 137:
      return true;
    default:
      return false;
  }
}

u16 CTypeCommun::wGetFullTypeAdapte(u16 wType, signed char bAnsi, signed char bDynamique) noexcept {
  switch (wType) {
    case 18:
      return bDynamique ? 19 : 18;
    case 74:
      return 50;
    case 110:
      return bDynamique ? 16 : 110;
    case 121: case 126: case 130:
      return bAnsi ? 19 : 16;
    case 122: case 127: case 131:
      if (bDynamique) return bAnsi ? 19 : 16;
      return bAnsi ? 18 : 110;
    default:
      return wType;
  }
}

// ---- Comparisons ---------------------------------------------------------------------

bool CTypeCommun::s_bStructureIdentique(const CKLCommunClass* a, const CKLCommunClass* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  return std::wcscmp(a->clGetNom().pszGet(), b->clGetNom().pszGet()) == 0;
}

bool CTypeCommun::s_bIdentique(const CTypeCommun& a, const CTypeCommun& b) {
  if (a.m_wType != b.m_wType) return false;
  switch (a.m_wType) {
    case 34: case 0x1022: case 62: case 113:
      return bDescriptionsIdentiques(a, b);
    case 36: case 0x1024:
      return bStructuresIdentiques(a, b);
    default:
      return a.m_nExtra == b.m_nExtra;
  }
}

bool CTypeCommun::s_bDescriptionIdentique(const CTypeCommun& a, const CTypeCommun& b) {
  const u16 w = a.wGetTypeMasque();
  if (w != b.wGetTypeMasque()) return false;
  switch (w) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 17: case 20: case 24: case 25: case 26: case 27: case 31: case 32: case 53: case 54: case 55:
    case 65: case 70: case 81: case 128: case 129: case 134: case 0x1020:
      return true;
    case 13: case 16: case 19: case 21: case 22: case 23: case 28:
      return a.dwGetExtra() == b.dwGetExtra();
    case 34: case 0x1022: case 62: case 113:
      return bDescriptionsIdentiques(a, b);
    case 35:
      if (a.pGetExtra() == b.pGetExtra()) return true;
      return pclClasse(a) != nullptr && pclClasse(b) != nullptr &&
             CKLCommunClass::s_bDescriptionIdentique(pclClasse(a), pclClasse(b));
    case 36: case 37: case 72: case 135: case 136: case 137: case 0x1024: case 0x1025: case 0x1048: case 0x1089:
    case 0x4025:
      return s_bIdentique(a, b);
    default:
      return false;
  }
}

bool CTypeCommun::s_bTypeCompatibleParcours(const CTypeCommun& a, const CTypeCommun& b) {
  const u16 wa = a.wGetTypeMasque();
  const u16 wb = b.wGetTypeMasque();
  switch (wa) {
    case 36: case 0x1024:
      return wa == wb && bStructuresIdentiques(a, b);
    case 37:
      if (b.nGetTypeBase() == 37 && a.m_nExtra == b.m_nExtra) return true;
      return wb == 0x4025;
    case 62:
      return wb == 62 && bDescriptionsIdentiques(a, b);
    case 111: case 0x106F:
      return b.nGetTypeBase() == 111 && a.m_nExtra == b.m_nExtra;
    case 0x1022:
      return wb == 0x1022 && bDescriptionsIdentiques(a, b);
    case 0x1025:
      return wb == 0x4025 || (wb == 0x1025 && a.m_nExtra == b.m_nExtra);
    case 0x4025:
      return wb == 0x1025 || wb == 0x4025;
    default:
      return wa == wb && a.m_nExtra == b.m_nExtra;
  }
}

// ---- CTypeMultiple ---------------------------------------------------------------------

void CTypeMultiple::__LibereListe() noexcept {
  delete[] m_ptabListe;  // each element releases what it holds
  m_ptabListe = nullptr;
  m_nCapacite = 0;
}

int CTypeMultiple::nGetNbElement() const noexcept {
  if (m_clTete.wGetTypeMasque() == kTYPE_MULTI) return static_cast<int>(m_clTete.dwGetExtra());
  return 1;
}

CTypeMultiple& CTypeMultiple::operator=(const CTypeMultiple& autre) {
  if (this == &autre) return *this;
  __LibereListe();
  m_clTete.Copy(autre.m_clTete);
  if (autre.m_clTete.wGetTypeMasque() == kTYPE_MULTI && autre.m_ptabListe != nullptr) {
    const int n = static_cast<int>(autre.m_clTete.dwGetExtra());
    if (n >= 2) {
      m_ptabListe = new CTypeCommun[static_cast<std::size_t>(n)];
      m_nCapacite = n;
      for (int i = 0; i < n; ++i) m_ptabListe[i].Copy(autre.m_ptabListe[i]);
    }
  }
  return *this;
}

void CTypeMultiple::Prepare(int n) {
  if (n > 1) {
    if (m_clTete.wGetTypeMasque() == kTYPE_MULTI && m_ptabListe != nullptr && m_nCapacite >= n) {
      m_clTete.SetExtra(static_cast<u32>(n));
      return;
    }
    __LibereListe();
    m_ptabListe = new CTypeCommun[static_cast<std::size_t>(n)];
    m_nCapacite = n;
    m_clTete.Init();
    m_clTete.SetType(kTYPE_MULTI);
    m_clTete.SetExtra(static_cast<u32>(n));
    return;
  }
  __LibereListe();
  m_clTete.Init();
}

void CTypeMultiple::SetType(const CTypeCommun& cl) {
  if (cl.wGetTypeMasque() != kTYPE_MULTI) {
    __LibereListe();
    m_clTete.Copy(cl);
    return;
  }
  const int n = static_cast<int>(cl.dwGetExtra());
  Prepare(n);
  if (n > 1) {
    for (int i = 0; i < n; ++i) {
      m_ptabListe[i].Init();
      m_ptabListe[i].SetType(50);
    }
  } else {
    // A 139 of count 0 or 1 keeps the head as given (several results, count
    // not fixed; or a single result of any type).
    m_clTete.Copy(cl);
  }
}

void CTypeMultiple::Recupere(CTypeMultiple& autre) noexcept {
  if (this == &autre) return;
  __LibereListe();
  m_clTete = std::move(autre.m_clTete);
  m_ptabListe = autre.m_ptabListe;
  m_nCapacite = autre.m_nCapacite;
  autre.m_ptabListe = nullptr;
  autre.m_nCapacite = 0;
}

void CTypeMultiple::Fusionne(CTypeMultiple& autre) {
  if (this == &autre) return;
  if (m_clTete.wGetType() == 0) {
    Recupere(autre);
    return;
  }
  const int n = nGetNbElement();
  if (n != autre.nGetNbElement()) {
    __LibereListe();
    m_clTete.Init();
    m_clTete.SetType(kTYPE_MULTI);
    return;
  }
  for (int i = n - 1; i >= 0; --i) {
    if (!CTypeCommun::s_bIdentique(clGetElement(i), autre.clGetElement(i))) {
      CTypeCommun& cl = clGetElement(i);
      cl.Init();
      cl.SetType(50);
    }
  }
}

bool CTypeMultiple::s_bIdentique(const CTypeMultiple& a, const CTypeMultiple& b) {
  const int n = a.nGetNbElement();
  if (n != b.nGetNbElement()) return false;
  for (int i = 0; i < n; ++i) {
    if (!CTypeCommun::s_bIdentique(a.clGetElement(i), b.clGetElement(i))) return false;
  }
  return true;
}

// ---- CTypeDescription -------------------------------------------------------------------

void CTypeDescription::Termine() {
  if (m_clType.wGetTypeMasque() != 111) return;
  if (auto* pcl = static_cast<CKLCommunClass*>(m_clType.pclGetTypeStructure())) pcl->Termine();
  m_clType.Init();
}

}  // namespace vj
