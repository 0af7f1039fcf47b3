// The link description: its setters and their refusals, the language's
// properties, the building from the analysis, the transfer into an
// accepted link, the check of a complete description and the serialised
// form (object kind 22).
#include "db/access/CLink.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>

#include "db/analysis/CVJDInfoLiaison.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr unsigned int kLNK_VERROUILLE = 71203;
constexpr unsigned int kLNK_LECTURE = 71202;
constexpr unsigned int kLNK_REGLE_SUPPRESSION = 71206;
constexpr unsigned int kLNK_MAXIMUM = 71207;
constexpr unsigned int kLNK_MINIMUM = 71208;
constexpr unsigned int kLNK_REGLE_MODIFICATION = 71209;
// The unit of the link's errors.
constexpr unsigned int kLNK_UNITE = 27;

// A null text stays null and an empty one becomes an allocated empty text, so a name never given
// and a name given as empty stay distinct in storage.
std::unique_ptr<wchar_t[]> LnkCopie(const wchar_t* psz) {
  if (psz == nullptr) return nullptr;
  const std::size_t n = std::wcslen(psz);
  std::unique_ptr<wchar_t[]> p(new wchar_t[n + 1]);
  std::wmemcpy(p.get(), psz, n + 1);
  return p;
}

// Two names equal in their comparison form (upper case without accents).
bool bLnkMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  // Null matches only null, so a missing name does not equal an empty one. The test also keeps
  // null away from the conversions below.
  if (psz1 == nullptr || psz2 == nullptr) return psz1 == psz2;
  std::unique_ptr<wchar_t, decltype(&std::free)> p1(STR_xpszCreateStandard(psz1), &std::free);
  std::unique_ptr<wchar_t, decltype(&std::free)> p2(STR_xpszCreateStandard(psz2), &std::free);
  return std::wcscmp(p1.get(), p2.get()) == 0;
}

// Null and empty count alike here, so xCheckDescription refuses both a field never set and one set
// to an empty text.
bool bLnkVide(const std::unique_ptr<wchar_t[]>& p) { return !p || p[0] == 0; }

// The text of a value (8-bit read as Windows-1252); false for a value
// that is not a text.
bool bLnkTexte(const CAny* pcl, std::wstring* ps) {
  ps->clear();
  return QBMISC_bValeurChaine(pcl, ps);
}

// A decimal text of a 32-bit integer, blanks around it allowed.
bool bLnkTexteEntier(const std::wstring& s, int* pn) {
  const wchar_t* psz = s.c_str();
  while (*psz == L' ' || *psz == L'\t') ++psz;
  if (*psz == 0) return false;
  wchar_t* pszFin = nullptr;
  // wcstoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a failure.
  errno = 0;
  const long long ll = std::wcstoll(psz, &pszFin, 10);
  // The number is parsed in 64 bits so that one too large for 32 is refused instead of cut:
  // 3000000000 parses without error but lies above INT32_MAX.
  if (pszFin == psz || errno != 0 || ll < INT32_MIN || ll > INT32_MAX) return false;
  while (*pszFin == L' ' || *pszFin == L'\t') ++pszFin;
  // Only blanks may follow the digits: "12 " gives 12, "12a" is refused. On a refusal *pn keeps
  // its former value.
  if (*pszFin != 0) return false;
  *pn = static_cast<int>(ll);
  return true;
}

void LnkValeurTexte(CAny* pcl, const wchar_t* psz) { QBMISC_SetValeurTexte110(pcl, psz != nullptr ? psz : L""); }

}  // namespace

CLink::~CLink() = default;

// Adds 2020 to a stored rule, so 3 gives 2023; a number other than 0, 2 or 3 reads as 2021,
// refuse. The two rule setters do the reverse.
int CLink::eRegleLangage(int n) {
  switch (n) {
    case 0: return 2020;
    case 2: return 2022;
    case 3: return 2023;
    default: return 2021;
  }
}

