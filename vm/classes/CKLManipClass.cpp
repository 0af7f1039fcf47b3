/*
 * Builds a tree of nodes mirroring a class and its bases, then uses it to find which code or
 * property accessor applies to an instance. InitManipClassRec must run first: it sizes the
 * per-method and per-property slot arrays and creates the base nodes recursively. Lookups go down
 * the tree to the node of the class that declares the member, then follow the m_pclDerive links so
 * that a more derived class can take over. Answers are kept in the declaring node's slots, filled
 * under its class's cache lock, and later calls reuse them.
 */
#include "vm/classes/CKLManipClass.h"

#include "util/strings/StringCompare.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"

namespace vj {

namespace {

constexpr u8 kACCES_VIRTUEL = 0x80;
constexpr u32 kNB_PARAMETRE_QUELCONQUE = 0xFFFFFFFFu;

// Two classes are one for the tree: the same object, or the same library
// index entry (one class loaded by two contexts).
bool bMemeClasse(const CKLClass* a, const CKLClass* b) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && a->pclGetIndex() != nullptr && a->pclGetIndex() == b->pclGetIndex();
}

// The execution information of a method's code for any parameter count,
// with its overload table.
CCodeInfo* pclInfoMethode(CKLClass* pclClasse, const CInfoMethode* pclMethode) {
  if (pclClasse == nullptr || pclMethode == nullptr) return nullptr;
  CContexteExecution* pclContexte = pclClasse->vpclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  CInfoProchainAppel clInfo;
  (void)kNB_PARAMETRE_QUELCONQUE;  // the multi form answers every overload
  CCodeInfo* pcl = pclContexte->vpclGetInfoTraitementMulti(pclMethode->nIdCode, pclMethode->nGenreCode, clInfo,
                                                            nullptr, nullptr);
  if (pcl != nullptr && pclMethode->pclTabSyntaxe != nullptr) pcl->m_pclTableauSyntaxe = pclMethode->pclTabSyntaxe.get();
  return pcl;
}

}  // namespace

CKLManipClass::~CKLManipClass() = default;

void CKLManipClass::__Vide() {
  m_tabBase.clear();
  m_tabMethode.reset();
  m_tabPropriete.reset();
  m_nNbMethode = 0;
  m_nNbPropriete = 0;
}

void CKLManipClass::InitManipClassRec(CKLClass* pclClasse, u32 nOffset, i32 nOffsetSection, u32 nOffsetEntete,
                                      CKLManipClass* pclDerive) {
  // Old child nodes and slot arrays go first, so node or slot pointers obtained before this call
  // are no longer valid.
  __Vide();
  m_pclClasse = pclClasse;
  m_pclDerive = pclDerive;
  m_nOffset = nOffset;
  m_nOffsetSection = nOffsetSection;
  m_nOffsetEntete = nOffsetEntete;
  m_bPrepare = true;
  if (pclClasse == nullptr) return;
  m_nNbMethode = pclClasse->nGetNbMethode();
  m_nNbPropriete = pclClasse->nGetNbPropriete();
  // make_unique value-initialises the slots, so each starts out empty. A count of 0 leaves the
  // array null; the index checks in the lookups keep it from being read.
  if (m_nNbMethode > 0) m_tabMethode = std::make_unique<STCacheMethode[]>(static_cast<size_t>(m_nNbMethode));
  if (m_nNbPropriete > 0) m_tabPropriete = std::make_unique<STCachePropriete[]>(static_cast<size_t>(m_nNbPropriete));
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclClasse->pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclGetClass()) : nullptr;
    // A base that is missing or not a CKLClass gets no node, so positions in m_tabBase can differ
    // from the class's base indices.
    if (pclClasseBase == nullptr) continue;
    auto p = std::make_unique<CKLManipClass>();
    // Both offsets grow by the same amount, which keeps the header size constant down the tree:
    // from a root at 0 and 24, a base entry at 16 gives a child at 16 and 40, still 24 apart. The
    // child keeps a raw pointer to this node, which must therefore stay at its address.
    p->InitManipClassRec(pclClasseBase, nOffset + pclBase->nOffset,
                         nOffsetSection + static_cast<i32>(pclBase->nOffsetSection), nOffsetEntete + pclBase->nOffset,
                         this);
    m_tabBase.push_back(std::move(p));
  }
}

