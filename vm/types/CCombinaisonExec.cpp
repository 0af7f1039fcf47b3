// The options of combinations: building them, their lookups, the exclusion
// test, the value an option stands for, and the external copy.
#include "vm/types/CCombinaisonExec.h"

#include <unordered_map>

#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CLinkEnumerationCombinaison.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Included options nested deeper than this are taken for a loop of
// composite options including each other.
constexpr int kPROFONDEUR_MAX = 64;

// A null name counts as an empty one, so null and "" are equal.
bool bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", STRCMP_STANDARD) == 0;
}

void ErreurPosition(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_POSITION_MEMBRE);
}

}  // namespace

// ---- One option --------------------------------------------------------------------

COptionCombinaisonExec::COptionCombinaisonExec(CCombinaisonExecCommun& clCombinaison, int nIndice,
                                               COptionCombinaisonUnique* pclMembre,
                                               COptionCombinaisonExec* pclBase) noexcept
    : CElementEnumerationCombinaison(clCombinaison, nIndice), m_pclMembre(pclMembre), m_pclBase(pclBase) {}

COptionCombinaisonExec::~COptionCombinaisonExec() { LibereValeur(); }

CCombinaisonExecCommun& COptionCombinaisonExec::clGetCombinaison() const noexcept {
  return static_cast<CCombinaisonExecCommun&>(clGetType());
}

// A declared option takes its member's name; an option without a member uses its own, or "" when
// it has none.
const wchar_t* COptionCombinaisonExec::pszGetNom() const noexcept {
  if (m_pclMembre != nullptr) return m_pclMembre->clGetNom().pszGet();
  return m_pszNomPropre != nullptr ? m_pszNomPropre : L"";
}

// An ordinary option is valid as it stands. The unknown option overrides this to fill in the error
// and answer null, so callers must go on with the result, not with the option they asked.
COptionCombinaisonExec* COptionCombinaisonExec::vpclVerifieValidite(CXError*) { return this; }

void COptionCombinaisonExec::LibereValeur() noexcept {
  // The exchange takes the pointer out in one step, so two concurrent calls cannot release the
  // same reference twice.
  CObjetCombinaison* p = m_pclValeur.exchange(nullptr, std::memory_order_acq_rel);
  if (p != nullptr) p->vRelease();
}

int COptionCombinaisonExec::s_nTrieOptionCombinaison(const COptionCombinaisonExec* const* a,
                                                     const COptionCombinaisonExec* const* b) {
  return STR_nCompareW((*a)->pszGetNom(), (*b)->pszGetNom(), STRCMP_STANDARD);
}

CObjetCombinaison* COptionCombinaisonExec::pclGetObjetCombinaison(CDynamicLinker& clLinker, CXError* pclErreur) {
  return __pclGetObjetCombinaison(clLinker, 0, pclErreur);
}

// Returns the option's value with one reference for the caller. The value is built at the first
// request and kept in m_pclValeur, which holds a reference of its own until LibereValeur.
CObjetCombinaison* COptionCombinaisonExec::__pclGetObjetCombinaison(CDynamicLinker& clLinker, int nProfondeur,
                                                                    CXError* pclErreur) {
  CObjetCombinaison* pcl = m_pclValeur.load(std::memory_order_acquire);
  if (pcl == nullptr) {
    CObjetCombinaison* pclNouveau = __pclConstruitValeur(clLinker, nProfondeur, pclErreur);
    if (pclNouveau == nullptr) return nullptr;
    // Threads may build the value at the same time, but one pointer is kept. On failure the
    // exchange loads the winner's pointer into pcl, which is then the one returned.
    if (m_pclValeur.compare_exchange_strong(pcl, pclNouveau, std::memory_order_acq_rel)) {
      pcl = pclNouveau;
    } else {
      pclNouveau->vRelease();  // another thread kept its own first
    }
  }
  pcl->vAddRef();
  return pcl;
}

