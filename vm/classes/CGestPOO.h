// CGestPOO: the class loader of an execution context, as the links of
// compiled code to enumerations and combinations need it: the user type of
// a qualified name, in the class loader of the named component when one is
// given, with its real values or options built on the first request; and,
// as the context needs it when a library goes or the context ends, the
// termination code and the end of the classes of a library; and, as the
// declaration of a library's classes needs it, the loading of a list of
// classes and the initialisation of those a declaration gathered. The class
// loader's own home builds it on this base (its descriptions, the reading
// of declared types and the registry by name).
//
// Types handed out are not counted for the caller: the class loader keeps
// them alive as long as the context.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CBaseTypeStructure;
class CChargeClasseCollectionEnsemble;
class CCombinaisonExec;
class CDumpBuffer;
class CDumpMemoire;
class CElementExecution;
class CEnsembleBase;
class CKLClass;
class CKLCommunClass;
class CEnumerationExec;
class CFichierVJLContexte;
class CVJBufferMark;
class CVM;
class CXError;

class CGestPOO {
 public:
  // Null when there is no such type, or when its values or options could
  // not be built.
  virtual CEnumerationExec* pclGetEnumeration(const wchar_t* pszNom, const wchar_t* pszComposante) = 0;
  virtual CCombinaisonExec* pclGetCombinaison(const wchar_t* pszNom, const wchar_t* pszComposante) = 0;
  // The description of the structure of that name, loaded when needed;
  // null when there is none.
  virtual CBaseTypeStructure* pclChargeStructure(const wchar_t* /*pszNom*/) { return nullptr; }
  // Runs the termination code of the classes declared from that library
  // (of every class without one) on the machine; false at the first
  // failure, the reason in the error given.
  virtual bool bExecuteTerminaisonClasse(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) = 0;
  // Ends the classes of that library (every class without one); no code of
  // the application runs.
  virtual void TermineClasse(CFichierVJLContexte* pclVJL) = 0;
  // Loads the classes of a library file named in the list (its entries of
  // kind 4 for the set given) and adds each to the set's record of the
  // declaration; false at the first failure, the reason in the error given.
  virtual bool bChargeListeClasse(CFichierVJLContexte* pclVJL, const std::vector<CTString>& tabNom,
                                  CEnsembleBase* pclEnsemble, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                  CXError* pclErreur) = 0;
  // Initialises the classes of a set's record on the machine given.
  virtual bool bInitNouvelleClasse(CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) = 0;
  // The class of that standard name (the context's own classes); none.
  virtual CKLCommunClass* pclGetClasseStandard(const wchar_t* /*pszNomStandard*/) { return nullptr; }
  // A class by plain or qualified name, loaded when needed (what the type
  // manager of an element answers); a loader that cannot load classes
  // gives those it has, by standard name.
  virtual CKLCommunClass* vpclGetKLClass(const wchar_t* pszNom);
  // A class whose initialisation has completed: it goes to the front of
  // the initialised classes (terminated first). Nothing for a loader that
  // keeps no classes.
  virtual void _AjouteClasseInitialisee(CKLClass* /*pclClasse*/) {}
  // Declares the memory of the classes (their static blocks and
  // instances) to a memory dump; nothing for a class loader that keeps no
  // classes.
  virtual void DumpMemoireClasse(CDumpMemoire& /*clDump*/) {}
  // The classes in a debug dump: 0, else the code of the first class that
  // failed. A class loader that keeps no classes writes an empty section.
  virtual int eSauveDumpDebogage(CDumpBuffer& clDump);
  // Declares a type that an element's code information describes (its
  // description at the buffer's cursor, the buffer ending with it): a
  // combination, an enumeration, a structure. False refuses the element's
  // code. A class loader that cannot read type descriptions refuses them.
  virtual bool bDecritCombinaison(const wchar_t* /*pszNom*/, CElementExecution* /*pclElement*/,
                                  CVJBufferMark& /*clBuffer*/) {
    return false;
  }
  virtual bool bDecritEnumeration(const wchar_t* /*pszNom*/, CElementExecution* /*pclElement*/,
                                  CVJBufferMark& /*clBuffer*/) {
    return false;
  }
  virtual bool bDecritStructure(const wchar_t* /*pszNom*/, CElementExecution* /*pclElement*/,
                                CVJBufferMark& /*clBuffer*/, u32 /*nReste*/) {
    return false;
  }

 protected:
  ~CGestPOO() = default;
};

}  // namespace vj
