/*
 * Reads the tables that one component exposes through a single query function and turns them into
 * descriptions, name records, cached types and registered properties. Table reads start from
 * nInfo, which answers 0 when no query function is set, so the loaders treat that case as an empty
 * table. The constructor fixes the code page used for names; each import then runs once behind its
 * flag, and the accessors only index what it left. Initialise must run before pclGetTypeParRef can
 * resolve a reference, and PrepareDINO before SetClasse can store a class. The derived reader
 * differs in where names come from: the first name word is a number looked up in a block, and the
 * texts found there go through the same GetNom.
 */
#include "vm/components/CInfoComposante.h"

#include <cstdlib>
#include <cstring>

#include "include/STKLFonction.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringConvert.h"
#include "util/module/BlocNomComposante.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/ITypeManager.h"
#include "vm/components/IVisiteurElementKL.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

constexpr int kFORMAT_UTF8 = 10;
constexpr std::size_t kNOM_MAX = 256;  // characters of a name
constexpr unsigned int kCOMPARE_SANS_CASSE_NI_ACCENT = 3;
constexpr std::uint64_t kFLAG_SAUF_TOUT = 0x800;  // a property left out unless everything is loaded
constexpr std::uint8_t kACCES_LECTURE = CCommonProperty::kELEMENT_LECTURE;    // access matrix: readable in that column
constexpr std::uint8_t kACCES_ECRITURE = CCommonProperty::kELEMENT_ECRITURE;  // writable in that column

// One pair of the table searched in both directions, first match wins, so a component or a family
// listed twice would hide its later pair. Family 0 must stay out of the table, because
// s_eGetFamille returns it for "none".
struct STFamille {
  int nComposante;
  int eFamille;
};
constexpr STFamille kTAB_FAMILLE[] = {{0, 2}, {1, 3}, {6, 8}, {7, 1}, {21, 4}, {31, 5}, {36, 6}, {43, 7}};

}  // namespace

// m_pfnInfo has to be set before the body runs, since nInfo calls through it. A format of 9 gives
// code page 1252 and a format of 10 gives 65001; with a null function the format reads as 0, hence
// 1252.
CInfoComposante::CInfoComposante(int nComposante, PFN_InfoComposante pfnInfo)
    : m_pfnInfo(pfnInfo), m_nComposante(nComposante), m_eFamille(s_eGetFamille(nComposante)) {
  m_nFormat = static_cast<int>(nInfo(INFOCOMPO_FORMAT));
  m_nCodePage = m_nFormat >= kFORMAT_UTF8 ? 65001 : 1252;
}

// Defined here, where CTypeCommun is complete: the header only declares it, and the unique_ptr
// cache needs the full type to delete its elements.
CInfoComposante::~CInfoComposante() = default;

int CInfoComposante::s_eGetFamille(int nComposante) noexcept {
  for (const STFamille& st : kTAB_FAMILLE) {
    if (st.nComposante == nComposante) return st.eFamille;
  }
  return 0;
}

// The failure value is -1 and not 0 because 0 is a real component number: family 2 gives component
// 0, family 4 gives 21.
int CInfoComposante::s_nGetComposante(int eFamille) noexcept {
  for (const STFamille& st : kTAB_FAMILLE) {
    if (st.eFamille == eFamille) return st.nComposante;
  }
  return -1;
}

// The query function has one return type for both addresses and counts, so the answer comes back
// as a pointer-sized integer and the caller casts it according to the code it asked for.
std::intptr_t CInfoComposante::nInfo(unsigned int nCode, int nIndice) const {
  return m_pfnInfo != nullptr ? reinterpret_cast<std::intptr_t>(m_pfnInfo(nCode, nIndice)) : 0;
}