CKLManipClass* CKLManipClass::pclGetManipClasseBase(const CKLClass* pclClasse) {
  if (m_pclClasse == nullptr || bMemeClasse(m_pclClasse, pclClasse)) return this;
  for (const auto& p : m_tabBase) {
    if (bMemeClasse(p->m_pclClasse, pclClasse)) return p.get();
    // The whole subtree of one base is searched before the next base, so for a class inherited by
    // two paths the first path wins.
    if (CKLManipClass* pcl = p->pclGetManipClasseBase(pclClasse)) return pcl;
  }
  return nullptr;
}

CKLManipClass* CKLManipClass::pclGetManipClasseBase(const wchar_t* pszNom) {
  constexpr unsigned int kSANS_CASSE_NI_ACCENT = 3;
  const auto bNom = [pszNom](const CKLManipClass& cl) {
    return cl.m_pclClasse != nullptr && pszNom != nullptr &&
           STR_nCompareW(cl.m_pclClasse->clGetNom().pszGet(), pszNom, kSANS_CASSE_NI_ACCENT) == 0;
  };
  if (bNom(*this)) return this;
  for (const auto& p : m_tabBase) {
    if (bNom(*p)) return p.get();
    if (CKLManipClass* pcl = p->pclGetManipClasseBase(pszNom)) return pcl;
  }
  return nullptr;
}

// ---- Methods

bool CKLManipClass::__bGetRedefinitionRec(const wchar_t* pszNomStandard, STCacheMethode& st) {
  // The most derived class first.
  if (m_pclDerive != nullptr && m_pclDerive->__bGetRedefinitionRec(pszNomStandard, st)) return true;
  // Reached only when no more derived node answered. From the node of a base A, with B deriving
  // from it and C at the root, C is asked first, then B, then A; if B redefines the method, A is
  // not looked up.
  if (m_pclClasse == nullptr || pszNomStandard == nullptr) return false;
  const CInfoMethode* pclMethode = m_pclClasse->_pclGetInfoMethodeClasse(pszNomStandard, nullptr);
  if (pclMethode == nullptr) return false;
  CCodeInfo* pcl = pclInfoMethode(m_pclClasse, pclMethode);
  if (pcl == nullptr) return false;
  st.pclRedefinition = pcl;
  st.pclNoeudRedefinition = this;
  return true;
}

CCodeInfo* CKLManipClass::pclGetMethodeGenerique(const wchar_t* pszNomStandard, const CInfoMethode* pclMethode,
                                                 int nIndice, bool bNonVirtuel, CKLManipClass** ppclNoeud) {
  if (ppclNoeud != nullptr) *ppclNoeud = nullptr;
  if (pclMethode == nullptr) return nullptr;
  auto* pclProprietaire = dynamic_cast<CKLClass*>(pclMethode->pclProprietaire);
  CKLManipClass* pclNoeud = pclProprietaire != nullptr ? pclGetManipClasseBase(pclProprietaire) : nullptr;
  if (pclNoeud == nullptr || pclNoeud->m_pclClasse == nullptr) return nullptr;
  // nIndice counts within the owning class, not the root's, and selects the slot; an index taken
  // from another class would pick an unrelated method's slot.
  if (nIndice < 0 || nIndice >= pclNoeud->m_nNbMethode) return nullptr;
  CVerrouCacheClasse clVerrou(*pclNoeud->m_pclClasse);
  STCacheMethode& st = pclNoeud->m_tabMethode[static_cast<size_t>(nIndice)];
  if ((pclMethode->nAcces & kACCES_VIRTUEL) != 0 && !bNonVirtuel) {
    // The search includes the declaring node itself, so a method that nobody redefines can resolve
    // to its own declaration. A failed search leaves the slot empty: the code as declared is used
    // and the next call searches again.
    if (st.pclRedefinition == nullptr) pclNoeud->__bGetRedefinitionRec(pszNomStandard, st);
    if (st.pclRedefinition != nullptr) {
      if (ppclNoeud != nullptr) *ppclNoeud = st.pclNoeudRedefinition;
      return st.pclRedefinition;
    }
  }
  if (st.pclDirect == nullptr) st.pclDirect = pclInfoMethode(pclNoeud->m_pclClasse, pclMethode);
  if (ppclNoeud != nullptr) *ppclNoeud = pclNoeud;
  return st.pclDirect;
}

