/*
 * Files component properties by family and number, groups those that share a name under one
 * generic property, and answers lookups, visits and walks over them. Two locks split the shared
 * state: m_clMutex guards the property tables, the generic names and the walk's cursor, while the
 * recursive m_clMutexLecteurs guards the readers and the native class types. The filing and name
 * helpers with a leading double underscore take no lock, so their callers hold m_clMutex, the
 * constructor excepted. Names can be loaded late, which is why the name lookups load pending names
 * before they search.
 */
#include "vm/components/CGestComposante.h"

#include <atomic>

#include "vm/components/CLibShop.h"

#include "include/CNomStandard.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "vm/module/CComposanteVM.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The first message of the names of the machine's properties.
constexpr unsigned int kMESSAGE_NOM_PROPRIETE_VM = 1042;

}  // namespace

CGestComposante::CGestComposante(u32 nMasquePlateforme, bool bChargeTout)
    : m_nMasquePlateforme(nMasquePlateforme), m_bChargeTout(bChargeTout) {
  CClasseDINOExec::s_SetRegistre(this);
  // The machine's own properties, family 2; their names come on demand.
  for (int n = 0; n < CComposanteVM::kNB_PROPRIETES; ++n) {
    const STKLProprieteVM& st = CComposanteVM::ms_pstTabPropriete[n];
    // dwFlags2 is widened before the shift, since shifting a 32-bit value by 32 is undefined. With
    // dwFlags 0x4 and dwFlags2 0x1 the options are 0x100000004.
    const u64 nOptions = u64{st.dwFlags} | u64{st.dwFlags2} << 32;
    __pclAjoute(0, FAMILLEPROP_VM, nOptions, static_cast<u16>(st.nPropriete),
                CTypeCommun(static_cast<u16>(st.nTypeDeclare)), nullptr, 0, nullptr, 0);
  }
  m_tabFamille[FAMILLEPROP_VM].bNomsACharger = true;
}

// Detaches the registry from the native classes before ending them. The installed pointer is not
// reset here, so an installed registry must be replaced through s_pclInstalle before it is
// destroyed.
CGestComposante::~CGestComposante() {
  CClasseDINOExec::s_SetRegistre(nullptr);
  SupprimeTout();
}

namespace {
std::atomic<CGestComposante*> gpclRegistreInstalle{nullptr};
}  // namespace

CGestComposante& CGestComposante::s_clGet() {
  // Loaded once into a local, so the pointer tested is the pointer returned even if another thread
  // installs a different registry in between.
  if (CGestComposante* p = gpclRegistreInstalle.load(std::memory_order_acquire)) return *p;
  static CGestComposante s_cl;
  return s_cl;
}

// The release half of the exchange pairs with the acquire load in s_clGet: a thread that sees the
// new pointer also sees the registry's finished construction. Passing the returned value back
// later restores the previous state, null included.
CGestComposante* CGestComposante::s_pclInstalle(CGestComposante* pclRegistre) noexcept {
  return gpclRegistreInstalle.exchange(pclRegistre, std::memory_order_acq_rel);
}

int CGestComposante::s_nFamilleComposante(int nComposante) noexcept {
  switch (nComposante) {
    case 0: return FAMILLEPROP_VM;
    case 7: return FAMILLEPROP_QB;
    case 1: return FAMILLEPROP_FENETRE;
    case 21: return FAMILLEPROP_ETAT;
    case 31: return FAMILLEPROP_5;
    case 36: return FAMILLEPROP_6;
    case 43: return FAMILLEPROP_7;
    case 6: return FAMILLEPROP_8;
    default: return -1;
  }
}

CCommonProperty* CGestComposante::pclAjoutePropriete(int nComposante, u64 nOptions, u16 nPropriete,
                                                     const CTypeCommun& clType, const u8* pbyElements,
                                                     int nElements, const wchar_t* const* ppszNoms, int nAssistance) {
  // The family is checked before anything is stored, because -1 must not reach __pclAjoute, which
  // uses it as an index.
  const int nFamille = s_nFamilleComposante(nComposante);
  if (nFamille < 0) return nullptr;
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  return __pclAjoute(nComposante, static_cast<eFAMILLEPROP>(nFamille), nOptions, nPropriete, clType, pbyElements,
                     nElements, ppszNoms, nAssistance);
}

