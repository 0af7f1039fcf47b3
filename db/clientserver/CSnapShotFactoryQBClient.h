// The client side of a view that a database server built: the factory that
// turns the server's reply to the creation request into a client view, and
// the view's client memory table.
//
// The reply is a message of parts: part 0 the routing of the view's records
// (the view's items come after the routing area), part 1 the memory table's
// information, part 2 (when not empty) the source's description as the
// server sends it, which replaces the one the client knows, part 3 the
// view's state after creation. The view's description (data type 17) holds
// the items of the item list ("*" or none: every item of the source, in
// item order), laid out as for any view of one source; a join lays the
// second table's items after the first's.
//
// Three builds: a view on one table, a join of two tables (mode 2048), and
// the result of a query the server ran, whose only description is part 2.
#pragma once

#include <string>
#include <vector>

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
  static constexpr int kMODE_JOINTURE = 2048;

  using CSnapShotFactory::CSnapShotFactory;
  ~CSnapShotFactoryQBClient() override;
  // Every build: 72326 for a reply that does not read; the table
  // manager's errors (a table it does not know) pass on. REQUIRES: a table
  // manager. The view id of the callers is not used.
  // The view of one table of the connection's server (pszItems "*" or
  // empty: every item).
  void xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, const wchar_t* pszTable,
                     const wchar_t* pszIgnore, int nMode, const wchar_t* pszItems, u32 nId,
                     const CVJBuffer& clReponse);
  // The join of two tables on their join items (empty: the first item of
  // the first table, then the first join item).
  void xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, const wchar_t* pszTable,
                     const wchar_t* pszTable2, int nMode, const wchar_t* pszJoin1, const wchar_t* pszJoin2, u32 nId,
                     const CVJBuffer& clReponse);
  // The result of a query the server ran: its description from part 2.
  void xInitQBClient(CNAQBConnection* pclCnx, u32 nId, const wchar_t* pszVue, const CVJBuffer& clReponse);
  i64 llGetRoutingOffset() const { return m_llOffsetRoutage; }
  const CTableDesc* pclGetSourceDesc() const { return m_pclDescSource; }

 protected:
  u32 _vnGetRoutingSize() override { return m_nTailleRoutage; }
  void _vxInitTableDescProperties() override;
  void _vxAddItemsDst(u32 nOffset) override;
  bool _vxbAddItemDst(CItem* pclItem, CDataAccess* pclSource) override;
  void _vxInitSSTable() override;
  CSnapShot* _vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) override;

 private:
  // Parts 0 and 2 of the reply.
  void _DeserializeVueQBClient(const CVJBuffer& clReponse);
  // The view's description, table and object, then part 3.
  void __xConstruit(const wchar_t* pszVue, const CVJBuffer& clReponse);
  // The table manager's description of a table (one reference).
  CTableDesc* __xpclDescription(const wchar_t* pszTable) const;
  // The names of a list, "*" (or nothing) expanded from the description.
  static std::vector<std::wstring> s_xNoms(const wchar_t* pszItems, const CTableDesc* pclDesc);
  // The name the items of a join's table are prefixed with.
  static std::wstring s_sPrefixe(const CTableDesc* pclDesc, const std::wstring& sTable);

  CNAQBConnection* m_pclCnx = nullptr;  // borrowed
  const CVJBuffer* m_pclReponse = nullptr;
  int m_nMode = 0;
  std::wstring m_sTableSource;
  std::wstring m_sTable2;
  CTableDesc* m_pclDescSource = nullptr;  // one reference
  CTableDesc* m_pclDesc2 = nullptr;       // one reference
  const CTableDesc* m_pclDescEnCours = nullptr;  // the source whose items are added
  i64 m_llOffsetRoutage = 0;
  u32 m_nTailleRoutage = 0;
  bool m_bJointure = false;
  bool m_bRequete = false;
  std::wstring m_sJoin1;
  std::wstring m_sJoin2;
  std::vector<std::wstring> m_tabNoms2;
};

}  // namespace vj
