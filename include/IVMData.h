// IVMData: the virtual machine's data interface, as the libraries reach it.
//
// The main machine implements it (its primary table) and hands it to the
// libraries it loads (the engine keeps it in its engine manager; the thread
// objects of the utility library call nOperationThread). The slots are in
// the machine's order, which is part of the contract between libraries:
// version, compatibility and library number, three reserved slots, then the
// operations below, then 27 reserved slots (m416EmptyMethodVMData to
// m442EmptyMethodVMData). The main machine answers version
// 22, compatible since 19. An implementation that does not
// serve a slot keeps the answer given here (0, null, nothing done).
#pragma once

#include "include/eLANGUE.h"

namespace vj {

class CElementExecution;
class CSimpleBuffer;
class CTString;
class CVM;
class CXError;
template <typename T>
class CXYString;
struct STGetElementVJL;
struct STGetExecParam;
struct _stINFORESOURCE;
class IElementMultiple;
class IImageLoader;
class IVMEditeurClient;
struct STCompile;
struct _stMyModuleInfo;

class IVMData {
 public:
  // Codes of nOperationThread.
  enum eOPERATIONTHREAD : unsigned int {
    OPTHREAD_PREPARE = 1,        // prepare the calling thread's per-thread state alone
    OPTHREAD_SUPPRIME = 2,       // remove it alone
    OPTHREAD_DEBUT_EXTERNE = 3,  // a thread of another library starts: state + external-thread machine
    OPTHREAD_FIN_EXTERNE = 4,    // that thread ends: machine destroyed, state removed
  };

  virtual int nGetVersion() { return 0; }
  virtual int nGetCompatSince() { return 0; }
  virtual int nGetDllNum() { return 0; }
  virtual void vReserveIVMData1() {}
  virtual void vReserveIVMData2() {}
  virtual void vReserveIVMData3() {}
  // The type of an element named in the execution context; 0 when unknown.
  virtual unsigned long dwGetType(const wchar_t* /*pszNom*/) { return 0; }
  // Element searches: the machine's error on failure, null on success. The
  // names form searches in the current language; the resource form in a
  // library file held in a module's resources.
  virtual CXError* pclGetExec(const wchar_t* /*pszNomLogique*/, const wchar_t* /*pszNomPhysique*/,
                              CSimpleBuffer* /*pclBuffer*/, unsigned int /*nGenre*/, unsigned int /*nFlags*/) {
    return nullptr;
  }
  virtual CXError* pclGetExec(const wchar_t* /*pszNom*/, const _stINFORESOURCE* /*pstRessource*/,
                              CSimpleBuffer* /*pclBuffer*/, unsigned int /*nGenre*/, unsigned int /*nFlags*/,
                              CVM* /*pclVM*/) {
    return nullptr;
  }
  virtual CXError* pclGetExec2_OBSOLETE(const wchar_t* /*pszNomLogique*/, const wchar_t* /*pszNomPhysique*/,
                                        CSimpleBuffer* /*pclBuffer*/, unsigned int /*nGenre*/,
                                        CTString* /*pstrTexte*/, unsigned int /*nFlags*/) {
    return nullptr;
  }
  virtual const wchar_t* pszGetNomFenetreImpression_OBSOLETE() { return nullptr; }
  virtual CXError* pclGetExecEx(STGetExecParam* /*pst*/) { return nullptr; }
  virtual unsigned int nGetModeExecution() const { return 0; }
  // Numbered requests of the libraries; 0 for an action not served. Action
  // 13 asks about the code treatment that is running: item 1 its caption, 2
  // its name (wide texts), 3 its line; null or 0 when none.
  virtual unsigned long dwActionGenerique(unsigned int /*nAction*/, unsigned long /*nParametre*/) { return 0; }
  virtual int eGetInformationPage(int /*nInformation*/, void* /*pResultat*/) { return 0; }
  // 0 found, 1 not found, 2 error.
  virtual int eGetElement(STGetElementVJL* /*pst*/, CXError* /*pclErreur*/) { return 1; }
  // Compiles a request of dynamic code; 0 on failure with the error filled.
  virtual unsigned long dwCompile(STCompile* /*pstCompile*/, CXError* /*pclErreur*/) { return 0; }
  // Prepares or removes the machine's per-thread state of the calling
  // thread (codes above); other codes do nothing and give 0.
  virtual int nOperationThread(unsigned int nCode) = 0;
  virtual eLANGUE eGetLangueCourante() const { return LANGUE_AUCUNE; }
  // The multi-language element of the execution context (one reference).
  virtual IElementMultiple* piGetElementMultiple() { return nullptr; }
  virtual IVMEditeurClient* piGetEditeurClient() { return nullptr; }
  // The directory of an identifier into a buffer of 261 characters.
  virtual bool bRemplitRepertoire(wchar_t* /*pszBuffer*/, int /*nRepertoire*/, unsigned int /*nFlags*/) {
    return false;
  }
  // Closes again the library file that the element holds.
  virtual void FermeVJLElement(CElementExecution* /*pclElement*/) {}
  // The language's name of a type.
  virtual void RemplitNomType(unsigned short /*nType*/, CXYString<wchar_t>& /*strNom*/) {}
  virtual IImageLoader* vpiAsImageLoader() { return nullptr; }
  virtual void m416EmptyMethodVMData() {}
  virtual void m417EmptyMethodVMData() {}
  virtual void m418EmptyMethodVMData() {}
  virtual void m419EmptyMethodVMData() {}
  virtual void m420EmptyMethodVMData() {}
  virtual void m421EmptyMethodVMData() {}
  virtual void m422EmptyMethodVMData() {}
  virtual void m423EmptyMethodVMData() {}
  virtual void m424EmptyMethodVMData() {}
  virtual void m425EmptyMethodVMData() {}
  virtual void m426EmptyMethodVMData() {}
  virtual void m427EmptyMethodVMData() {}
  virtual void m428EmptyMethodVMData() {}
  virtual void m429EmptyMethodVMData() {}
  virtual void m430EmptyMethodVMData() {}
  virtual void m431EmptyMethodVMData() {}
  virtual void m432EmptyMethodVMData() {}
  virtual void m433EmptyMethodVMData() {}
  virtual void m434EmptyMethodVMData() {}
  virtual void m435EmptyMethodVMData() {}
  virtual void m436EmptyMethodVMData() {}
  virtual void m437EmptyMethodVMData() {}
  virtual void m438EmptyMethodVMData() {}
  virtual void m439EmptyMethodVMData() {}
  virtual void m440EmptyMethodVMData() {}
  virtual void m441EmptyMethodVMData() {}
  virtual void m442EmptyMethodVMData() {}

 protected:
  ~IVMData() = default;
};

}  // namespace vj