void CLink::__DeleteString() {
  m_pszNom.reset();
  m_stPrimaire.pszTable.reset();
  m_stPrimaire.pszItem.reset();
  m_stEtranger.pszTable.reset();
  m_stEtranger.pszItem.reset();
}

// Puts back the values a new CLink starts with, but leaves m_bVerrou as it is. These values have
// to stay in step with the member initialisers in the class.
void CLink::__SetDefaultValue() {
  __DeleteString();
  m_nRegleSuppression = 1;
  m_nRegleModification = 1;
  m_stPrimaire.nMin = m_stEtranger.nMin = 0;
  m_stPrimaire.nMax = m_stEtranger.nMax = 1;
  m_nReserve1 = m_nReserve2 = 0;
}

CLink::CLink(const CVJDInfoLiaison* pInfo) {
  // The five texts share one type and so do the four cardinalities, so a swapped pair would still
  // compile; the order here must follow the parameters of __xInitAnalyse.
  __xInitAnalyse(pInfo->pszGetNom(), pInfo->pszGetFicSource(), pInfo->pszGetRubSource(), pInfo->pszGetFicRelie(),
                 pInfo->pszGetRubRelie(), static_cast<u16>(pInfo->eGetCardMinSource()),
                 static_cast<u16>(pInfo->eGetCardMaxSource()), static_cast<u16>(pInfo->eGetCardMinRelie()),
                 static_cast<u16>(pInfo->eGetCardMaxRelie()), static_cast<u8>(pInfo->nGetContrainte()));
}

void CLink::__xInitAnalyse(const wchar_t* pszNom, const wchar_t* pszFicSource, const wchar_t* pszRubSource,
                           const wchar_t* pszFicRelie, const wchar_t* pszRubRelie, u16 nMinSource, u16 nMaxSource,
                           u16 nMinRelie, u16 nMaxRelie, u8 nContrainte) {
  // The fields below are written directly because the setters refuse a locked link. This also
  // passes by their range checks, so a foreign maximum other than 1 can come in from the analysis.
  m_bVerrou = true;
  // 0xFFFF in the 16-bit field stands for many and becomes -1, while 5 stays 5.
  const auto Maximum = [](u16 n) { return n == 0xFFFF ? -1 : static_cast<int>(static_cast<i16>(n)); };
  m_stPrimaire.nMin = static_cast<i16>(nMinSource);
  m_stPrimaire.nMax = Maximum(nMaxSource);
  m_stEtranger.nMin = static_cast<i16>(nMinRelie);
  m_stEtranger.nMax = Maximum(nMaxRelie);
  // Decodes one rule from the constraint bits: deletion (shift 0) uses 0x01, 0x04 and 0x10,
  // modification (shift 1) uses 0x02, 0x08 and 0x20. The first bit found wins, in the order
  // cascade, clear, refuse; with none set the rule is 0. For 0x21 the deletion rule is 2, from
  // 0x01, and the modification rule is 1, from 0x20.
  const auto Regle = [nContrainte](int nDecalage) {
    if ((nContrainte & (1u << nDecalage)) != 0) return 2;
    if ((nContrainte & (4u << nDecalage)) != 0) return 3;
    if ((nContrainte & (16u << nDecalage)) != 0) return 1;
    return 0;
  };
  m_nRegleSuppression = Regle(0);
  m_nRegleModification = Regle(1);
  // A failed copy leaves nothing half-built: the members free themselves.
  m_pszNom = LnkCopie(pszNom);
  m_stPrimaire.pszTable = LnkCopie(pszFicSource);
  m_stPrimaire.pszItem = LnkCopie(pszRubSource);
  m_stEtranger.pszTable = LnkCopie(pszFicRelie);
  m_stEtranger.pszItem = LnkCopie(pszRubRelie);
}

// ---- Setters.

bool CLink::__bVerrouille(CXError* pclErreur) const {
  // The answer runs opposite to that of the setters: true means locked, with the error already
  // reported, and the caller must return false without touching the link.
  if (!m_bVerrou) return false;
  bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 181, kLNK_VERROUILLE, __pszNom());
  return true;
}