CCommonProperty* CGestComposante::__pclAjoute(int nComposante, eFAMILLEPROP eFamille, u64 nOptions, u16 nPropriete,
                                              const CTypeCommun& clType, const u8* pbyElements, int nElements,
                                              const wchar_t* const* ppszNoms, int nAssistance) {
  // m_tabProprietes owns every property filed, and the other tables hold raw pointers. A property
  // displaced from its number therefore stays alive, and pointers handed out earlier remain valid.
  m_tabProprietes.push_back(std::make_unique<CCommonProperty>(nOptions, nPropriete, nComposante, eFamille, clType,
                                                              pbyElements, nElements, nAssistance));
  CCommonProperty* pcl = m_tabProprietes.back().get();
  std::vector<CCommonProperty*>& tab = m_tabFamille[eFamille].tabParNumero;
  // The table grows to the highest number seen, and gaps stay null, so readers of the table must
  // test each slot. Filing number 5 first gives six slots, 0 to 4 null.
  if (tab.size() <= nPropriete) tab.resize(std::size_t{nPropriete} + 1, nullptr);
  tab[nPropriete] = pcl;
  if (ppszNoms != nullptr) __FileNom(pcl, ppszNoms);
  return pcl;
}

// Files the property under a single key, the standard form of the first non-empty name. With names
// {"", "Width", ""} the key comes from "Width". A property with no usable name is left out of the
// name table.
void CGestComposante::__FileNom(CCommonProperty* pclPropriete, const wchar_t* const* ppszNoms) {
  const wchar_t* pszPremier = nullptr;
  for (int i = 0; i < kNB_LANGUE_PROPRIETE && pszPremier == nullptr; ++i) {
    if (ppszNoms[i] != nullptr && ppszNoms[i][0] != 0) pszPremier = ppszNoms[i];
  }
  if (pszPremier == nullptr) return;
  const CNomStandardPile clNom(ppszNoms[0] != nullptr && ppszNoms[0][0] != 0 ? ppszNoms[0] : pszPremier);
  const wchar_t* pszStandard = clNom.pszGetNomStandard();
  if (pszStandard == nullptr) return;
  // operator[] inserts a null entry for a new key, so it must be filled at once: the family walk
  // dereferences the entries without a test.
  std::unique_ptr<CGenericProperty>& pcl = m_tabGenerique[pszStandard];
  if (pcl == nullptr) pcl = std::make_unique<CGenericProperty>(ppszNoms);
  pcl->AjoutePropriete(pclPropriete);
}

void CGestComposante::__ChargeNoms(eFAMILLEPROP eFamille) {
  STFamille& st = m_tabFamille[eFamille];
  if (!st.bNomsACharger) return;
  // Cleared before the loop, so the load is tried once. A message that cannot be read leaves its
  // property reachable by number only.
  st.bNomsACharger = false;
  for (CCommonProperty* pcl : st.tabParNumero) {
    if (pcl == nullptr) continue;
    CTString clNom;
    // Property 3, for instance, takes its name from message 1045. The one text loaded then serves
    // for each language.
    if (!DLLRES_bLoadString(&gstMyModuleInfo0, kMESSAGE_NOM_PROPRIETE_VM + pcl->nGetPropriete(), &clNom)) continue;
    const wchar_t* tab[kNB_LANGUE_PROPRIETE] = {clNom.pszGet(), clNom.pszGet(), clNom.pszGet()};
    __FileNom(pcl, tab);
  }
}

