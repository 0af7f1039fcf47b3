// CContexteCollectionProcedure: one procedure collection running in a client
// context. It holds the collection's global variables (it is their variable
// manager) and stands, for logs, dumps and the debugger, as a named running
// element of kind 1 (a collection). The client context makes it when the
// collection is declared and finds it again by the collection's name.
//
// It counts one use of its description (CDescriptionCollectionProcedure)
// from construction to destruction, without ever destroying it: the
// descriptions belong to the execution context.
//
// What the client context asks of it (virtual, so that a context may make
// its own kind): its library file, the run of its declaration and of its
// termination code, and its end.
//
// Threads: made, run and ended by the thread that declares the collection in
// its context (the context's owner); only the use count of the description
// changes atomically, since descriptions are shared by the collection
// contexts of several threads.
#pragma once

#include "vm/code/CGestVar.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

class CDumpMemoire;
class CFichierVJLContexte;
class CXError;
struct CDescriptionCollectionProcedure;

class CContexteCollectionProcedure : public CGestVar, public CInstanceElementNom {
 public:
  // Treatment kinds of a collection's own code (element identifier of the
  // collection, looked up by the collection's name).
  static constexpr u32 kTRAITEMENT_DECLARATION = 0xB0000;
  static constexpr u32 kTRAITEMENT_TERMINAISON = 0xB0002;
  // Answers of the element-instance identity.
  static constexpr u32 kTYPE_PARENT_PROJET = 7;
  static constexpr int kLOG_INIT = 7;
  static constexpr int kLOG_DESC = 10;

  // REQUIRES: pclDescription is not null and outlives this context.
  CContexteCollectionProcedure(CDescriptionCollectionProcedure* pclDescription, CVM* pclVM);
  CContexteCollectionProcedure(const CContexteCollectionProcedure&) = delete;
  CContexteCollectionProcedure& operator=(const CContexteCollectionProcedure&) = delete;
  // The instance part goes first, then the variables (base order).
  ~CContexteCollectionProcedure() override;

  CDescriptionCollectionProcedure* pclGetDescriptionCollection() const { return m_pclDescription; }
  // The collection's name (its element's logical name; empty without one).
  const wchar_t* pszGetNom() const;

  // ---- What the client context asks.
  // The library file of the collection's element; none when it comes from
  // no library file.
  virtual CFichierVJLContexte* vpclGetFichierVJL() const;
  virtual CDescriptionCollectionProcedure* vpclGetDescription() const { return m_pclDescription; }
  // The declaration treatment (kind 0xB0000 of the collection), when it
  // exists and has code, run on the machine (referenced for the run); true
  // without one; false with the reason in the error given.
  virtual bool vbExecuteDeclaration(CVM* pclVM, CXError* pclErreur);
  // The termination treatment (kind 0xB0002) when it has code, then the
  // release of the variables on the machine; false at the first failure.
  virtual bool vbExecuteTerminaison(CVM* pclVM, CXError* pclErreur);
  // Ends and frees the variables; no code of the application runs.
  virtual void vTermine(CVM* pclVM);

  // The debug dump record: a section holding an empty section, the
  // variables (with the collection's element as type manager) and, when
  // they were written without error, one more empty section. 0 when
  // written, else the error code of the variables.
  int eSauveDumpDebogage(CDumpBuffer& clBuffer);
  // The memory dump's entry: the collection's variables (zone kind 28,
  // the collection's name) under the machine's current element context.
  void DumpMemoire(CDumpMemoire& clDump);

  // ---- Identity of the running element.
  u32 vdwGetTypeParentProjet() override { return kTYPE_PARENT_PROJET; }
  int vnGetLogInit() override { return kLOG_INIT; }
  int vnGetLogDesc() override { return kLOG_DESC; }
  void vGetNomCompletElement(CTString* pclNom) override;
  const wchar_t* vpszGetNomCompletElement() override { return pszGetNom(); }
  const wchar_t* vpszGetNomCourtElement() override { return pszGetNom(); }

 protected:
  // Runs the collection's treatment of that kind: true when it has none or
  // no code, else the run's answer.
  bool _bExecuteTraitement(u32 nTraitement, CVM* pclVM, CXError* pclErreur);

 private:
  CDescriptionCollectionProcedure* m_pclDescription;  // not owned
};

}  // namespace vj
