// CContexteExecution: an execution context (the project's, a component's, a
// secondary one), as far as the machines that run in it use it so far: its
// project machine, its information slots, and the operations that machines
// forward to it. Every operation answers here as a context without that
// information: nothing found, nothing made. The execution context itself
// (library files, elements, components, resources) comes with the compiled
// code; these defaults are overridden by it.
//
// Shared by the machines of the context; its own Part says how they meet.
#pragma once

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "vm/Source/CStockage.h"

namespace vj {

class CChercheTraitementInterne;
class CCodeBlocExec;
class CCodeInfo;
class CInfoProchainAppel;
class CKLCommunClass;
class CThread;
class CElementExecution;
class CVJBufferMark;
class CVM;
class CXError;
class IComposant;
class IElementMultiple;
class IInfoLangue;
class IInfoProjet;
struct STCompile;
struct STParamProjet;

class CContexteExecution {
 public:
  CContexteExecution() = default;
  CContexteExecution(const CContexteExecution&) = delete;
  CContexteExecution& operator=(const CContexteExecution&) = delete;
  virtual ~CContexteExecution();

  // The context's project machine (the machine of its project element).
  CVM* pclGetVMProjet() const { return m_pclVMProjet; }
  void SetVMProjet(CVM* pclVM) { m_pclVMProjet = pclVM; }
  // The context's information slots.
  CStockage& clGetStockage() { return m_clStockage; }
  // The store of the code blocks the context has loaded (not owned; set by
  // whoever loads them), null before.
  CCodeBlocExec* pclGetCodeBloc() const { return m_pclCodeBloc; }
  void SetCodeBloc(CCodeBlocExec* pclCodeBloc) { m_pclCodeBloc = pclCodeBloc; }
  // Finds a treatment by the lookup's name and element part in the
  // context's code blocks and fills its description and context; false when
  // absent (or without code blocks).
  virtual bool bGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche);

  // The full logical name of the context; empty.
  virtual const wchar_t* vpszGetNomLogiqueComplet();
  // The fixed date (YYYYMMDD) and time (HHMMSSmmm) of the context's test
  // mode; null when the clock runs.
  virtual const wchar_t* vpszGetDateFixe();
  virtual const wchar_t* vpszGetHeureFixe();
  // The information on a language of the project, one reference for the
  // caller; null.
  virtual IInfoLangue* vpiGetInfoLangue(eLANGUE eLangue);
  // A new multi-language element for a language; null.
  virtual IElementMultiple* piCreeElementMultiple(eLANGUE eLangue);
  // The type of an element named in the context; false when not found.
  virtual bool bRechercheElement(const wchar_t* pszNom, unsigned int* pnType, CVM* pclVM, CXError* pclErreur);
  // Compiles a treatment; 0.
  virtual unsigned long dwCompileTraitement(STCompile* pstCompile, CXError* pclErreur);
  // The context's internal component, its project information and project
  // parameters; null.
  virtual IComposant* vpiGetComposantInterne();
  virtual IInfoProjet* vpclGetInfoProjet();
  virtual STParamProjet* vpstGetParamProjet();
  // An item of information of the context; 0.
  virtual unsigned long vdwGetInfoContexte(unsigned int nInfo, unsigned long nParam);
  // Reads the code information block (nLongueur bytes at the buffer's
  // cursor) of an element's code block; false refuses the block. Here: the
  // block is accepted unread.
  virtual bool bDeserialiseInformationCode(CVJBufferMark& clBuffer, u32 nLongueur, CElementExecution* pclElement,
                                           CXError* pclErreur);

  // ---- What the machine's lookups and calls of code ask of the context.
  // The description of an element's treatment by identifier and number: the
  // first form knows several codes per event (overloads), the second one
  // code. Here both ask the code blocks; null when absent.
  virtual CCodeInfo* vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CVM* pclVM,
                                                CXError* pclErreur);
  virtual CCodeInfo* vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CVM* pclVM,
                                               CXError* pclErreur);
  // The execution context of the component of that name, loaded when
  // needed; null with user error 3103 (the name) when there is none. Here:
  // a context without components.
  virtual CContexteExecution* pclChargeComposant(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The class of that name (a component name, a dot and a class name: the
  // class of that component); null, with the error filled when an error
  // object is given. Here: a context without classes (null, no error).
  virtual CKLCommunClass* pclGetClasse(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The context's machine for a thread (made on first request by the
  // contexts that run on several threads). Here: the project machine.
  virtual CVM* pclGetMainVMThread(CThread* pclThread);

 private:
  CVM* m_pclVMProjet = nullptr;
  CCodeBlocExec* m_pclCodeBloc = nullptr;
  CStockage m_clStockage;
};

}  // namespace vj