bool CLink::__bSetTexte(std::unique_ptr<wchar_t[]>* pDestination, const wchar_t* psz, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // The link's own text handed back, or null over null, leaves nothing to change.
  if (psz == pDestination->get()) return true;
  // The copy is complete before the old text is freed, so a failed allocation keeps the old text,
  // and psz may even point inside it.
  try {
    *pDestination = LnkCopie(psz);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CLink::bSetName(const wchar_t* psz, CXError* pclErreur) { return __bSetTexte(&m_pszNom, psz, pclErreur); }
bool CLink::bSetTablePrimary(const wchar_t* psz, CXError* pclErreur) {
  return __bSetTexte(&m_stPrimaire.pszTable, psz, pclErreur);
}
bool CLink::bSetTableForeign(const wchar_t* psz, CXError* pclErreur) {
  return __bSetTexte(&m_stEtranger.pszTable, psz, pclErreur);
}
bool CLink::bSetItemPrimary(const wchar_t* psz, CXError* pclErreur) {
  return __bSetTexte(&m_stPrimaire.pszItem, psz, pclErreur);
}
bool CLink::bSetItemForeign(const wchar_t* psz, CXError* pclErreur) {
  return __bSetTexte(&m_stEtranger.pszItem, psz, pclErreur);
}

bool CLink::bSetPrimaryCardinalityMin(int n, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // -1 means many and has a sense only as a maximum. It is also what __bSetNumeric passes for a
  // value that is neither a number nor a text.
  if (n == -1) return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 182, kLNK_MINIMUM, n, __pszNom());
  m_stPrimaire.nMin = n;
  return true;
}

bool CLink::bSetForeignCardinalityMin(int n, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  if (n == -1) return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 183, kLNK_MINIMUM, n, __pszNom());
  m_stEtranger.nMin = n;
  return true;
}

bool CLink::bSetPrimaryCardinalityMax(int n, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // Accepts -1 for many, or a count of at least 1; 0 is refused.
  if (n != -1 && n < 1) return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 184, kLNK_MAXIMUM, n, __pszNom());
  m_stPrimaire.nMax = n;
  return true;
}

bool CLink::bSetForeignCardinalityMax(int n, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // Only 1 passes, so even -1 for many is refused on this side, unlike the primary maximum.
  if (n != 1) return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 185, kLNK_MAXIMUM, n, __pszNom());
  m_stEtranger.nMax = n;
  return true;
}

bool CLink::bSetDeletionRule(int e, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // The range is tested before the subtraction that brings 2020 to 2023 down to the stored 0 to 3,
  // for instance 2022 to 2. A -1 coming from __bSetNumeric falls outside and is refused.
  if (e < 2020 || e > 2023) return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 186, kLNK_REGLE_SUPPRESSION, __pszNom());
  m_nRegleSuppression = e - 2020;
  return true;
}

bool CLink::bSetModificationRule(int e, CXError* pclErreur) {
  if (__bVerrouille(pclErreur)) return false;
  // Keeps the stored rule within 0 to 3, the range bDeserialize demands when the link is read
  // back.
  if (e < 2020 || e > 2023)
    return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 187, kLNK_REGLE_MODIFICATION, __pszNom());
  m_nRegleModification = e - 2020;
  return true;
}

// ---- The language's properties.