CObjetCombinaison* COptionCombinaisonExec::__pclConstruitValeur(CDynamicLinker& clLinker, int nProfondeur,
                                                                CXError* pclErreur) {
  // An index of 0 or more marks a direct option, whose value is made from the option itself.
  // Composite and unknown options both have -1, and the missing member tells the unknown one
  // apart.
  if (nGetIndice() >= 0) return new CObjetCombinaison(this);
  if (m_pclMembre == nullptr) {
    vpclVerifieValidite(pclErreur);
    return nullptr;
  }
  // A value is kept only once complete, so a loop would never meet a kept value and would recurse
  // without end. An option including itself is tried at depths 0 to 63, and the call at depth 64
  // reports the error.
  if (nProfondeur >= kPROFONDEUR_MAX) {
    ErreurPosition(pclErreur);
    return nullptr;
  }
  // The union of the values of the included options, each reached through
  // its link in the declaring element.
  CManipuleCombinaison clValeur(new CObjetCombinaison());
  for (int i = 0; i < m_pclMembre->nGetNbInclus(); ++i) {
    const CMembreEnumerationCombinaisonBase::STRef& st = m_pclMembre->stGetInclus(i);
    // The cast gives null both for a missing link and for one that is not a type link; both end in
    // the position error below.
    auto* pclLien = dynamic_cast<CLinkType*>(clLinker.__pclGetLink(st.nLien, pclErreur));
    CLinkCombinaison* pclLienCombinaison = pclLien != nullptr ? pclLien->vpclGetCLinkCombinaison() : nullptr;
    COptionCombinaisonExec* pclInclus =
        pclLienCombinaison != nullptr ? pclLienCombinaison->pclGetOption(st.nMembre) : nullptr;
    if (pclInclus == nullptr) {
      ErreurPosition(pclErreur);
      return nullptr;
    }
    pclInclus = pclInclus->vpclVerifieValidite(pclErreur);
    if (pclInclus == nullptr) return nullptr;
    // The included option's own references are numbered in the element that declares it, so the
    // recursion takes the linker of its link and not clLinker.
    CManipuleCombinaison clInclus(
        pclInclus->__pclGetObjetCombinaison(pclLienCombinaison->clGetLinker(), nProfondeur + 1, pclErreur));
    if (clInclus.pclGet() == nullptr) return nullptr;
    clValeur.pclGet()->bAjouteOption(*clInclus.pclGet(), nullptr, nullptr);
  }
  return clValeur.pclDonne();
}

COptionCombinaisonExecInconnue::COptionCombinaisonExecInconnue(CCombinaisonExecCommun& clCombinaison, CTString& clNom)
    : COptionCombinaisonExec(clCombinaison, -1, nullptr, nullptr) {
  m_clNom.Transfert(clNom);
  // Points into m_clNom, which must therefore not change after construction.
  m_pszNomPropre = m_clNom.pszGet();
}

COptionCombinaisonExec* COptionCombinaisonExecInconnue::vpclVerifieValidite(CXError* pclErreur) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPTION_COMBINAISON, m_clNom.pszGet(),
                            clGetCombinaison().vpszGetNom());
  }
  return nullptr;
}

// ---- Building the options ----------------------------------------------------------

class CCombinaisonExecCommun::CConstruitOptionReelleDepuisMembre final : public CVisiteurEnumerationCombinaison {
 public:
  explicit CConstruitOptionReelleDepuisMembre(CCombinaisonExecCommun& clCombinaison) : m_clCombinaison(clCombinaison) {}

  // A combination has no enumeration values: meeting one stops the visit, and
  // bConstruitOptionReelle then fails.
  int veVisiteValeurEnumeration(CValeurEnumerationUnique&) override { return kVISITE_STOP; }

  // A composite option gets no index of its own, as its value is the union of others.
  int veVisiteOptionCombinaison(COptionCombinaisonUnique& clMembre) override {
    if (clMembre.bComposite()) {
      Ajoute(m_clListes.tabComposite, -1, &clMembre, nullptr);
    } else {
      AjouteDirect(&clMembre, nullptr);
    }
    return kVISITE_CONTINUE;
  }