CGenericProperty* CGestComposante::__pclGetGenerique(const CNomStandard& clNom) {
  if (clNom.bEstVide()) return nullptr;
  const wchar_t* pszStandard = clNom.pszGetNomStandard();
  if (pszStandard == nullptr) return nullptr;
  // find rather than operator[], so that an unknown name does not leave a null entry in the map.
  auto it = m_tabGenerique.find(pszStandard);
  return it != m_tabGenerique.end() ? it->second.get() : nullptr;
}

CCommonProperty* CGestComposante::pclGetCommonPropertyFamille(eFAMILLEPROP eFamille, const CNomStandard& clNom) {
  if (!__s_bFamilleValide(eFamille)) return nullptr;
  // A component named on demand names its properties now.
  if (CInfoComposante* pclLecteur = pclGetLecteurFamille(eFamille)) {
    // This must come before m_clMutex is taken: NommePropriete, through which a reader files
    // names, locks that mutex, and it is not recursive.
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    if (s_bNommeALaDemande(pclLecteur->nGetComposante())) pclLecteur->ChargeNomPropriete(*this);
  }
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  __ChargeNoms(eFamille);
  CGenericProperty* pcl = __pclGetGenerique(clNom);
  return pcl != nullptr ? pcl->pclGetPropriete(eFamille) : nullptr;
}

CGenericProperty* CGestComposante::pclGetGenericProperty(const CNomStandard& clNom) {
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  // The name alone does not tell which family declares it, so pending names of all families are
  // loaded before the search.
  for (int e = 0; e < kNB_FAMILLEPROP; ++e) __ChargeNoms(static_cast<eFAMILLEPROP>(e));
  return __pclGetGenerique(clNom);
}

ILangageProprieteGenerique* CGestComposante::piGetGenericProperty(const wchar_t* pszNom) {
  return pclGetGenericProperty(CNomStandardPile(pszNom));
}

ILangageProprieteGenerique* CGestComposante::piGetFirstPropertyFamille(eFAMILLEPROP eFamille) {
  return pclGetFirstPropertyFamille(eFamille);
}

ILangageProprieteGenerique* CGestComposante::piGetNextPropertyFamille(eFAMILLEPROP eFamille) {
  return pclGetNextPropertyFamille(eFamille);
}

CCommonProperty* CGestComposante::pclGetPropriete(eFAMILLEPROP eFamille, int nPropriete) {
  if (!__s_bFamilleValide(eFamille) || nPropriete < 0) return nullptr;
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  const std::vector<CCommonProperty*>& tab = m_tabFamille[eFamille].tabParNumero;
  return static_cast<std::size_t>(nPropriete) < tab.size() ? tab[static_cast<std::size_t>(nPropriete)] : nullptr;
}

int CGestComposante::veVisiteProprieteFamille(eFAMILLEPROP eFamille, CVisiteurProprieteKL* pclVisiteur) {
  if (!__s_bFamilleValide(eFamille) || pclVisiteur == nullptr) return 0;
  std::vector<CCommonProperty*> tab;
  {
    // The visit runs without the lock: a visitor may look properties up.
    const std::lock_guard<std::mutex> verrou(m_clMutex);
    // Copying the pointers is enough, since the properties outlive the visit. A property filed
    // during the visit is not seen by it.
    tab = m_tabFamille[eFamille].tabParNumero;
  }
  for (CCommonProperty* pcl : tab) {
    if (pcl == nullptr) continue;
    const int e = pclVisiteur->veVisitePropriete(pcl);
    if (e == 1) return 1;
  }
  return 0;
}

// ---- readers of the components' declarations

CInfoComposante* CGestComposante::pclGetInfoComposante(int nComposante) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  return nComposante >= 0 && nComposante < kNB_LECTEURS ? m_tabLecteur[nComposante].get() : nullptr;
}