bool CLink::bGetProperty(int, int nPropriete, CAny* pclValeur, CXError* pclErreur) const {
  if (pclValeur == nullptr) return bSetGPFForKL_And_RetFALSE(kLNK_UNITE, 188, pclErreur);
  // There is no lock test, so a locked link can be read too. The rules come out as 2020 to 2023,
  // not as stored, and a name never set comes out as an empty text.
  switch (nPropriete) {
    case 0: LnkValeurTexte(pclValeur, pzGetName()); return true;
    case 40: LnkValeurTexte(pclValeur, pzGetTablePrimary()); return true;
    case 41: LnkValeurTexte(pclValeur, pzGetTableForeign()); return true;
    case 42: LnkValeurTexte(pclValeur, pzGetItemPrimary()); return true;
    case 43: LnkValeurTexte(pclValeur, pzGetItemForeign()); return true;
    case 44: QBMISC_SetValeurEntier(pclValeur, nGetPrimaryMin()); return true;
    case 45: QBMISC_SetValeurEntier(pclValeur, nGetPrimaryMax()); return true;
    case 46: QBMISC_SetValeurEntier(pclValeur, nGetForeignMin()); return true;
    case 47: QBMISC_SetValeurEntier(pclValeur, nGetForeignMax()); return true;
    case 48: QBMISC_SetValeurEntier(pclValeur, eGetModificationRule()); return true;
    case 49: QBMISC_SetValeurEntier(pclValeur, eGetDeletionRule()); return true;
    default: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 189, kLNK_LECTURE, __pszNom());
  }
}

// A numeric property: a boolean or 32-bit integer value as it stands, a
// decimal text as its number; another text gets the setter's own refusal,
// any other value is -1.
bool CLink::__bSetNumeric(int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  int n = -1;
  // A text that is not a number must not simply leave n at -1: property 45 would accept that as
  // many, and "abc" would be stored as an unlimited maximum. This flag leads it to a refusal
  // instead.
  bool bRefus = false;
  const u16 nType = pclValeur != nullptr ? pclValeur->nGetTypeCode() : 0;
  std::wstring s;
  if (pclValeur != nullptr && !pclValeur->bEstNull() && (nType == 1 || nType == 4 || nType == 8)) {
    long long ll = 0;
    if (pclValeur->nGetINT_64(&ll) == 0) n = static_cast<int>(ll);
  } else if (bLnkTexte(pclValeur, &s)) {
    bRefus = !bLnkTexteEntier(s, &n);
  }
  if (bRefus) {
    // No setter is called on this path, so the lock is tested here first; a locked link then
    // reports its lock whatever the value was.
    if (__bVerrouille(pclErreur)) return false;
    switch (nPropriete) {
      case 44: case 46: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 190, kLNK_MINIMUM, -1, __pszNom());
      case 45: case 47: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 190, kLNK_MAXIMUM, -1, __pszNom());
      case 48: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 190, kLNK_REGLE_MODIFICATION, __pszNom());
      // Only 49 arrives here, as bSetProperty sends nothing but 44 to 49.
      default: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 190, kLNK_REGLE_SUPPRESSION, __pszNom());
    }
  }
  switch (nPropriete) {
    case 44: return bSetPrimaryCardinalityMin(n, pclErreur);
    case 45: return bSetPrimaryCardinalityMax(n, pclErreur);
    case 46: return bSetForeignCardinalityMin(n, pclErreur);
    case 47: return bSetForeignCardinalityMax(n, pclErreur);
    case 48: return bSetModificationRule(n, pclErreur);
    default: return bSetDeletionRule(n, pclErreur);
  }
}

bool CLink::bSetProperty(int, int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  if (nPropriete >= 44 && nPropriete <= 49) return __bSetNumeric(nPropriete, pclValeur, pclErreur);
  std::wstring s;
  if (!bLnkTexte(pclValeur, &s) && pclValeur != nullptr && !pclValeur->bEstNull()) {
    // A number written to a text property is its decimal text.
    long long ll = 0;
    const u16 nType = pclValeur->nGetTypeCode();
    if ((nType == 1 || nType == 4 || nType == 8) && pclValeur->nGetINT_64(&ll) == 0) s = std::to_wstring(ll);
  }
  // Each setter keeps its own copy, so s need only live through the call.
  switch (nPropriete) {
    case 0: return bSetName(s.c_str(), pclErreur);
    case 40: return bSetTablePrimary(s.c_str(), pclErreur);
    case 41: return bSetTableForeign(s.c_str(), pclErreur);
    case 42: return bSetItemPrimary(s.c_str(), pclErreur);
    case 43: return bSetItemForeign(s.c_str(), pclErreur);
    // An unknown property gets the same error code as a write to a locked link, even when this
    // link is unlocked; the 191 here against 181 in __bVerrouille tells the two apart.
    default: return bSetErrorForKL_And_RetFALSE(pclErreur, kLNK_UNITE, 191, kLNK_VERROUILLE, __pszNom());
  }
}

