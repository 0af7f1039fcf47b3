// The class-level lookups of a run-time class by name, each with its cache:
// the class's own elements first, then each base (a base's instance member
// seen with the base's offsets added), then the association members (a
// member of a class type carrying attribute kind 32) whose class answers.
// Also the offset of a base's part, the destructor's code, and the root of
// the manipulator tree.
#include <cwchar>

#include "include/CNomStandard.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/classes/CElementClasse.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/GenerationResolution.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CompteMT.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

constexpr unsigned int kATTRIBUT_ASSOCIATION = 32;
constexpr u16 kTYPE_INSTANCE = 37;

enum ECategorie { CATEGORIE_MEMBRE, CATEGORIE_PROPRIETE, CATEGORIE_METHODE };

// Exact comparison of standard names: the caller must already have put the name in standard form.
// A null text matches nothing, not even another null.
bool bEgal(const CTString& cl, const wchar_t* pszStd) {
  const wchar_t* psz = cl.pszGet();
  return psz != nullptr && pszStd != nullptr && std::wcscmp(psz, pszStd) == 0;
}

// Whether an answer found in an association member's class serves the
// category.
bool bGenreAssociation(ECategorie e, CElementClasse::EGenre eGenre) {
  // Static kinds give false, so a static element of an associated class is not reached through the
  // association. ASSOCIATION itself is accepted, which lets one association lead on to another.
  switch (e) {
    case CATEGORIE_MEMBRE:
      return eGenre == CElementClasse::MEMBRE_INSTANCE || eGenre == CElementClasse::ASSOCIATION;
    case CATEGORIE_PROPRIETE:
      return eGenre == CElementClasse::PROPRIETE_INSTANCE || eGenre == CElementClasse::ASSOCIATION;
    default:
      return eGenre == CElementClasse::METHODE_INSTANCE || eGenre == CElementClasse::ASSOCIATION;
  }
}

}  // namespace

CVerrouCacheClasse::CVerrouCacheClasse(CKLClass& clClasse) {
  // The mutex is taken only while several threads run. m_pclMutex records that it was, so the
  // destructor goes by what was done here and not by the threading state at that later moment.
  if (bMTEnCours()) {
    m_pclMutex = &clClasse.mtxCache();
    m_pclMutex->lock();
  }
}

CVerrouCacheClasse::~CVerrouCacheClasse() {
  if (m_pclMutex != nullptr) m_pclMutex->unlock();
}

void CKLClass::InitManipClass() { m_clManipulateur.InitManipClassRec(this, 0, 0, m_nTailleEntete); }

CContexteExecution* CKLClass::vpclGetContexteExecution() const {
  return m_pclElement != nullptr ? m_pclElement->m_pclContexte : nullptr;
}

namespace {
// The same spelling (method names are short: a loop costs less than the
// library's call).
bool bMemeNomMethode(const std::wstring& s, const wchar_t* psz) {
  const wchar_t* p = s.c_str();
  // Stops at the first difference or at the end of s, so psz is not read past its own terminator.
  // The final test needs both at their end: "ab" against "abc" compares 0 with 'c' and fails. psz
  // must not be null.
  while (*p != 0 && *p == *psz) {
    ++p;
    ++psz;
  }
  return *p == *psz;
}
}  // namespace

// The answer depends on the name and on both pointers, so the same name kept for another pDepart
// or pTenue does not match. The two pointers are compared first because that is cheaper than the
// text.
const CKLCommunClass::STInfoMethode* CKLClass::pstGetMethodeParNom(const wchar_t* pszNom, const void* pDepart,
                                                                   const void* pTenue) {
  CVerrouCacheClasse clVerrou(*this);
  for (const STMethodeParNom& st : m_tabMethodeParNom) {
    if (st.pDepart == pDepart && st.pTenue == pTenue && bMemeNomMethode(st.sNom, pszNom)) return st.pst;
  }
  return nullptr;
}

