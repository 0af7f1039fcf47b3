// CContexteClient: the procedure collections declared in an execution
// context (its base), in declaration order, and their ends: the termination
// code of the collections of one library (or of all), last declared first,
// then their end.
//
// The collection contexts themselves are CContexteCollectionProcedure
// (vm/code): the collection's variables and its running element.
//
// CDescriptionCollectionProcedure: a collection known to the context: its
// code element, the count of the collection contexts that use it, and a word
// whose bit 0 lets another library supply the collection again.
//
// Threads: used by the threads that own the context; its termination runs
// on the thread that ends the context or unloads the library.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/context/IContexteClient.h"

namespace vj {

class CContexteCollectionProcedure;
class CElementExecution;
class CGestVar;
class CDumpBuffer;
class CDumpMemoire;
class CFichierVJLContexte;
class CVM;
class CXError;
struct CDescriptionCollectionProcedure;

struct CDescriptionCollectionProcedure {
  CElementExecution* pclElement = nullptr;
  u32 nMot2 = 0;  // collection contexts using it (changed atomically by them)
  u32 nMot3 = 0;
};

class CContexteClient : public IContexteClient {
 public:
  CContexteClient();
  CContexteClient(const CContexteClient&) = delete;
  CContexteClient& operator=(const CContexteClient&) = delete;
  virtual ~CContexteClient();

  // Appends a declared collection (taken over).
  void AjouteCollection(CContexteCollectionProcedure* pclCollection);
  // The collection declared for that description; none.
  CContexteCollectionProcedure* pclGetCollection(const CDescriptionCollectionProcedure* pclDescription) const;
  // The collection whose element's standard name is that one; none.
  CContexteCollectionProcedure* pclGetCollectionStandard(const wchar_t* pszNomStandard) const;
  // The variables of the collection of that name (any form); none.
  CGestVar* pclGetCollectionUtilisateur(const wchar_t* pszNom) override;
  // Declares the collection of a description once: a collection already
  // declared for it answers true; otherwise a new collection context is
  // made (_vpclNouvelleCollection), its variable table prepared, appended,
  // and its declaration code runs; the result is the run's. A context that
  // cannot make collection contexts fails with an internal error (3016).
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
  // The collections in a debug dump: a section holding an empty section,
  // u32 their count, and for each a section with its name, its object
  // declaration and its own record. 0, else the first failure's code (the
  // sections opened are closed).
  int eSauveDumpDebogage(CDumpBuffer& clDump);
  // Each collection declares its memory to a memory dump, in order.
  void DumpMemoireCollection(CDumpMemoire& clDump);

 private:
  static bool __s_bConcerne(const CContexteCollectionProcedure* p, const CFichierVJLContexte* pclVJL);

  std::vector<std::unique_ptr<CContexteCollectionProcedure>> m_tabCollection;

 protected:
  // A new collection context for a description (the caller takes it).
  virtual CContexteCollectionProcedure* _vpclNouvelleCollection(CDescriptionCollectionProcedure* pclDescription,
                                                                CVM* pclVM);
};

}  // namespace vj
