// CGestPOOExec: the class loader of one execution context. It turns the
// compiled descriptions of the context's classes into run-time classes on
// demand, keeps them for the life of the context (one reference each, in
// registration order), and frees them at the end (Term). Enumerations and
// combinations declared by the context's elements are kept in its user-type
// list.
//
// A class is registered before its description is read, so that a base
// named by the description that names the class itself, directly or
// through its bases, finds the class's own entry instead of loading it
// again. A class whose description does not read is taken out and
// released; the loader error then holds the reader's error, else 2408 with
// the class name. An unknown class gives 2411.
//
// Where the classes come from (the element of kind 4 of a name in the
// context's set, the run-time class made for it, the type manager its
// description is read against, the loader of a component) is the context's
// (ISource); the run-time class completes what it is made with.
//
// No lock: a loader is used by its context's thread; reference counts of
// what it holds change atomically while several threads run.
#pragma once

#include <vector>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/classes/CGestPOO.h"

namespace vj {

class CCombinaisonExec;
class CEnumerationCombinaisonExec;
class CEnumerationExec;
class CKLClass;
class CSimpleBuffer;
class IGestType;

class CGestPOOExec : public CGestPOO {
 public:
  class ISource {
   public:
    // A new run-time class (one reference for the caller) for the class
    // element of that name, with its description bytes and the type
    // manager of its element; null with the error filled when there is no
    // such element.
    virtual CKLClass* vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                                     CXError* pclErreur) = 0;
    // The loader of a component of the context, loaded when needed; null
    // (the error filled when it can say why) when it cannot be.
    virtual CGestPOOExec* vpclGetGestComposant(const wchar_t* pszNom, CXError* pclErreur) = 0;

   protected:
    ~ISource() = default;
  };

  explicit CGestPOOExec(ISource* piSource);
  // REQUIRES: Term has run.
  virtual ~CGestPOOExec();

  // A class by plain or qualified (component.class) name, loaded when
  // needed; null with the loader error filled.
  CKLClass* pclGetKLClass(const wchar_t* pszNom);
  CKLClass* pclChargeClasse(const wchar_t* pszNom);
  // Already loaded classes only: by plain name, or by standard name; 2411
  // into the error given when none.
  CKLClass* pclGetClasseUtilisateur(const wchar_t* pszNom, CXError* pclErreur) const;
  CKLClass* pclGetClasseStandard(const wchar_t* pszNomStandard, CXError* pclErreur) const;
  CKLCommunClass* pclGetClasseStandard(const wchar_t* pszNomStandard) override;
  int nGetNbClasse() const noexcept { return static_cast<int>(m_tabClasse.size()); }
  CKLClass* pclGetClasse(int i) const { return m_tabClasse[static_cast<size_t>(i)]; }

  // A type declared by an element: kept with one reference (the caller
  // keeps its own). False, nothing kept, when the type is null.
  using CGestPOO::bDecritCombinaison;
  using CGestPOO::bDecritEnumeration;
  bool bDecritEnumeration(CEnumerationExec* pclType);
  bool bDecritCombinaison(CCombinaisonExec* pclType);

  CXError& clGetErreur() noexcept { return m_clErreur; }

  // Releases every class (descriptions emptied first), then every user
  // type.
  void Term();

  // ---- CGestPOO.
  CEnumerationExec* pclGetEnumeration(const wchar_t* pszNom, const wchar_t* pszComposante) override;
  CCombinaisonExec* pclGetCombinaison(const wchar_t* pszNom, const wchar_t* pszComposante) override;
  bool bExecuteTerminaisonClasse(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) override;
  void TermineClasse(CFichierVJLContexte* pclVJL) override;
  bool bChargeListeClasse(CFichierVJLContexte* pclVJL, const std::vector<CTString>& tabNom, CEnsembleBase* pclEnsemble,
                          CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) override;
  bool bInitNouvelleClasse(CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) override;

 private:
  CEnumerationCombinaisonExec* __pclGetTypeUtilisateur(const wchar_t* pszNom, const wchar_t* pszComposante);
  void __Erreur2411(const wchar_t* pszNom);

  ISource* m_piSource;
  std::vector<CKLClass*> m_tabClasse;  // one reference each
  CXError m_clErreur;
  std::vector<CEnumerationCombinaisonExec*> m_tabTypeUtilisateur;  // one reference each
};

}  // namespace vj
