// CContexteClient: the procedure collections declared in an execution
// context (its base), in declaration order, and their ends: the termination
// code of the collections of one library (or of all), last declared first,
// then their end.
//
// CContexteCollectionProcedure: one declared collection as the context sees
// it. Its own home (its variables, its declaration and termination
// treatments, its log records) builds on this interface; the context only
// needs its library, its termination code and its end.
//
// CDescriptionCollectionProcedure: a collection known to the context: its
// code element and two words (the third's bit 0 lets another library supply
// the collection again).
//
// Threads: used by the threads that own the context; its termination runs
// on the thread that ends the context or unloads the library.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CElementExecution;
class CFichierVJLContexte;
class CVM;
class CXError;
struct CDescriptionCollectionProcedure;

class CContexteCollectionProcedure {
 public:
  virtual ~CContexteCollectionProcedure() = default;
  // The library file context of the collection's element; null when it
  // comes from no library file.
  virtual CFichierVJLContexte* vpclGetFichierVJL() const = 0;
  // Its termination treatment (when it has code), then the release of its
  // variables on the machine and the log of its end; false at the first
  // failure, the reason in the error given.
  virtual bool vbExecuteTerminaison(CVM* pclVM, CXError* pclErreur) = 0;
  // Ends its variables; no code of the application runs.
  virtual void vTermine(CVM* pclVM) = 0;
  // The description it was declared for; none for a collection made
  // without one.
  virtual CDescriptionCollectionProcedure* vpclGetDescription() const { return nullptr; }
  // Its declaration treatment (when it has code), the machine referenced
  // for the run; true without one.
  virtual bool vbExecuteDeclaration(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
};

struct CDescriptionCollectionProcedure {
  CElementExecution* pclElement = nullptr;
  u32 nMot2 = 0;
  u32 nMot3 = 0;
};

class CContexteClient {
 public:
  CContexteClient() = default;
  CContexteClient(const CContexteClient&) = delete;
  CContexteClient& operator=(const CContexteClient&) = delete;
  virtual ~CContexteClient();

  // Appends a declared collection (taken over).
  void AjouteCollection(CContexteCollectionProcedure* pclCollection);
  // The collection declared for that description; none.
  CContexteCollectionProcedure* pclGetCollection(const CDescriptionCollectionProcedure* pclDescription) const;
  // Declares the collection of a description once: a collection already
  // declared for it answers true; otherwise a new collection context is
  // made (_vpclNouvelleCollection), appended, and its declaration code
  // runs; the result is the run's. A context that cannot make collection
  // contexts fails with an internal error (3016).
  bool bDeclarationCollection(CDescriptionCollectionProcedure* pclDescription, CVM* pclVM, CXError* pclErreur);
  int nGetNbCollection() const { return static_cast<int>(m_tabCollection.size()); }
  CContexteCollectionProcedure* pclGetCollection(int i) const { return m_tabCollection[static_cast<std::size_t>(i)].get(); }

  // The termination code of the collections of that library (of every
  // collection without one), last declared first, the machine referenced
  // for the whole walk; false at the first failure.
  bool bExecuteTerminaisonCollection(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur);
  // Ends and deletes those collections, last first (every one without a
  // library: the table is emptied).
  void TermineCollection(CFichierVJLContexte* pclVJL, CVM* pclVM);

 private:
  static bool __s_bConcerne(const CContexteCollectionProcedure* p, const CFichierVJLContexte* pclVJL) {
    return pclVJL == nullptr || p->vpclGetFichierVJL() == pclVJL;
  }

  std::vector<std::unique_ptr<CContexteCollectionProcedure>> m_tabCollection;

 protected:
  // A new collection context for a description (the caller takes it); the
  // collection contexts' own home gives them. None here.
  virtual CContexteCollectionProcedure* _vpclNouvelleCollection(CDescriptionCollectionProcedure* /*pclDescription*/,
                                                                CVM* /*pclVM*/) {
    return nullptr;
  }
};

}  // namespace vj
