// CKLManipClass: the manipulator tree of a class. A class's root node
// describes instances of exactly that class; it owns one child node per
// direct base, each of which owns nodes for its own bases, so one tree
// describes every base part of the root's instances. A node knows where its
// part starts in the root's member memory (and counting the root's instance
// header area, 24 bytes for classes, 0 for structures) and where its
// critical sections start among the root instance's.
//
// Each node caches, per method of its class, the code declared there and
// the code of the most derived redefinition (virtual dispatch), and per
// property of its class the accessors as declared and as most derived.
// Slots go from empty to filled once, under the cache lock of the class
// that owns the node (taken only while several language threads run); the
// execution information they hold belongs to the execution contexts and is
// never freed here.
//
// CAccesPropriete (CInfoPropriete.h) is the property record a node keeps.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/classes/CInfoPropriete.h"

namespace vj {

class CCodeInfo;
class CInfoMethode;
class CKLClass;

class CKLManipClass {
 public:
  // One method of the node's class.
  struct STCacheMethode {
    CCodeInfo* pclDirect = nullptr;        // the method as declared in this class
    CCodeInfo* pclRedefinition = nullptr;  // the most derived redefinition
    CKLManipClass* pclNoeudRedefinition = nullptr;
  };
  // One property of the node's class: as declared, and most derived.
  struct STCachePropriete {
    CAccesPropriete clDeclaree;
    CAccesPropriete clRedefinie;
    bool bDeclaree = false;
    bool bRedefinie = false;
  };

  explicit CKLManipClass(CKLClass* pclClasse = nullptr) noexcept : m_pclClasse(pclClasse) {}
  CKLManipClass(const CKLManipClass&) = delete;
  CKLManipClass& operator=(const CKLManipClass&) = delete;
  ~CKLManipClass();

  // Prepares the node for pclClasse: its part nOffset bytes into the root's
  // member memory (nOffsetEntete counting the root's header area), its
  // critical sections from nOffsetSection; both caches empty; one child per
  // base entry of the class with the entry's offsets added. A node already
  // prepared is emptied first. The class loader prepares each class's root
  // before any class initialisation code of the batch runs.
  void InitManipClassRec(CKLClass* pclClasse, u32 nOffset, i32 nOffsetSection, u32 nOffsetEntete,
                         CKLManipClass* pclDerive = nullptr);
  // Whether InitManipClassRec has run (a new class's root is empty).
  bool bPrepare() const noexcept { return m_bPrepare; }

  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  CKLManipClass* pclGetDerive() const noexcept { return m_pclDerive; }
  // The part offset in the root's member memory.
  u32 nGetOffset() const noexcept { return m_nOffset; }
  i32 nGetOffsetSection() const noexcept { return m_nOffsetSection; }
  // The part offset counted from the header area (part offset + the root's
  // header size).
  u32 nGetOffsetEntete() const noexcept { return m_nOffsetEntete; }
  // The root's instance header size.
  u32 nGetTailleEntete() const noexcept { return m_nOffsetEntete - m_nOffset; }

  // The direct base nodes, in base order.
  int nGetNbAncetre() const noexcept { return static_cast<int>(m_tabBase.size()); }
  CKLManipClass* pclGetManipAncetre() noexcept { return m_tabBase.empty() ? nullptr : m_tabBase.data()->get(); }
  CKLManipClass* pclGetManipAncetre(int i) const noexcept {
    return i >= 0 && i < nGetNbAncetre() ? m_tabBase[static_cast<size_t>(i)].get() : nullptr;
  }
  // The node of that class in the tree below this one (this one included),
  // depth first, bases in order; two classes match when they are one
  // object or have the same library index entry. A node without class
  // matches. Null when absent.
  CKLManipClass* pclGetManipClasseBase(const CKLClass* pclClasse);
  // The same by class name (case and accents ignored).
  CKLManipClass* pclGetManipClasseBase(const wchar_t* pszNom);

  // The code of a method of the tree (its description and its index in its
  // owning class): virtual methods (access bit 0x80) not called
  // non-virtually run their most derived redefinition, anything else the
  // code as declared. *ppclNoeud receives the node that holds the code.
  // Null when the tree has no node of the owning class or no code is found.
  CCodeInfo* pclGetMethodeGenerique(const wchar_t* pszNomStandard, const CInfoMethode* pclMethode, int nIndice,
                                    bool bNonVirtuel, CKLManipClass** ppclNoeud);
  // The property entry of that standard name, found in this node's class
  // or depth first in its bases; with redefinitions unless bSansRedefinition.
  STCachePropriete* pstGetPropriete(const wchar_t* pszNomStandard, bool bSansRedefinition);
  // The same for a property description and its index in its owning class.
  STCachePropriete* pstGetPropriete(const wchar_t* pszNomStandard, const CInfoPropriete* pclPropriete, int nIndice);

 private:
  // Fills the redefinition slot of a method (most derived class first).
  bool __bGetRedefinitionRec(const wchar_t* pszNomStandard, STCacheMethode& st);
  // Fills the redefined record of a property (most derived class first).
  bool __bGetRedefinitionRec(const wchar_t* pszNomStandard, CAccesPropriete& cl);
  STCachePropriete* __pstRemplitPropriete(int nIndice, const CInfoPropriete* pclPropriete, bool bSansRedefinition);
  void __Vide();

  CKLClass* m_pclClasse;
  CKLManipClass* m_pclDerive = nullptr;
  std::vector<std::unique_ptr<CKLManipClass>> m_tabBase;
  std::unique_ptr<STCacheMethode[]> m_tabMethode;
  std::unique_ptr<STCachePropriete[]> m_tabPropriete;
  int m_nNbMethode = 0;
  int m_nNbPropriete = 0;
  u32 m_nOffset = 0;
  i32 m_nOffsetSection = 0;
  u32 m_nOffsetEntete = 0;
  bool m_bPrepare = false;
};

}  // namespace vj
