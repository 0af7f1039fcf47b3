// CChargeClasseCollection: the classes and procedure collections that the
// sets of a project or component declare, gathered set by set while the
// library files are read and initialised together once everything is read:
// every class of every set first, then every collection. The gathering
// belongs to one declaration; it is used by one thread.
//
// CChargeClasseCollectionEnsemble: what one set contributes (its classes,
// its collections); its set gives the execution context that initialises
// them.
#pragma once

#include <memory>
#include <vector>

#include "util/strings/CTString.h"

namespace vj {

class CEnsembleBase;
class CKLClass;
class CThread;
class CXError;
struct CDescriptionCollectionProcedure;

// One collection to declare: its name, and its description once found.
struct STChargeCollection {
  CTString sNom;
  CDescriptionCollectionProcedure* pclDescription = nullptr;  // out; not owned
};

class CChargeClasseCollectionEnsemble {
 public:
  explicit CChargeClasseCollectionEnsemble(CEnsembleBase* pclEnsemble) : m_pclEnsemble(pclEnsemble) {}

  CEnsembleBase* pclGetEnsemble() const { return m_pclEnsemble; }
  void AjouteClasse(CKLClass* pclClasse) { m_tabClasse.push_back(pclClasse); }
  void AjouteCollection(const STChargeCollection& st) { m_tabCollection.push_back(st); }
  int nGetNbClasse() const { return static_cast<int>(m_tabClasse.size()); }
  CKLClass* pclGetClasse(int i) const { return m_tabClasse[static_cast<std::size_t>(i)]; }
  int nGetNbCollection() const { return static_cast<int>(m_tabCollection.size()); }
  STChargeCollection& stGetCollection(int i) { return m_tabCollection[static_cast<std::size_t>(i)]; }

  // Hand the record to the set's execution context; false (the reason in
  // the error given) when it fails, or when the set has no context.
  bool bInitialiseClasse(CThread* pclThread, CXError* pclErreur);
  bool bInitialiseCollection(CThread* pclThread, CXError* pclErreur);

 private:
  CEnsembleBase* m_pclEnsemble;  // not owned
  std::vector<CKLClass*> m_tabClasse;
  std::vector<STChargeCollection> m_tabCollection;
};

class CChargeClasseCollection {
 public:
  // The set's record, searched by the set; made and appended when absent
  // and bCree is set, else none.
  CChargeClasseCollectionEnsemble* pclGetEnsemble(CEnsembleBase* pclEnsemble, bool bCree);
  int nGetNbEnsemble() const { return static_cast<int>(m_tabEnsemble.size()); }
  // Every set's classes in order, then every set's collections in order;
  // the first failure stops with false.
  bool bInitialiseClasseCollection(CThread* pclThread, CXError* pclErreur);

 private:
  std::vector<std::unique_ptr<CChargeClasseCollectionEnsemble>> m_tabEnsemble;
};

}  // namespace vj