  int veVisiteExtension(CExtensionEnumerationCombinaison& clExtension) override {
    // An extension that cannot be found, or that is this combination itself, stops the visit and
    // fails the build.
    CCombinaisonExecCommun* pclBase = m_clCombinaison.vpclGetCombinaison(clExtension.vnGetNumeroTypeExtension());
    if (pclBase == nullptr || pclBase == &m_clCombinaison) return kVISITE_STOP;
    for (int i = 0; i < pclBase->nGetNbOption(); ++i) {
      COptionCombinaisonExec* p = pclBase->pclGetOptionTable(i);
      // An inherited option becomes a new object with an index in this combination: after two
      // direct options, the first one taken from the base gets 2. It shares the base's member and
      // keeps a pointer to the base's option, which marks it as inherited.
      AjouteDirect(p->pclGetMembre(), p);
    }
    return kVISITE_CONTINUE;
  }

  // To be called only after a complete visit. Otherwise the lists keep their options and delete
  // them when the builder goes.
  void Donne() { m_clCombinaison.__PrendOptions(m_clListes); }

 private:
  void AjouteDirect(COptionCombinaisonUnique* pclMembre, COptionCombinaisonExec* pclBase) {
    // The index is the size before the push, so direct options are numbered from 0 without gaps,
    // in the order they are visited.
    Ajoute(m_clListes.tabDirect, static_cast<int>(m_clListes.tabDirect.size()), pclMembre, pclBase);
  }
  void Ajoute(std::vector<COptionCombinaisonExec*>& tab, int nIndice, COptionCombinaisonUnique* pclMembre,
              COptionCombinaisonExec* pclBase) {
    // Room is made before the option is created: push_back then has nothing to allocate, and a
    // failed allocation cannot leave a new option without an owner.
    tab.reserve(tab.size() + 1);
    tab.push_back(new COptionCombinaisonExec(m_clCombinaison, nIndice, pclMembre, pclBase));
  }

  CCombinaisonExecCommun& m_clCombinaison;
  CListesOptions m_clListes;
};

// Deletes what was not handed over; __PrendOptions empties the lists once the table owns their
// options.
CCombinaisonExecCommun::CListesOptions::~CListesOptions() {
  for (COptionCombinaisonExec* p : tabDirect) delete p;
  for (COptionCombinaisonExec* p : tabComposite) delete p;
}

CCombinaisonExecCommun::~CCombinaisonExecCommun() { __VideTable(); }

void CCombinaisonExecCommun::__VideTable() noexcept {
  if (m_tabOption != nullptr) {
    for (int i = 0; i < m_nNbOption; ++i) delete m_tabOption[i];
    delete[] m_tabOption;
  }
  m_tabOption = nullptr;
  m_nNbOption = 0;
  m_nNbElementDirect = 0;
}

// Moves the options into one table, direct ones first, so that a direct option's index is also its
// position. With 3 direct and 2 composite options, the direct ones take 0 to 2, the composite ones
// 3 and 4, and m_nNbElementDirect is 3.
void CCombinaisonExecCommun::__PrendOptions(CListesOptions& clListes) {
  const int nDirect = static_cast<int>(clListes.tabDirect.size());
  const int nTotal = nDirect + static_cast<int>(clListes.tabComposite.size());
  // Allocated before anything else changes, so a failure leaves the old table and the lists whole.
  // An empty combination gets a table too, because bConstruitOptionReelle takes a non-null pointer
  // to mean already built.
  auto** tab = new COptionCombinaisonExec*[static_cast<std::size_t>(nTotal > 0 ? nTotal : 1)];
  int i = 0;
  for (COptionCombinaisonExec* p : clListes.tabDirect) tab[i++] = p;
  for (COptionCombinaisonExec* p : clListes.tabComposite) tab[i++] = p;
  clListes.tabDirect.clear();
  clListes.tabComposite.clear();
  __VideTable();
  m_tabOption = tab;
  m_nNbOption = nTotal;
  m_nNbElementDirect = nDirect;
}

bool CCombinaisonExecCommun::bConstruitOptionReelle() {
  if (m_tabOption != nullptr) return true;
  // A call that comes back here while the options are being built gets false instead of starting a
  // second build.
  if (m_bConstruction) return false;
  m_bConstruction = true;
  CConstruitOptionReelleDepuisMembre clConstruit(*this);
  const bool bOk = eParcourtMembre(clConstruit) == kVISITE_CONTINUE;
  // After a failed visit the table stays null, and a later call starts again from the beginning.
  if (bOk) clConstruit.Donne();
  m_bConstruction = false;
  return bOk;
}