// Keeps a bounded number of answers: the table grows to kNB_METHODE_PAR_NOM entries, then the
// slots are overwritten in turn, starting again at 0 after the last.
void CKLClass::GardeMethodeParNom(const wchar_t* pszNom, const void* pDepart, const void* pTenue,
                                  const STInfoMethode* pst) {
  CVerrouCacheClasse clVerrou(*this);
  STMethodeParNom st{pszNom, pDepart, pTenue, pst};
  if (m_tabMethodeParNom.size() < kNB_METHODE_PAR_NOM) {
    m_tabMethodeParNom.push_back(std::move(st));
    return;
  }
  m_tabMethodeParNom[m_nMethodeParNomSuivante] = std::move(st);
  m_nMethodeParNomSuivante = (m_nMethodeParNomSuivante + 1) % kNB_METHODE_PAR_NOM;
}

void CKLClass::__LibereCaches() {
  ChangeResolution();
  // These entries hold plain pointers without a reference, so clearing is enough.
  // m_nMethodeParNomSuivante keeps its value, which matters again only when the table is full.
  m_tabMethodeParNom.clear();
  for (auto* pTab : {&m_tabCacheMembre, &m_tabCachePropriete, &m_tabCacheMethode}) {
    // Each cache entry owns one reference on its element, given back here. An element shared with
    // a base's cache stays alive until that cache drops its own reference.
    for (auto& [s, p] : *pTab) p->Release();
    pTab->clear();
  }
}

// One lookup of a category; the caller holds the cache lock.
static CElementClasse* pclChercheCategorie(CKLClass& cl, ECategorie e, const wchar_t* pszStd, int& nProfondeur);

// A class may reach itself through its association members: the walk
// stops past this depth.
static constexpr int kPROFONDEUR_MAX = 64;

// The element returned belongs to the cache and carries no reference for the caller. It has to be
// referenced by whoever keeps it past __LibereCaches.
CElementClasse* CKLClass::pclChercheMembre(const CNomStandard& clNom) {
  int n = 0;
  return pclChercheCategorie(*this, CATEGORIE_MEMBRE, clNom.pszGetNomStandard(), n);
}
CElementClasse* CKLClass::pclCherchePropriete(const CNomStandard& clNom) {
  int n = 0;
  return pclChercheCategorie(*this, CATEGORIE_PROPRIETE, clNom.pszGetNomStandard(), n);
}
CElementClasse* CKLClass::pclChercheMethode(const CNomStandard& clNom) {
  int n = 0;
  return pclChercheCategorie(*this, CATEGORIE_METHODE, clNom.pszGetNomStandard(), n);
}

// The class's caches by category, as the lookup walks them.
struct CAccesCacheClasse {
  static std::unordered_map<std::wstring, CElementClasse*>& tab(CKLClass& cl, ECategorie e) {
    return e == CATEGORIE_MEMBRE ? cl.m_tabCacheMembre
                                 : e == CATEGORIE_PROPRIETE ? cl.m_tabCachePropriete : cl.m_tabCacheMethode;
  }
};