namespace {
// The bytes of a name's first kNOM_MAX characters: one byte each in an
// 8-bit code page, one to four in UTF-8, where a character is cut neither
// by the bound nor before its last byte.
std::size_t nOctetsNom(const char* psz, int nCodePage) {
  if (nCodePage != 65001) return strnlen(psz, kNOM_MAX);
  std::size_t nCaracteres = 0;
  std::size_t n = 0;
  // The limit of 1024 bytes also ends the scan of malformed text that holds nothing but
  // continuation bytes. Otherwise the loop stops on the first byte of character 257, so the 256th
  // is kept whole: 300 characters of two bytes each give 512.
  for (; n < kNOM_MAX * 4 && psz[n] != '\0'; ++n) {
    if ((static_cast<unsigned char>(psz[n]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (nCaracteres == kNOM_MAX) break;
    ++nCaracteres;
  }
  return n;
}
}  // namespace

// Null, empty and unconvertible texts all come out as an empty string, so callers need only test
// for empty.
std::wstring CInfoComposante::sConvertit(const char* psz, int nCodePage) const {
  if (psz == nullptr || psz[0] == '\0') return {};
  const std::size_t n = nOctetsNom(psz, nCodePage);
  wchar_t* pszW = nullptr;
  int nLongueur = 0;
  if (!STR_CharToWChar_AnyCodepage(psz, static_cast<int>(n), 0, &pszW, &nLongueur, nCodePage)) return {};
  // The copy uses the returned length and does not look for a terminator. The converter's buffer
  // belongs to this method from here on and must be released with free, not delete.
  std::wstring s(pszW, nLongueur);
  std::free(pszW);
  return s;
}

// ---- names

void CInfoComposante::GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags) const {
  GetNom(tabNom, ppszNom, nFlags, m_nCodePage);
}

void CInfoComposante::GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags,
                             int nCodePage) const {
  // Callers reuse one record for many entries, so it is emptied before any early return; otherwise
  // an entry without names would inherit those of the previous one.
  tabNom.clear();
  STNomElement st;
  for (int i = 0; i < 3; ++i) st.tabNom[i] = sConvertit(ppszNom[i], nCodePage);
  if (st.tabNom[0].empty() && st.tabNom[1].empty() && st.tabNom[2].empty()) return;
  // An entry marked for one language yields a single record entry. If both marks are set, French
  // wins.
  if ((nFlags & STKLFonction::kFLAG_FRANCAIS) != 0 || (nFlags & STKLFonction::kFLAG_ANGLAIS) != 0) {
    st.nLangue = st.nLangueExacte = st.nLangueStandard = (nFlags & STKLFonction::kFLAG_FRANCAIS) != 0 ? 0 : 1;
    tabNom.push_back(st);
    return;
  }
  st.nLangue = st.nLangueExacte = st.nLangueStandard = 0;
  tabNom.push_back(st);
  st.nLangue = 1;
  // Both entries carry the same three texts and differ only in their language numbers. With
  // "Résumé" and "resume" the exact number is 1, as the texts differ, and the standard number is
  // 0, as they match without case and accents. With "Date" twice both are 0. The third text gets
  // no entry of its own.
  st.nLangueExacte = st.tabNom[1] == st.tabNom[0] ? 0 : 1;
  st.nLangueStandard =
      STR_nCompareW(st.tabNom[1].c_str(), st.tabNom[0].c_str(), kCOMPARE_SANS_CASSE_NI_ACCENT) == 0 ? 0 : 1;
  tabNom.push_back(st);
}

// The cast keeps the low 32 bits of the flags, which is where GetNom looks for the two language
// marks.
void CInfoComposante::vGetNomFonction(CNomElementComposante& tabNom, const STKLFonction& st) const {
  GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposante::vGetNomConstante(CNomElementComposante& tabNom, const STKLConstante& st) const {
  GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposante::vGetNomVariable(CNomElementComposante& tabNom, const STKLVariable& st) const {
  GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposante::vGetNomPropriete(CNomElementComposante& tabNom, const STKLPropriete& st) const {
  GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
// The cast is unchecked: pEntree must really point to a STKLOClasse, whose flags are read from a
// different field than those of functions or constants.
void CInfoComposante::vGetNomClasse(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOClasse*>(pEntree);
  GetNom(tabNom, st.pszNom, st.nFlags1);
}
void CInfoComposante::vGetNomProprieteObjet(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOPropriete*>(pEntree);
  // GetNom reads three name pointers, but this entry has only two that are not side by side, so
  // they are gathered here; the null third one converts to an empty text.
  const char* const tabNoms[3] = {st.pszNom, st.pszNomAnglais, nullptr};  // the words at 0 and 16
  GetNom(tabNom, tabNoms, st.nFlags1);
}
void CInfoComposante::vGetNomAccesseurObjet(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOAccesseur*>(pEntree);
  const char* const tabNoms[3] = {st.pszNom, st.pszNomAnglais, nullptr};  // the words at 0 and 16
  GetNom(tabNom, tabNoms, st.nFlags1);
}

void CInfoComposante::vInformationDebogage(int, IEcrivainDebogage&) const {}

// ---- descriptions

STDescElement* CInfoComposante::pstNouvelleDescription(const CNomElementComposante& tabNom) {
  STDescElement& st = m_tabStock.emplace_back();
  if (!tabNom.empty()) {
    for (int l = 0; l < 3; ++l) st.tabNom[l] = tabNom.front().tabNom[l];
  }
  return &st;
}

namespace {
// These overloads let the import template choose the naming method from the entry type. The call
// is virtual, so a derived reader's way of finding names applies during import too.
void NomsEntree(const CInfoComposante& cl, CNomElementComposante& tab, const STKLFonction& st) {
  cl.vGetNomFonction(tab, st);
}
void NomsEntree(const CInfoComposante& cl, CNomElementComposante& tab, const STKLConstante& st) {
  cl.vGetNomConstante(tab, st);
}
void NomsEntree(const CInfoComposante& cl, CNomElementComposante& tab, const STKLVariable& st) {
  cl.vGetNomVariable(tab, st);
}
}  // namespace

// Shared import for the three kinds. The array takes its full size first, so position i always
// matches entry i of the component's table. An empty or absent table counts as success and leaves
// the array empty.
template <typename TEntree>
bool CInfoComposante::__bImporte(std::vector<STDescElement*>& tab, unsigned int nCodeTable, unsigned int nCodeNombre,
                                 bool bSansNom) {
  const std::intptr_t nNombre = nInfo(nCodeNombre);
  const auto* ptab = reinterpret_cast<const TEntree*>(nInfo(nCodeTable));
  if (nNombre <= 0 || ptab == nullptr) return true;
  tab.assign(static_cast<std::size_t>(nNombre), nullptr);
  if (bSansNom) return true;
  CNomElementComposante tabNom;
  for (std::intptr_t i = 0; i < nNombre; ++i) {
    const TEntree& st = ptab[i];
    NomsEntree(*this, tabNom, st);
    STDescElement* pst = pstNouvelleDescription(tabNom);
    pst->nFlags = ~std::uint64_t{0};
    tab[static_cast<std::size_t>(i)] = pst;
  }
  return true;
}

bool CInfoComposante::bImporteFonction(bool bSansNom) {
  if (m_bFonction) return true;
  // The flag goes up before the import, so the first call decides: after a call with bSansNom, a
  // later one without it does not fill the empty slots.
  m_bFonction = true;
  return __bImporte<STKLFonction>(m_tabFonction, INFOCOMPO_FONCTIONS, INFOCOMPO_NB_FONCTIONS, bSansNom);
}

bool CInfoComposante::bImporteConstante(bool bSansNom) {
  if (m_bConstante) return true;
  m_bConstante = true;
  if (!__bImporte<STKLConstante>(m_tabConstante, INFOCOMPO_CONSTANTES, INFOCOMPO_NB_CONSTANTES, bSansNom)) {
    return false;
  }
  int n = 0;
  const STKLConstante* ptab = ptabConstante(n);
  // Second pass, for constants only: it adds the identifier the shared import does not know about.
  // Slots left null by bSansNom are skipped, so whoever fills them must supply nComplement as
  // well.
  for (int i = 0; i < n && i < nGetNbConstante(); ++i) {
    if (m_tabConstante[static_cast<std::size_t>(i)] != nullptr) {
      m_tabConstante[static_cast<std::size_t>(i)]->nComplement = ptab[i].nIdentifiant();
    }
  }
  return true;
}

bool CInfoComposante::bImporteVariable(bool bSansNom) {
  if (m_bVariable) return true;
  m_bVariable = true;
  return __bImporte<STKLVariable>(m_tabVariable, INFOCOMPO_VARIABLES, INFOCOMPO_NB_VARIABLES, bSansNom);
}

namespace {
STDescElement* pstA(const std::vector<STDescElement*>& tab, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < tab.size() ? tab[static_cast<std::size_t>(n)] : nullptr;
}
// A position outside the array is ignored and the array never grows here, so setting a description
// before the import has sized the array has no effect.
void SetA(std::vector<STDescElement*>& tab, int n, STDescElement* pst) {
  if (n >= 0 && static_cast<std::size_t>(n) < tab.size()) tab[static_cast<std::size_t>(n)] = pst;
}
// Keeps pointer and count consistent: if either is missing, the result is null with a count of 0,
// so a loop over the count never touches a null table.
template <typename T>
const T* ptabA(const CInfoComposante& cl, unsigned int nCodeTable, unsigned int nCodeNombre, int& nNombre) {
  const auto* ptab = reinterpret_cast<const T*>(cl.nInfo(nCodeTable));
  const std::intptr_t n = cl.nInfo(nCodeNombre);
  nNombre = ptab != nullptr && n > 0 ? static_cast<int>(n) : 0;
  return nNombre > 0 ? ptab : nullptr;
}
}  // namespace

STDescElement* CInfoComposante::pstGetFonction(int n) const { return pstA(m_tabFonction, n); }
STDescElement* CInfoComposante::pstGetConstante(int n) const { return pstA(m_tabConstante, n); }
STDescElement* CInfoComposante::pstGetVariable(int n) const { return pstA(m_tabVariable, n); }
void CInfoComposante::SetFonction(int n, STDescElement* pst) { SetA(m_tabFonction, n, pst); }
void CInfoComposante::SetConstante(int n, STDescElement* pst) { SetA(m_tabConstante, n, pst); }
void CInfoComposante::SetVariable(int n, STDescElement* pst) { SetA(m_tabVariable, n, pst); }

const STKLFonction* CInfoComposante::ptabFonction(int& nNombre) const {
  return ptabA<STKLFonction>(*this, INFOCOMPO_FONCTIONS, INFOCOMPO_NB_FONCTIONS, nNombre);
}
const STKLConstante* CInfoComposante::ptabConstante(int& nNombre) const {
  return ptabA<STKLConstante>(*this, INFOCOMPO_CONSTANTES, INFOCOMPO_NB_CONSTANTES, nNombre);
}
const STKLVariable* CInfoComposante::ptabVariable(int& nNombre) const {
  return ptabA<STKLVariable>(*this, INFOCOMPO_VARIABLES, INFOCOMPO_NB_VARIABLES, nNombre);
}

// Finds a description from the address of its entry. The arithmetic is done on integers because
// pEntree may lie outside the table, where subtracting pointers is undefined. If entries took 48
// bytes, an offset of 96 would give position 2 and an offset of 100 null. The array size serves as
// the upper bound, so nothing is found before the import.
template <typename TEntree>
STDescElement* CInfoComposante::__pstDirect(const std::vector<STDescElement*>& tab, unsigned int nCodeTable,
                                            const void* pEntree) const {
  const auto nTable = static_cast<std::uintptr_t>(nInfo(nCodeTable));
  const auto nEntree = reinterpret_cast<std::uintptr_t>(pEntree);
  if (nTable == 0 || nEntree < nTable) return nullptr;
  const std::uintptr_t nEcart = nEntree - nTable;
  if (nEcart % sizeof(TEntree) != 0) return nullptr;
  const std::uintptr_t n = nEcart / sizeof(TEntree);
  return n < tab.size() ? tab[n] : nullptr;
}

STDescElement* CInfoComposante::pstGetConstanteDirect(const void* pEntree) const {
  return __pstDirect<STKLConstante>(m_tabConstante, INFOCOMPO_CONSTANTES, pEntree);
}
STDescElement* CInfoComposante::pstGetVariableDirect(const void* pEntree) const {
  return __pstDirect<STKLVariable>(m_tabVariable, INFOCOMPO_VARIABLES, pEntree);
}

// ---- native classes

void CInfoComposante::PrepareDINO(int nNombre) { m_tabClasse.assign(static_cast<std::size_t>(nNombre > 0 ? nNombre : 0), nullptr); }

// Null means either a number out of range or a slot that has not been set yet.
CClasseDINOExec* CInfoComposante::pclGetClasse(int n) const {
  return n >= 0 && static_cast<std::size_t>(n) < m_tabClasse.size() ? m_tabClasse[static_cast<std::size_t>(n)]
                                                                    : nullptr;
}

// Stores a borrowed pointer: replacing or clearing a slot frees nothing.
void CInfoComposante::SetClasse(int n, CClasseDINOExec* pcl) {
  if (n >= 0 && static_cast<std::size_t>(n) < m_tabClasse.size()) m_tabClasse[static_cast<std::size_t>(n)] = pcl;
}

// ---- type references

void CInfoComposante::Initialise() {
  // References and cached types are parallel arrays and are reset together. This destroys the
  // cached types, so pointers obtained earlier from pclGetTypeParRef end here.
  m_tabTypeRef.clear();
  m_tabTypeCache.clear();
  const std::intptr_t n = nInfo(INFOCOMPO_NB_TYPES_REF);
  const auto* ptab = reinterpret_cast<const char* const*>(nInfo(INFOCOMPO_TYPES_REF));
  if (n <= 0 || ptab == nullptr) return;
  // Only the addresses are copied. The identifier texts stay in the component's memory and must
  // still be there when a reference is first resolved.
  m_tabTypeRef.assign(ptab, ptab + n);
  m_tabTypeCache.resize(static_cast<std::size_t>(n));
}

const CTypeCommun* CInfoComposante::pclGetTypeParRef(std::uint32_t nType, ITypeManager* piTypeManager) {
  // Code 0x00020005 holds reference 2, found at index 1; the low 16 bits play no part here. Since
  // 0 means "no reference", numbering starts at 1.
  const std::uint32_t nRef = nType >> 16;
  if (nRef == 0 || nRef > m_tabTypeRef.size()) return nullptr;
  std::unique_ptr<CTypeCommun>& pcl = m_tabTypeCache[nRef - 1];
  if (pcl != nullptr) return pcl.get();
  // Tested after the cache, so a type already resolved is still served without a manager.
  if (piTypeManager == nullptr) return nullptr;
  const std::wstring sID = sConvertit(m_tabTypeRef[nRef - 1]);
  if (sID.empty()) return nullptr;
  const CTypeCommun* pclType = piTypeManager->vpclGetTypeParIDComplet(sID.c_str());
  if (pclType == nullptr) return nullptr;
  // The reader keeps its own copy, so the returned address stays the same from call to call and
  // does not depend on the manager's object. Failures above store nothing, which lets a later call
  // try again.
  pcl = std::make_unique<CTypeCommun>(*pclType);
  return pcl.get();
}

// ---- common properties

void CInfoComposante::ChargePropriete(CGestComposante& clRegistre, ITypeManager* piTypeManager, bool bChargeTout,
                                      bool bAvecNom) {
  if (m_bProprietes) return;
  // Set before the table is looked at, so a call that finds nothing also uses up the single load,
  // and a later call with other options changes nothing.
  m_bProprietes = true;
  const std::intptr_t nNombre = nInfo(INFOCOMPO_NB_PROPRIETES);
  const auto* ptab = reinterpret_cast<const STKLPropriete*>(nInfo(INFOCOMPO_PROPRIETES));
  if (nNombre <= 0 || ptab == nullptr) return;
  const auto* pbyMatrice = reinterpret_cast<const std::uint8_t*>(nInfo(INFOCOMPO_ACCES_PROPRIETE));
  // Without an access matrix the column count is 0, and the loop below then files no property at
  // all.
  const std::intptr_t nColonnes = pbyMatrice != nullptr ? nInfo(INFOCOMPO_NB_COLONNES_ACCES) : 0;
  // Slots are indexed by property number, not by table position, and numbers may exceed the entry
  // count, so twice the count is reserved as a start. Ten entries give slots 0 to 19; number 25
  // would extend the array to 26.
  m_tabPropriete.assign(static_cast<std::size_t>(nNombre) * 2, STPropriete{});
  for (std::intptr_t i = 0; i < nNombre; ++i) {
    const STKLPropriete& st = ptab[i];
    if (nColonnes <= 0) continue;
    if (!bChargeTout && (st.nFlags & kFLAG_SAUF_TOUT) != 0) continue;
    const std::uint8_t* pbyLigne = pbyMatrice + i * nColonnes;
    // Bit 0 stands for "readable nowhere" and bit 1 for "writable nowhere"; each is cleared by the
    // first column that grants the access. One readable column turns 3 into 2 and the property is
    // filed, while a mask still at 3 means no access anywhere and it is skipped.
    unsigned int nMasque = 3;
    for (std::intptr_t c = 0; c < nColonnes; ++c) {
      if ((pbyLigne[c] & kACCES_LECTURE) != 0) nMasque &= ~1u;
      if ((pbyLigne[c] & kACCES_ECRITURE) != 0) nMasque &= ~2u;
    }
    if (nMasque == 3) continue;
    // Without a type manager the property is registered with a default-constructed type.
    CTypeCommun clType;
    if (piTypeManager != nullptr) piTypeManager->vbRemplitTypeComposanteRef(clType, m_nComposante, st.nType);
    const int nPropriete = st.nPropriete;
    if (nPropriete > m_nMaxPropriete) m_nMaxPropriete = nPropriete;
    if (static_cast<std::size_t>(nPropriete) >= m_tabPropriete.size()) {
      m_tabPropriete.resize(static_cast<std::size_t>(nPropriete) + 1);
    }
    // This reference must be taken after the resize above, which can move the slots.
    STPropriete& stPropriete = m_tabPropriete[static_cast<std::size_t>(nPropriete)];
    // When two entries share a number, the first one filed keeps the slot. A slot whose
    // registration returned null stays open for the next entry with that number.
    if (stPropriete.pcl != nullptr) continue;
    stPropriete.pcl = clRegistre.pclAjoutePropriete(m_nComposante, st.nFlags, st.nPropriete, clType, pbyLigne,
                                                    static_cast<int>(nColonnes), nullptr, static_cast<int>(i));
    // Points into the component's own table, so ChargeNomPropriete can read the names later
    // without searching for the entry again.
    stPropriete.pst = &st;
    if (bAvecNom && stPropriete.pcl != nullptr) {
      CNomElementComposante tabNom;
      vGetNomPropriete(tabNom, st);
      clRegistre.NommePropriete(stPropriete.pcl, tabNom);
    }
  }
  // Records whether names were given, so that ChargeNomPropriete does the work only after a load
  // without them.
  m_bNomsPropriete = bAvecNom;
}

void CInfoComposante::ChargeNomPropriete(CGestComposante& clRegistre) {
  if (m_bNomsPropriete) return;
  m_bNomsPropriete = true;
  CNomElementComposante tabNom;
  // Walks every slot, including gaps between property numbers, which have a null pcl. A non-null
  // pcl guarantees a valid pst, since the load sets both together.
  for (const STPropriete& st : m_tabPropriete) {
    if (st.pcl == nullptr) continue;
    vGetNomPropriete(tabNom, *st.pst);
    clRegistre.NommePropriete(st.pcl, tabNom);
  }
}

// The highest number starts at -1, so every request gives null until a property is filed. Numbers
// falling in a gap also give null.
CCommonProperty* CInfoComposante::pclGetProprieteParNumero(int nPropriete) const {
  if (nPropriete < 0 || nPropriete > m_nMaxPropriete) return nullptr;
  return static_cast<std::size_t>(nPropriete) < m_tabPropriete.size()
             ? m_tabPropriete[static_cast<std::size_t>(nPropriete)].pcl
             : nullptr;
}

// ---- CInfoComposanteBloc

CInfoComposanteBloc::CInfoComposanteBloc(int nComposante, PFN_InfoComposante pfnInfo)
    : CInfoComposante(nComposante, pfnInfo), m_pclBloc(std::make_unique<CBlocNomComposante>()) {
  // The query returns only an address, so the size has to be obtained from the block itself. With
  // a size of 0 the preparation is skipped, but m_pclBloc still exists and can be asked for names
  // without a null test.
  const void* p = reinterpret_cast<const void*>(nInfo(INFOCOMPO_BLOC_NOM));
  const std::size_t nTaille = CBlocNomComposante::s_nTailleBloc(p);
  if (nTaille != 0) m_pclBloc->bPrepare(p, nTaille);
}

// Placed here because deleting the block needs the full CBlocNomComposante type, which the header
// only declares.
CInfoComposanteBloc::~CInfoComposanteBloc() = default;

std::uint32_t CInfoComposanteBloc::nGetNbNom() const { return m_pclBloc->nGetNbElement(); }

void CInfoComposanteBloc::vInformationDebogage(int nCode, IEcrivainDebogage& clEcrivain) const {
  if (nCode != 1) return;
  clEcrivain.vLigne((L"Composante " + std::to_wstring(m_nComposante)).c_str());
  CNomElementComposante tabNom;
  // Name numbers run from 1 to the element count inclusive, unlike the table positions used
  // elsewhere, which start at 0.
  for (std::uint32_t n = 1; n <= m_pclBloc->nGetNbElement(); ++n) {
    clEcrivain.vLigne((L"Element " + std::to_wstring(n)).c_str());
    // Wraps the number as a pointer to take the same path as a real entry. It is never
    // dereferenced: __GetNom turns it back into an integer and ignores the other two words.
    const char* tabPsz[3] = {reinterpret_cast<const char*>(std::uintptr_t{n}), nullptr, nullptr};
    __GetNom(tabNom, tabPsz, 0);
    clEcrivain.vLigneIndentee((std::to_wstring(tabNom.size()) + L" noms").c_str());
    for (const STNomElement& st : tabNom) {
      const std::wstring s = std::to_wstring(st.nLangue) + L" " + std::to_wstring(st.nLangueExacte) + L" " +
                             std::to_wstring(st.nLangueStandard) + L" : " + st.tabNom[0] + L" " + st.tabNom[1] +
                             L" " + st.tabNom[2];
      clEcrivain.vLigneIndentee(s.c_str());
    }
  }
}

// Turns a name number into texts, then hands them to the base GetNom, so the language rules are
// the same for both kinds of reader. A number the block does not know leaves the record empty.
void CInfoComposanteBloc::__GetNom(CNomElementComposante& tabNom, const char* const* ppszNom,
                                   std::uint32_t nFlags) const {
  tabNom.clear();
  const auto nNumero = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ppszNom[0]));
  CBlocNomComposante::Noms tab;
  if (!m_pclBloc->bGetNoms(nNumero, tab)) return;
  // These pointers borrow from the strings in tab, which must outlive the GetNom call below.
  const char* tabPsz[3] = {tab[0].c_str(), tab[1].c_str(), tab[2].c_str()};
  // The code page is given explicitly because texts from the block are always read as UTF-8, even
  // if the component's format number selects 1252 for its other texts.
  GetNom(tabNom, tabPsz, nFlags, 65001);
}

// Here the entry's first name word holds a number, so sending it to the base method would treat
// that number as the address of a text.
void CInfoComposanteBloc::vGetNomFonction(CNomElementComposante& tabNom, const STKLFonction& st) const {
  __GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposanteBloc::vGetNomConstante(CNomElementComposante& tabNom, const STKLConstante& st) const {
  __GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposanteBloc::vGetNomVariable(CNomElementComposante& tabNom, const STKLVariable& st) const {
  __GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposanteBloc::vGetNomPropriete(CNomElementComposante& tabNom, const STKLPropriete& st) const {
  __GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
}
void CInfoComposanteBloc::vGetNomClasse(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOClasse*>(pEntree);
  __GetNom(tabNom, st.pszNom, st.nFlags1);
}
// Passes the three-word shape __GetNom expects, though only the first word counts: the English
// text comes from the block along with the French one.
void CInfoComposanteBloc::vGetNomProprieteObjet(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOPropriete*>(pEntree);
  const char* const tabNoms[3] = {st.pszNom, st.pszNomAnglais, nullptr};  // the words at 0 and 16
  __GetNom(tabNom, tabNoms, st.nFlags1);
}
void CInfoComposanteBloc::vGetNomAccesseurObjet(CNomElementComposante& tabNom, const void* pEntree) const {
  const auto& st = *static_cast<const STKLOAccesseur*>(pEntree);
  const char* const tabNoms[3] = {st.pszNom, st.pszNomAnglais, nullptr};  // the words at 0 and 16
  __GetNom(tabNom, tabNoms, st.nFlags1);
}

}  // namespace vj