// ---- Inside the engine.

bool CLink::__bPrimarySide(const wchar_t* pszTable, const wchar_t* pszItem) const {
  // Both names must match, so an item of the same name in another table is not this side. As null
  // equals null in bLnkMemeNom, two null arguments match a side whose names were never set.
  return bLnkMemeNom(pszTable, m_stPrimaire.pszTable.get()) && bLnkMemeNom(pszItem, m_stPrimaire.pszItem.get());
}

bool CLink::__bForeignSide(const wchar_t* pszTable, const wchar_t* pszItem) const {
  return bLnkMemeNom(pszTable, m_stEtranger.pszTable.get()) && bLnkMemeNom(pszItem, m_stEtranger.pszItem.get());
}

int CLink::eImplicateItem(const wchar_t* pszTable, const wchar_t* pszItem) const {
  // The primary side is asked first: if both sides name the same table and item, the answer is 0.
  if (__bPrimarySide(pszTable, pszItem)) return 0;
  return __bForeignSide(pszTable, pszItem) ? 1 : 2;
}

// The source must be another link: if it were this one, the reset at the end would wipe the
// description just transferred.
void CLink::TransferDescription(CLink* pclSource) {
  // No lock is tested, so a locked link is overwritten as well. Pointers obtained earlier from
  // pzGetName and the other text getters of this link are dead once its texts are replaced.
  m_bVerrou = true;
  m_pszNom = std::move(pclSource->m_pszNom);
  m_nRegleSuppression = pclSource->m_nRegleSuppression;
  m_nRegleModification = pclSource->m_nRegleModification;
  // Moving a side empties its two texts but only copies nMin and nMax, which is why the source
  // still needs __SetDefaultValue below.
  m_stPrimaire = std::move(pclSource->m_stPrimaire);
  m_stEtranger = std::move(pclSource->m_stEtranger);
  m_nReserve1 = m_nReserve2 = 0;
  pclSource->__SetDefaultValue();
}

void CLink::xCheckDescription() const {
  // The order matters, since a message quotes fields that an earlier test has proved present: the
  // name in the four later ones, the side's table in those about an item. Cardinalities and rules
  // are not checked here.
  if (bLnkVide(m_pszNom)) xThrowError(kLNK_UNITE, 192, 71215u);
  if (bLnkVide(m_stPrimaire.pszTable)) xThrowError(kLNK_UNITE, 193, 71218u, m_pszNom.get());
  if (bLnkVide(m_stPrimaire.pszItem)) xThrowError(kLNK_UNITE, 194, 71216u, m_stPrimaire.pszTable.get(), m_pszNom.get());
  if (bLnkVide(m_stEtranger.pszTable)) xThrowError(kLNK_UNITE, 195, 71214u, m_pszNom.get());
  if (bLnkVide(m_stEtranger.pszItem)) xThrowError(kLNK_UNITE, 196, 71212u, m_stEtranger.pszTable.get(), m_pszNom.get());
}

// The destination's former pointers are overwritten without a release, so references they stand
// for must be given up beforehand. Without bAddRef the destination only borrows the links and must
// not release them.
void CLink::xCopyPtrArrayCLink(std::vector<CLink*>* pDestination, const std::vector<CLink*>& tabSource,
                               CHashTableBounce*, u32, bool bAddRef) {
  *pDestination = tabSource;
  if (!bAddRef) return;
  for (CLink* pcl : *pDestination)
    if (pcl != nullptr) pcl->dwAddRef();
}

// ---- The serialised form.

