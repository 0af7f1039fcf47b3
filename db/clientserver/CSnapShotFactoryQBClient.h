// The client side of a view that a database server built: the factory that
// turns the server's reply to the creation request into a client view, and
// the view's client memory table.
//
// The reply is a message of parts: part 0 the routing of the view's records
// (the view's items come after the routing area), part 1 the memory table's
// information, part 3 the view's state after creation. The view's items are
// those of the item list ("*" or none: every item of the source, in item
// order), as for any view of one source.
#pragma once

#include "db/query/CSnapShotFactory.h"
#include "db/table/CTableMemory.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBConnection;
class CNAQBConnectionDescription;
class CVJBuffer;

// The memory table of a server view (data type 17): a memory table that
// knows the connection description of its server (one reference).
class CTableMemoryQBClient final : public CTableMemory {
 public:
  static constexpr int kTYPE_DONNEES = 17;
  CTableMemoryQBClient(const wchar_t* pszNom, unsigned int nContexte) : CTableMemory(pszNom, nContexte) {}
  ~CTableMemoryQBClient() override;
  void xInit(CTableManager* pclTableManager, CTableDesc* pclDesc, CNAQBConnectionDescription* pclConnexion,
             CDataAccessParameters* pclParametres, IVM* piVM) override;
  CNAQBConnectionDescription* vpclGetNAQBConnectionDescription() const override { return m_pclConnexion; }

 private:
  CNAQBConnectionDescription* m_pclConnexion = nullptr;
};

class CSnapShotFactoryQBClient final : public CSnapShotFactory {
 public:
  using CSnapShotFactory::CSnapShotFactory;
  // The view of one table of the connection's server from the reply;
  // 72326 for a reply that does not read. REQUIRES: a table manager.
  void xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, CDataAccess* pclSource, const wchar_t* pszItems,
                     const CVJBuffer& clReponse);
  i64 llGetRoutingOffset() const { return m_llOffsetRoutage; }

 protected:
  u32 _vnGetRoutingSize() override { return m_nTailleRoutage; }
  void _vxInitSSTable() override;
  CSnapShot* _vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) override;

 private:
  CNAQBConnection* m_pclCnx = nullptr;  // borrowed
  const CVJBuffer* m_pclReponse = nullptr;
  i64 m_llOffsetRoutage = 0;
  u32 m_nTailleRoutage = 0;
};

}  // namespace vj