// ---- Type operations ---------------------------------------------------------------

bool CCombinaisonExecCommun::vbCompareNom(const wchar_t* pszNom) const { return bMemeNom(pszNom, m_clNom.pszGet()); }

int CCombinaisonExecCommun::vnGetTaille() const { return CTypeCommun::TypeCOMBINAISON.nGetSize(); }

int CCombinaisonExecCommun::vAddRef() {
  AddRef();
  return nGetCompteur();
}

int CCombinaisonExecCommun::vRelease() {
  // The new count is kept in a local because the object may be gone by the time it is returned.
  const i32 n = _nRetireReference();
  if (n == 0) delete this;
  return n;
}

void CCombinaisonExecCommun::vElementInconnu(const CElementEnumerationCombinaison* pclElement,
                                             CXError* pclErreur) const {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPTION_COMBINAISON,
                          pclElement != nullptr ? pclElement->vpszGetNomElement() : L"", m_clNom.pszGet());
}

CElementEnumerationCombinaison* CCombinaisonExecCommun::vpclGetElement(int i) const { return pclGetOptionTable(i); }

CElementEnumerationCombinaison* CCombinaisonExecCommun::vpclGetElement(
    const CElementEnumerationCombinaison* pclElement) const {
  // The search goes by name, so the element given may belong to another combination; the 0 lets
  // inherited options match as well.
  return pclElement != nullptr ? pclGetOption(pclElement->vpszGetNomElement(), 0) : nullptr;
}

void CCombinaisonExecCommun::vTermine() {
  CEnumerationCombinaisonExec::vTermine();
  // Only the kept values go; the options and their table stay until the combination is destroyed.
  for (int i = 0; i < m_nNbOption; ++i) m_tabOption[i]->LibereValeur();
}

// ---- Lookups -----------------------------------------------------------------------

int CCombinaisonExecCommun::eParcourtOption(CVisiteurCombinaison& clVisiteur) const {
  for (int i = 0; i < m_nNbOption; ++i) {
    const int e = clVisiteur.veVisiteOption(*m_tabOption[i]);
    // Any code that ends the visit, other than an error, is returned as a plain stop.
    if (!bVisiteContinue(e)) return e == kVISITE_ERREUR ? kVISITE_ERREUR : kVISITE_STOP;
  }
  return kVISITE_CONTINUE;
}

COptionCombinaisonExec* CCombinaisonExecCommun::pclGetOption(const STRef& stRef) const {
  // Looks at the direct options only: a composite option is never found by reference, but the
  // search by name below covers the whole table.
  for (int i = 0; i < m_nNbElementDirect; ++i) {
    COptionCombinaisonExec* p = m_tabOption[i];
    if (p->pclGetMembre() != nullptr && p->pclGetMembre()->stGetRef() == stRef) return p;
  }
  return nullptr;
}

COptionCombinaisonExec* CCombinaisonExecCommun::pclGetOption(const wchar_t* pszNom,
                                                             signed char bDeclareSeulement) const {
  for (int i = 0; i < m_nNbOption; ++i) {
    COptionCombinaisonExec* p = m_tabOption[i];
    // An option with a base comes from an extension, so it is skipped when only the declared ones
    // are wanted.
    if (bDeclareSeulement && p->pclGetBase() != nullptr) continue;
    if (p->pclGetMembre() != nullptr && p->pclGetMembre()->vbMembre(pszNom)) return p;
  }
  return nullptr;
}

bool CCombinaisonExecCommun::bExclusif(const COptionCombinaisonExec* a, const COptionCombinaisonExec* b,
                                       CXError* pclErreur) const {
  // An option without a member has no reference to compare and excludes nothing.
  if (a == nullptr || b == nullptr || a->pclGetMembre() == nullptr || b->pclGetMembre() == nullptr) return false;
  if (!CCombinaisonCommun::bExclusif(a->pclGetMembre()->stGetRef(), b->pclGetMembre()->stGetRef())) return false;
  if (pclErreur != nullptr) {
    // Each option is named with its own combination, since the two may come from different ones.
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPTIONS_EXCLUSIVES, a->pszGetNom(),
                            a->clGetCombinaison().vpszGetNom(), b->pszGetNom(), b->clGetCombinaison().vpszGetNom());
  }
  return true;
}