bool CLink::bSerialize(CVJBuffer* pclBuffer, unsigned int) {
  *pclBuffer << kOBJET_LIEN;
  // bDeserialize starts at this name and does not read the kind byte just written, so its caller
  // must have consumed that byte. From here on the order and widths must match what it reads.
  CSerializeRPC::SetStringRPCNullable(pclBuffer, m_pszNom.get());
  if (m_pszNom) {
    // The comparison form of the name, at most 255 characters.
    wchar_t szStandard[256];
    STR_nMapStringEx(STRMAP_STANDARD, szStandard, 256, m_pszNom.get(), -1);
    // The last place gets a zero whatever the conversion left there, so the text ends inside the
    // array.
    szStandard[255] = 0;
    CSerializeRPC::SetStringRPCNullable(pclBuffer, szStandard);
  } else {
    // The second text is written even without a name, because the reader expects two in every
    // case.
    CSerializeRPC::SetStringRPCNullable(pclBuffer, nullptr);
  }
  *pclBuffer << static_cast<u8>(m_nRegleSuppression) << static_cast<u8>(m_nRegleModification);
  *pclBuffer << static_cast<u32>(1) << static_cast<u32>(1) << static_cast<u32>(1);
  *pclBuffer << static_cast<u8>(m_nReserve2) << static_cast<u8>(m_nReserve1);
  // Primary side first, then foreign; the reader fills them in the same order and nothing in the
  // form marks which is which.
  for (const ILinkE::_stINFOSIDE* p : {&m_stPrimaire, &m_stEtranger}) {
    CSerializeRPC::SetStringRPCNullable(pclBuffer, p->pszTable.get());
    CSerializeRPC::SetStringRPCNullable(pclBuffer, p->pszItem.get());
    *pclBuffer << static_cast<i32>(p->nMin) << static_cast<i32>(p->nMax);
  }
  return true;
}

bool CLink::bDeserialize(CVJBuffer* pclBuffer, unsigned int) {
  // Everything is read into a new link first: a damaged form leaves this
  // one as it was.
  CLink cl;
  const auto Texte = [pclBuffer](std::unique_ptr<wchar_t[]>* p) {
    wchar_t* psz = nullptr;
    if (!CSerializeRPC::bGetStringRPCNullable(pclBuffer, &psz)) return false;
    // The unique_ptr owns the text from here on, so it is also freed when a later read fails.
    p->reset(psz);
    return true;
  };
  // Read only to move past it, since bSerialize works the comparison form out again from the name.
  // The three numbers in anUn are dropped in the same way.
  std::unique_ptr<wchar_t[]> pszStandard;
  u8 abyRegles[2] = {};
  u32 anUn[3] = {};
  u8 abyReserves[2] = {};
  // The reads run from left to right and stop at the first failure, so their order here is the
  // order of the fields in the buffer.
  if (!Texte(&cl.m_pszNom) || !Texte(&pszStandard) || !pclBuffer->Get(abyRegles, 2) ||
      !pclBuffer->Get(anUn, sizeof(anUn)) || !pclBuffer->Get(abyReserves, 2))
    return false;
  // A rule outside 0-3 would read as refusing and check as nothing.
  if (abyRegles[0] > 3 || abyRegles[1] > 3) return false;
  for (ILinkE::_stINFOSIDE* p : {&cl.m_stPrimaire, &cl.m_stEtranger}) {
    i32 an[2] = {};
    if (!Texte(&p->pszTable) || !Texte(&p->pszItem) || !pclBuffer->Get(an, sizeof(an))) return false;
    p->nMin = an[0];
    p->nMax = an[1];
  }
  // Nothing from here on can fail, so the link changes completely or not at all. It comes out
  // unlocked even if it was locked before.
  m_bVerrou = false;
  m_pszNom = std::move(cl.m_pszNom);
  m_nRegleSuppression = abyRegles[0];
  m_nRegleModification = abyRegles[1];
  // The second reserve travels first, as bSerialize writes it. One byte each loses nothing,
  // because the reserves are only set from here or to zero.
  m_nReserve2 = abyReserves[0];
  m_nReserve1 = abyReserves[1];
  m_stPrimaire = std::move(cl.m_stPrimaire);
  m_stEtranger = std::move(cl.m_stEtranger);
  return true;
}

}  // namespace vj