// ---- Properties

bool CKLManipClass::__bGetRedefinitionRec(const wchar_t* pszNomStandard, CAccesPropriete& cl) {
  // The chain of derived nodes, most derived first, then this node.
  std::vector<CKLManipClass*> tabChaine;
  for (CKLManipClass* p = this; p != nullptr; p = p->m_pclDerive) tabChaine.push_back(p);
  for (auto it = tabChaine.rbegin(); it != tabChaine.rend(); ++it) {
    CKLManipClass* p = *it;
    if (p->m_pclClasse == nullptr) continue;
    auto* pclPropriete = dynamic_cast<const CInfoPropriete*>(
        p->m_pclClasse->_pclGetInfoProprieteClasse(pszNomStandard, false, nullptr, nullptr));
    if (pclPropriete == nullptr) continue;
    cl = CAccesPropriete(pclPropriete, p->m_pclClasse, p);
    return true;
  }
  return false;
}

CKLManipClass::STCachePropriete* CKLManipClass::__pstRemplitPropriete(int nIndice, const CInfoPropriete* pclPropriete,
                                                                       bool bSansRedefinition) {
  if (m_pclClasse == nullptr || nIndice < 0 || nIndice >= m_nNbPropriete) return nullptr;
  CVerrouCacheClasse clVerrou(*m_pclClasse);
  STCachePropriete& st = m_tabPropriete[static_cast<size_t>(nIndice)];
  if (!st.bDeclaree) {
    st.clDeclaree = CAccesPropriete(pclPropriete, m_pclClasse, this);
    st.bDeclaree = true;
  }
  // The two halves of the slot fill separately: a request without redefinition leaves clRedefinie
  // alone, and a later one completes it. The flag stays false when the search finds nothing, so
  // the next request tries again.
  if (!bSansRedefinition && !st.bRedefinie) {
    st.bRedefinie = __bGetRedefinitionRec(pclPropriete->clNomStandard.pszGet(), st.clRedefinie);
  }
  // The pointer leads into the node's array and outlives the lock; it holds until the node is
  // prepared again or destroyed.
  return &st;
}

CKLManipClass::STCachePropriete* CKLManipClass::pstGetPropriete(const wchar_t* pszNomStandard, bool bSansRedefinition) {
  if (m_pclClasse == nullptr || pszNomStandard == nullptr) return nullptr;
  int nIndice = -1;
  auto* pclPropriete = dynamic_cast<const CInfoPropriete*>(
      m_pclClasse->_pclGetInfoProprieteClasse(pszNomStandard, false, nullptr, &nIndice));
  if (pclPropriete != nullptr) return __pstRemplitPropriete(nIndice, pclPropriete, bSansRedefinition);
  for (const auto& p : m_tabBase) {
    if (STCachePropriete* pst = p->pstGetPropriete(pszNomStandard, bSansRedefinition)) return pst;
  }
  return nullptr;
}

CKLManipClass::STCachePropriete* CKLManipClass::pstGetPropriete(const wchar_t* /*pszNomStandard*/,
                                                                const CInfoPropriete* pclPropriete, int nIndice) {
  if (pclPropriete == nullptr) return nullptr;
  auto* pclProprietaire = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
  CKLManipClass* pclNoeud = pclProprietaire != nullptr ? pclGetManipClasseBase(pclProprietaire) : nullptr;
  // The name argument is ignored: the redefinition search uses the description's own standard
  // name, and it is always requested here.
  return pclNoeud != nullptr ? pclNoeud->__pstRemplitPropriete(nIndice, pclPropriete, false) : nullptr;
}

}  // namespace vj