// ---- External copy -----------------------------------------------------------------

void CCombinaisonExecCommun::DupliqueDescriptionExterne(CCombinaisonExecCommun& clCible) const {
  // Links each source member to its copied option, so that the includes and exclusions below can
  // be rewritten to the target's references.
  std::unordered_map<const COptionCombinaisonUnique*, COptionCombinaisonExec*> tabCopie;
  CListesOptions clListes;
  for (int i = 0; i < m_nNbElementDirect; ++i) {
    const COptionCombinaisonExec* p = m_tabOption[i];
    const COptionCombinaisonUnique* pclSource = p->pclGetMembre();
    // The reference is the member's position in the target, so it must be taken before
    // DeclareMembre adds the member. In an empty target the first option gets {-1, 0} and the
    // second {-1, 1}.
    auto* pclMembre = new COptionCombinaisonUnique(p->pszGetNom(), pclSource != nullptr ? pclSource->clGetValeur() : CAny(),
                                                   STRef{-1, clCible.nGetNbMembre()});
    clCible.DeclareMembre(pclMembre);
    clListes.tabDirect.reserve(clListes.tabDirect.size() + 1);
    // The copy has no base: inherited options become the target's own, and the external
    // description stands without the combinations it extends.
    clListes.tabDirect.push_back(new COptionCombinaisonExec(clCible, i, pclMembre, nullptr));
    tabCopie.emplace(pclSource, clListes.tabDirect.back());
  }
  // The counterpart of a direct option of this combination named by a
  // reference; null when none.
  const auto pclCopie = [&](const STRef& st) -> COptionCombinaisonExec* {
    const COptionCombinaisonExec* p = pclGetOption(st);
    const auto it = p != nullptr ? tabCopie.find(p->pclGetMembre()) : tabCopie.end();
    return it != tabCopie.end() ? it->second : nullptr;
  };
  // Composite options come second because their includes refer to copies made by the first loop.
  // An included option without a counterpart there is left out.
  for (int i = m_nNbElementDirect; i < m_nNbOption; ++i) {
    const COptionCombinaisonExec* p = m_tabOption[i];
    auto* pclMembre = new COptionCombinaisonUnique(p->pszGetNom(), STRef{-1, clCible.nGetNbMembre()});
    clCible.DeclareMembre(pclMembre);
    for (int j = 0; p->pclGetMembre() != nullptr && j < p->pclGetMembre()->nGetNbInclus(); ++j) {
      if (const COptionCombinaisonExec* pclInclus = pclCopie(p->pclGetMembre()->stGetInclus(j))) {
        pclMembre->AjouteInclus(pclInclus->pclGetMembre()->stGetRef());
      }
    }
    clListes.tabComposite.reserve(clListes.tabComposite.size() + 1);
    clListes.tabComposite.push_back(new COptionCombinaisonExec(clCible, -1, pclMembre, nullptr));
  }
  for (int i = 0; i < m_tabExclusion.nGetNbElement(); ++i) {
    const COptionCombinaisonExec* a = pclCopie(m_tabExclusion[i].stA);
    const COptionCombinaisonExec* b = pclCopie(m_tabExclusion[i].stB);
    // An exclusion is carried over only when both sides were copied. One between the options
    // copied at 0 and 2 becomes {-1, 0} with {-1, 2}.
    if (a != nullptr && b != nullptr) clCible.AjouteExclusion(a->pclGetMembre()->stGetRef(), b->pclGetMembre()->stGetRef());
  }
  // Last step: until here clListes owns the new options and would delete them if an allocation
  // failed.
  clCible.__PrendOptions(clListes);
}

// ---- Compiled combinations -----------------------------------------------------------

CCombinaisonExecCommun* CCombinaisonExec::vpclGetCombinaison(int n) const { return clGetElement().pclGetCombinaison(n); }

}  // namespace vj