// Searches in a fixed order: cache, own elements, bases, association members, then the candidate
// left by the bases. Depths 0 to 64 are walked and 65 gives null.
static CElementClasse* pclChercheCategorie(CKLClass& cl, ECategorie e, const wchar_t* pszStd, int& nProfondeur) {
  if (pszStd == nullptr || nProfondeur > kPROFONDEUR_MAX) return nullptr;
  // Each level locks its own class. A class that reaches itself through an association locks the
  // same mutex again on the same thread, so mtxCache must allow that.
  CVerrouCacheClasse clVerrou(cl);
  auto& tab = CAccesCacheClasse::tab(cl, e);
  // 1. The cache.
  if (auto it = tab.find(pszStd); it != tab.end()) return it->second;
  // The cache takes over the reference it is handed, so each caller passes a new object or one it
  // has just referenced. Misses do not come through here, and an unknown name is searched again
  // each time.
  const auto Garde = [&tab, pszStd](CElementClasse* p) {
    tab.emplace(pszStd, p);
    return p;
  };
  // 2. The class's own elements.
  switch (e) {
    case CATEGORIE_MEMBRE:
      for (int i = 0; i < cl.nGetNbMembre(); ++i) {
        CInfoMembre* p = cl.pclGetMembreIndice(i);
        if (p == nullptr || !bEgal(p->clNomStandard, pszStd)) continue;
        if (p->bGlobal()) return Garde(new CMembreClasseStatique(p));
        // The element records where this class's own part and own sections begin, since the
        // member's description holds only local values.
        return Garde(new CMembreClasseInstance(p, static_cast<u32>(cl.nGetTailleBase()), cl.nGetNbSectionBase()));
      }
      break;
    case CATEGORIE_PROPRIETE:
      for (int i = 0; i < cl.nGetNbPropriete(); ++i) {
        auto* p = dynamic_cast<CInfoPropriete*>(cl.pclGetProprieteIndice(i));
        if (p == nullptr || !bEgal(p->clNomStandard, pszStd)) continue;
        if (p->bGlobal()) return Garde(new CProprieteClasseStatique(p));
        return Garde(new CProprieteClasseInstance(p, i));
      }
      break;
    case CATEGORIE_METHODE:
      for (int i = 0; i < cl.nGetNbMethode(); ++i) {
        CInfoMethode* p = cl.pclGetMethodeIndice(i);
        if (p == nullptr || !bEgal(p->clNomStandard, pszStd)) continue;
        if (p->bGlobal()) return Garde(new CMethodeClasseStatique(p));
        return Garde(new CMethodeClasseInstance(p, i));
      }
      break;
  }
  // 3. The bases in order; an association found there is only a candidate.
  CElementClasse* pclCandidat = nullptr;
  for (int i = 0; i < cl.nGetNbBase(); ++i) {
    const CInfoBase* pclBase = cl.pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclGetClass()) : nullptr;
    if (pclClasseBase == nullptr) continue;
    ++nProfondeur;
    CElementClasse* p = pclChercheCategorie(*pclClasseBase, e, pszStd, nProfondeur);
    --nProfondeur;
    if (p == nullptr) continue;
    if (p->veGetType() == CElementClasse::ASSOCIATION) {
      // Only the first association found among the bases is kept. A direct answer from a later
      // base, or an association member of this class, still takes its place.
      if (pclCandidat == nullptr) {
        auto* pclAssociation = static_cast<CMembreClasseAssociation*>(p);
        CElementClasse* pclTrouve = pclAssociation->vpclGetElementAssocie();
        if (pclTrouve != nullptr) pclTrouve->AddRef();
        // The base's element counts from the base's start, so a new one is made with the base's
        // place added: a member part at 8 in a base placed at 16 is at 24 here. The element it
        // leads to was referenced above for this new holder.
        pclCandidat = new CMembreClasseAssociation(pclAssociation->vpclGetInfoMembre(),
                                                   pclBase->nOffset + pclAssociation->nGetOffset(),
                                                   static_cast<i32>(pclBase->nOffsetSection) +
                                                       pclAssociation->nGetOffsetSection(),
                                                   pclTrouve);
      }
      continue;
    }
    if (pclCandidat != nullptr) pclCandidat->Release();
    if (p->veGetType() == CElementClasse::MEMBRE_INSTANCE) {
      auto* pclMembre = static_cast<CMembreClasseInstance*>(p);
      return Garde(new CMembreClasseInstance(pclMembre->vpclGetInfoMembre(), pclBase->nOffset + pclMembre->nGetOffset(),
                                             static_cast<i32>(pclBase->nOffsetSection) +
                                                 pclMembre->nGetOffsetSection()));
    }
    // Statics, properties and methods carry no instance offset to shift, so the base's element is
    // shared as it is; the extra reference is the one this class's cache will release.
    p->AddRef();
    return Garde(p);
  }
  // 4. The association members of the class.
  for (int i = 0; i < cl.nGetNbMembre(); ++i) {
    CInfoMembre* p = cl.pclGetMembreIndice(i);
    // Only an instance member of class type can lead on to another object, and it must also carry
    // the association attribute.
    if (p == nullptr || p->bGlobal() || p->clType.wGetTypeMasque() != kTYPE_INSTANCE) continue;
    if (p->clAttributs.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_ASSOCIATION)) == nullptr) {
      continue;
    }
    auto* pclClasseAssociee = dynamic_cast<CKLClass*>(p->clType.pclGetTypeStructure());
    if (pclClasseAssociee == nullptr) continue;
    ++nProfondeur;
    CElementClasse* pclTrouve = pclChercheCategorie(*pclClasseAssociee, e, pszStd, nProfondeur);
    --nProfondeur;
    if (pclTrouve == nullptr || !bGenreAssociation(e, pclTrouve->veGetType())) continue;
    if (pclCandidat != nullptr) pclCandidat->Release();
    // The found element stays in the associated class's cache, so the association built around it
    // needs a reference of its own.
    pclTrouve->AddRef();
    return Garde(new CMembreClasseAssociation(p, static_cast<u32>(cl.nGetTailleBase()), cl.nGetNbSectionBase(),
                                              pclTrouve));
  }
  // 5. The candidate of the bases.
  if (pclCandidat != nullptr) return Garde(pclCandidat);
  return nullptr;
}