void CGestComposante::SupprimeTout() {
  // The classes are ended outside the registry's lock: a class that builds
  // its description holds its own lock and then asks the registry for its
  // names.
  std::vector<std::unique_ptr<STTypeDescription>> tabType;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    for (auto& pcl : m_tabLecteur) pcl.reset();
    // These raw pointers refer to the readers just deleted, so both tables are emptied under the
    // same lock. The two type maps below likewise point into m_tabType.
    for (CInfoComposante*& pcl : m_tabLecteurFamille) pcl = nullptr;
    m_tabTypeParID.clear();
    m_tabTypeParNom.clear();
    // Ownership moves to the local table, so each type description remains alive while its class
    // is ended, and is freed on return.
    tabType = std::move(m_tabType);
    m_tabType.clear();
  }
  for (const auto& pst : tabType) {
    if (CClasseDINOExec* pcl = __s_pclClasse(*pst)) pcl->Termine();
  }
}

// Unlike __FileNom, this can file one property under several names. If entries for languages 0 and
// 1 each name themselves as standard, it is found under tabNom[0] of the first and tabNom[1] of
// the second.
void CGestComposante::NommePropriete(CCommonProperty* pclPropriete, const CNomElementComposante& tabNom) {
  if (pclPropriete == nullptr) return;
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  for (const STNomElement& st : tabNom) {
    if (st.nLangue != st.nLangueStandard || st.nLangue < 0 || st.nLangue >= kNB_LANGUE_KL) continue;
    const wchar_t* tab[kNB_LANGUE_PROPRIETE] = {st.tabNom[0].c_str(), st.tabNom[1].c_str(), st.tabNom[2].c_str()};
    const CNomStandardPile clNom(tab[st.nLangue]);
    const wchar_t* pszStandard = clNom.pszGetNomStandard();
    if (pszStandard == nullptr || pszStandard[0] == 0) continue;
    std::unique_ptr<CGenericProperty>& pcl = m_tabGenerique[pszStandard];
    if (pcl == nullptr) pcl = std::make_unique<CGenericProperty>(tab);
    // The test makes the call repeatable: naming the same property again does not add it twice.
    if (pcl->pclGetPropriete(pclPropriete->veGetFamille()) != pclPropriete) pcl->AjoutePropriete(pclPropriete);
  }
}

u16 CGestComposante::wGetTypePropriete(eFAMILLEPROP eFamille, int nPropriete) {
  CCommonProperty* pcl = pclGetPropriete(eFamille, nPropriete);
  // Clears bit 8 and keeps the rest, so 0x16F becomes 0x6F.
  return pcl != nullptr ? static_cast<u16>(pcl->clGetType().wGetType() & ~0x100u) : u16{0};
}

CGenericProperty* CGestComposante::pclGetFirstPropertyFamille(eFAMILLEPROP eFamille) {
  {
    // The lock is confined to this block because pclGetNextPropertyFamille takes the same
    // non-recursive mutex. The registry has a single cursor, so one walk must end before another
    // starts, even for a different family.
    const std::lock_guard<std::mutex> verrou(m_clMutex);
    m_bCurseurFamille = false;
    m_sCurseurFamille.clear();
  }
  return pclGetNextPropertyFamille(eFamille);
}

CGenericProperty* CGestComposante::pclGetNextPropertyFamille(eFAMILLEPROP eFamille) {
  if (!__s_bFamilleValide(eFamille)) return nullptr;
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  // The cursor is the last name given: properties added meanwhile keep
  // their place in the order of names.
  auto it = m_bCurseurFamille ? m_tabGenerique.upper_bound(m_sCurseurFamille) : m_tabGenerique.begin();
  for (; it != m_tabGenerique.end(); ++it) {
    // Names without a property of the family are skipped without moving the cursor, which only
    // records a name that is returned.
    if (!it->second->bVerifieTypeFamille(eFamille)) continue;
    m_sCurseurFamille = it->first;
    m_bCurseurFamille = true;
    return it->second.get();
  }
  m_sCurseurFamille.clear();
  // The flag stays true at the end: false would make the next call start again from the first name
  // instead of returning null.
  m_bCurseurFamille = true;
  m_sCurseurFamille.assign(1, static_cast<wchar_t>(0x10FFFF));  // past every name: the walk stays ended
  return nullptr;
}

}  // namespace vj
