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
// Structures are declared by the elements of the context with their
// description kept unread (bDecritStructure), and read on the first
// request (pclChargeStructure); a request made while the structure is
// being read answers it unread. A name with a dot names a component (a
// structure or type of its loader) or an element whose code is loaded
// first; then the parent internal component's loader is searched.
//
// Start and end: bChargeListeClasse gathers the classes not yet prepared,
// bInitNouvelleClasse prepares every root handle of the batch before any
// class initialisation code runs; the initialised classes are kept most
// recent first, so that termination runs in the reverse order of
// initialisation. Ending the classes of one library also forgets the
// structures and the enumerations and combinations its elements declared.
//
// No lock: a loader is used by its context's thread; reference counts of
// what it holds change atomically while several threads run.
#pragma once

#include <vector>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/classes/CGestPOO.h"
#include "vm/classes/CKLStructure.h"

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
    // The component of a qualified name as the context's component lookup
    // answers: 0 found (its loader given), 1 no such component, 2 a
    // failure already reported, else another failure.
    virtual int veGetComposant(const wchar_t* pszNom, CGestPOOExec*& pclGestPOO, CXError* pclErreur) {
      pclGestPOO = vpclGetGestComposant(pszNom, pclErreur);
      return pclGestPOO != nullptr ? 0 : 1;
    }
    // A new structure (one reference for the caller) declared by that
    // element; null when the context cannot make run-time structures. A
    // plain run-time structure by default.
    virtual CKLStructure* vpclNouvelleStructure(const wchar_t* pszNom, CElementExecution* pclElement);
    // Loads the code of the element of that name (its types are then
    // declared); false with the error filled.
    virtual bool vbForceChargementCode(const wchar_t* /*pszNom*/, CXError* /*pclErreur*/) { return false; }
    // The loader of the context's parent internal component, when there is
    // one.
    virtual CGestPOOExec* vpclGetGestParentComposantInterne() { return nullptr; }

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
  CKLCommunClass* vpclGetKLClass(const wchar_t* pszNom) override { return pclGetKLClass(pszNom); }
  int nGetNbClasse() const noexcept { return static_cast<int>(m_tabClasse.size()); }
  CKLClass* pclGetClasse(int i) const { return m_tabClasse[static_cast<size_t>(i)]; }
  // The initialised classes, most recently initialised first.
  const std::vector<CKLClass*>& tabGetClasseInitialisee() const noexcept { return m_tabClasseInitialisee; }
  void _AjouteClasseInitialisee(CKLClass* pclClasse) override;
  // The classes in a debugger dump: a section holding an empty section,
  // the number of classes and, per class in list order, a section { string
  // name, the class object's declaration, the class's static record }; the
  // first class whose record fails ends the list (its section closed) with
  // that status (CKLClassSerialise.cpp).
  int eSauveDumpDebogage(CDumpBuffer& clDump) override;
  // Each class's static block declared to a memory dump, used by the
  // class's execution context.
  void DumpMemoireClasse(CDumpMemoire& clDump) override;

  // ---- Structures.
  // Declares a structure of an element with its description (the bytes
  // from the buffer's cursor, nReste of them) kept unread; a name already
  // declared keeps its structure. False when no structure can be made.
  bool bDecritStructure(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer,
                        u32 nReste) override;
  // A structure by plain or qualified name, read on first request; null
  // with the loader error filled.
  CKLStructure* pclChargeStructure(const wchar_t* pszNom) override;
  // A declared structure by plain name, read or not; null when none.
  CKLStructure* __pclGetStructure(const wchar_t* pszNom) const;
  int nGetNbStructure() const noexcept { return static_cast<int>(m_tabStructure.size()); }

  // A type declared by an element: kept with one reference (the caller
  // keeps its own). False, nothing kept, when the type is null.
  bool bDecritEnumeration(CEnumerationExec* pclType);
  bool bDecritCombinaison(CCombinaisonExec* pclType);
  // A type that an element's code information describes: made for the
  // element under that name, its description read from the buffer's
  // cursor, then kept as above. False, nothing kept, when the description
  // does not read.
  bool bDecritEnumeration(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer) override;
  bool bDecritCombinaison(const wchar_t* pszNom, CElementExecution* pclElement, CVJBufferMark& clBuffer) override;

  // The enumerations and combinations declared, in declaration order.
  int nGetNbTypeUtilisateur() const noexcept { return static_cast<int>(m_tabTypeUtilisateur.size()); }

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
  CEnumerationCombinaisonExec* __pclChercheTypeUtilisateur(const wchar_t* pszNom) const;
  // The search of a structure by name (read when needed), then by the
  // element before the dot, then in the parent internal component.
  CKLStructure* __pclChargeStructure(const wchar_t* pszNom);
  CKLStructure* __pclLitStructure(CKLStructure* pcl);
  void __Erreur2411(const wchar_t* pszNom);
  // Whether a class comes from that library file.
  static bool s_bDeLaBibliotheque(const CKLClass* pclClasse, const CFichierVJLContexte* pclVJL);

  ISource* m_piSource;
  std::vector<CKLClass*> m_tabClasse;  // one reference each
  std::vector<CKLClass*> m_tabClasseInitialisee;  // no reference
  std::vector<CKLStructure*> m_tabStructure;      // one reference each
  CXError m_clErreur;
  std::vector<CEnumerationCombinaisonExec*> m_tabTypeUtilisateur;  // one reference each
};

}  // namespace vj