const CKLCommunClass::STInfoMethode* CKLClass::_pclGetInfoMethode(const wchar_t* pszNom) const {
  CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  // The lookup may fill the cache, which is why the const is cast away.
  CElementClasse* p = const_cast<CKLClass*>(this)->pclChercheMethode(clNom);
  if (p == nullptr) return nullptr;
  // A method reached through an association is refused: it belongs to another object, and the call
  // information alone would not say which member leads there.
  if (p->veGetType() != CElementClasse::METHODE_STATIQUE && p->veGetType() != CElementClasse::METHODE_INSTANCE) {
    return nullptr;
  }
  return &static_cast<CMethodeClasseStatique*>(p)->stGetInfoAppel();
}

// ---- Bases and code --------------------------------------------------------------------------

bool CKLClass::__bGetOffsetBaseClass(const CKLClass* pclBase, u32& nOffset) const {
  // Set to 0 even when the search fails, so the result must be tested before the offset is used: 0
  // is also a valid place.
  nOffset = 0;
  if (pclBase == this) {
    nOffset = static_cast<u32>(m_nTailleBase);
    return true;
  }
  // The bases are tried from last to first, unlike in the other walks. A base that can be reached
  // by two paths is therefore answered with its place under the later one.
  for (int i = nGetNbBase() - 1; i >= 0; --i) {
    const CInfoBase* pclInfo = pclGetBase(i);
    const auto* pcl = pclInfo != nullptr ? dynamic_cast<const CKLClass*>(pclInfo->pclGetClass()) : nullptr;
    if (pcl == nullptr) continue;
    if (pcl == pclBase) {
      // The result points to the base's own members, past the base's own bases: a base placed at
      // 32 whose m_nTailleBase is 8 gives 40.
      nOffset = static_cast<u32>(pcl->m_nTailleBase) + pclInfo->nOffset;
      return true;
    }
    u32 n = 0;
    if (pcl->__bGetOffsetBaseClass(pclBase, n)) {
      // The nested answer counts from the start of pcl, so pcl's place is added: 40 found in a
      // base placed at 16 becomes 56.
      nOffset = n + pclInfo->nOffset;
      return true;
    }
  }
  return false;
}

// Looks up the destructor's code once and keeps it. A null answer is not remembered, so a call
// made before the class has an execution context does not prevent a later one from succeeding.
CCodeInfo* CKLClass::pclGetInfoDestructorExec() {
  CInfoMethode* pclDestructeur = pclGetDestructeur();
  if (pclDestructeur == nullptr) return nullptr;
  CVerrouCacheClasse clVerrou(*this);
  if (m_pclInfoDestructeur != nullptr) return m_pclInfoDestructeur;
  CContexteExecution* pclContexte = vpclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  CInfoProchainAppel clInfo;
  m_pclInfoDestructeur = pclContexte->vpclGetInfoTraitementMono(pclDestructeur->nIdCode, pclDestructeur->nGenreCode,
                                                                clInfo, nullptr, nullptr);
  return m_pclInfoDestructeur;
}

}  // namespace vj
