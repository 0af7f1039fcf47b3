/*
 * Builds a client-side view from the server's reply to a view request on one table, a join of two
 * tables or a query. Each xInitQBClient records its sources, reads the routing and the optional
 * description from the reply, lists the item names and ends in __xConstruit. That method makes the
 * view's description, its memory table and the view itself, then loads the view's state. The _vx
 * methods supply the steps particular to this kind of view and work from the members set before,
 * so the order of calls matters. The reply is kept by pointer and must live until the init
 * returns.
 */
#include "db/clientserver/CSnapShotFactoryQBClient.h"

#include <utility>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemNameExtractor.h"
#include "db/manager/CQBManager.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// Source number of the errors thrown directly here. The point number passed with it differs from
// one check to the next, so an error tells which one failed.
constexpr unsigned int kSFQ_SOURCE = 33;
// Numbers of the reply's parts. Parts 0, 1 and 3 are required, and their absence throws; part 2
// may be missing or empty.
constexpr u32 kSFQ_PARTIE_ROUTAGE = 0;
constexpr u32 kSFQ_PARTIE_INFOS = 1;
constexpr u32 kSFQ_PARTIE_DESCRIPTION = 2;
constexpr u32 kSFQ_PARTIE_ETAT = 3;

// Part n of the reply; 72326 when it has none.
void SFQ_xPartie(const CVJBuffer& clReponse, u32 n, CVJBuffer* pclPartie, unsigned int nPoint) {
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), n, pclPartie))
    xThrowError(kSFQ_SOURCE, nPoint, kQB_ERREUR_GPF);
}

// Both names go through QBMISC_sNomCompare first, so two spellings that it maps to the same form
// are equal here.
bool SFQ_bMemeNom(const std::wstring& a, const wchar_t* b) {
  return QBMISC_sNomCompare(a.c_str()) == QBMISC_sNomCompare(b);
}

}  // namespace

CTableMemoryQBClient::~CTableMemoryQBClient() {
  // Gives back the reference taken in xInit; the pointer is null when no connection was given.
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
}

void CTableMemoryQBClient::xInit(CTableManager* pclTableManager, CTableDesc* pclDesc,
                                 CNAQBConnectionDescription* pclConnexion, CDataAccessParameters* pclParametres,
                                 IVM* piVM) {
  CSectionTable cs(this);
  CTableMemory::xInit(pclTableManager, pclDesc, pclConnexion, pclParametres, piVM);
  // The new description is counted before the old one is released, so that passing the one already
  // held cannot destroy it in between.
  if (pclConnexion != nullptr) pclConnexion->dwAddRef();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pclConnexion;
}

CSnapShotFactoryQBClient::~CSnapShotFactoryQBClient() {
  if (m_pclDescSource != nullptr) m_pclDescSource->dwRelease();
  if (m_pclDesc2 != nullptr) m_pclDesc2->dwRelease();
}

// The name may be an alias, so it is first resolved to the original table. The result carries a
// reference added for the caller; the factory's destructor gives it back.
CTableDesc* CSnapShotFactoryQBClient::__xpclDescription(const wchar_t* pszTable) const {
  CTableDesc* pcl = m_pclTableManager->xpclGetTableDesc(m_pclTableManager->pszGetOriginalName(pszTable), nullptr);
  if (pcl == nullptr) xThrowError(kSFQ_SOURCE, 16, kQB_ERREUR_GPF);
  pcl->AddRef();
  return pcl;
}

std::vector<std::wstring> CSnapShotFactoryQBClient::s_xNoms(const wchar_t* pszItems, const CTableDesc* pclDesc) {
  std::vector<std::wstring> tab;
  CItemNameExtractor cl;
  cl.xExtraction(pszItems != nullptr ? pszItems : L"", &tab, true);
  // An empty list or a lone star stands for all the items of the description: with items ID and
  // NAME, "*" gives ID, NAME. Without a description the result is then empty.
  if (tab.empty() || (tab.size() == 1 && tab[0] == L"*")) {
    tab.clear();
    if (pclDesc != nullptr)
      for (const CItem* pcl : pclDesc->tabGetItems()) tab.emplace_back(pcl->pszGetName());
  }
  return tab;
}

std::wstring CSnapShotFactoryQBClient::s_sPrefixe(const CTableDesc* pclDesc, const std::wstring& sTable) {
  const wchar_t* psz = pclDesc != nullptr ? pclDesc->pszGetLogicalName() : nullptr;
  return psz != nullptr && *psz != 0 ? std::wstring(psz) : sTable;
}

void CSnapShotFactoryQBClient::xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, const wchar_t* pszTable,
                                             const wchar_t* /*pszIgnore*/, int nMode, const wchar_t* pszItems,
                                             u32 /*nId*/, const CVJBuffer& clReponse) {
  if (m_pclTableManager == nullptr || pclCnx == nullptr || pszTable == nullptr)
    xThrowError(kSFQ_SOURCE, 10, kQB_ERREUR_GPF);
  m_pclCnx = pclCnx;
  m_sTableSource = pszTable;
  // The description known locally. _DeserializeVueQBClient releases and replaces it when the reply
  // brings one.
  m_pclDescSource = __xpclDescription(pszTable);
  m_sItems = pszItems != nullptr && *pszItems != 0 ? pszItems : L"*";
  m_nMode = nMode;
  _DeserializeVueQBClient(clReponse);
  // Must follow the reading of the reply, so that a star expands to the items of the description
  // finally kept.
  m_tabNoms = s_xNoms(m_sItems.c_str(), m_pclDescSource);
  __xConstruit(pszVue, clReponse);
}

void CSnapShotFactoryQBClient::xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, const wchar_t* pszTable,
                                             const wchar_t* pszTable2, int nMode, const wchar_t* pszJoin1,
                                             const wchar_t* pszJoin2, u32 /*nId*/, const CVJBuffer& clReponse) {
  if (m_pclTableManager == nullptr || pclCnx == nullptr || pszTable == nullptr || pszTable2 == nullptr)
    xThrowError(kSFQ_SOURCE, 17, kQB_ERREUR_GPF);
  m_pclCnx = pclCnx;
  // Set before the construction, because _vxAddItemsDst and _vxbAddItemDst choose their join
  // handling by it.
  m_bJointure = true;
  m_sTableSource = pszTable;
  m_sTable2 = pszTable2;
  m_pclDescSource = __xpclDescription(pszTable);
  // Stays the local description: the one in the reply replaces the first table's alone.
  m_pclDesc2 = __xpclDescription(pszTable2);
  // The join items: the first item of the first table, then the first
  // join item, when not given.
  m_sJoin1 = pszJoin1 != nullptr ? pszJoin1 : L"";
  // Taken from the local description, as the reply is not read yet.
  if (m_sJoin1.empty() && !m_pclDescSource->tabGetItems().empty())
    m_sJoin1 = m_pclDescSource->tabGetItems().front()->pszGetName();
  // Must come after m_sJoin1 is settled. With no join item given and ID as the first item of the
  // first table, both become ID.
  m_sJoin2 = pszJoin2 != nullptr && *pszJoin2 != 0 ? pszJoin2 : m_sJoin1;
  m_nMode = nMode;
  _DeserializeVueQBClient(clReponse);
  m_sItems = L"*";
  m_tabNoms = s_xNoms(L"*", m_pclDescSource);
  m_tabNoms2 = s_xNoms(L"*", m_pclDesc2);
  __xConstruit(pszVue, clReponse);
}

void CSnapShotFactoryQBClient::xInitQBClient(CNAQBConnection* pclCnx, u32 /*nId*/, const wchar_t* pszVue,
                                             const CVJBuffer& clReponse) {
  if (m_pclTableManager == nullptr || pclCnx == nullptr || pszVue == nullptr)
    xThrowError(kSFQ_SOURCE, 18, kQB_ERREUR_GPF);
  m_pclCnx = pclCnx;
  // Makes the construction treat unique keys as possibly duplicated, look for the connection under
  // the view's name and put the view in query mode.
  m_bRequete = true;
  m_sTableSource = pszVue;
  m_sItems = L"*";
  _DeserializeVueQBClient(clReponse);
  // A query's result is known by the description the server sent alone.
  if (m_pclDescSource == nullptr) xThrowError(kSFQ_SOURCE, 19, kQB_ERREUR_GPF);
  m_tabNoms = s_xNoms(m_sItems.c_str(), m_pclDescSource);
  __xConstruit(pszVue, clReponse);
}

void CSnapShotFactoryQBClient::_DeserializeVueQBClient(const CVJBuffer& clReponse) {
  // Kept for _vxInitSSTable, which reads part 1 later and does not receive the reply as an
  // argument.
  m_pclReponse = &clReponse;
  CVJBuffer clPartie;
  SFQ_xPartie(clReponse, kSFQ_PARTIE_ROUTAGE, &clPartie, 11);
  vueserveur::STRoutage st;
  if (!vueserveur::bLitRoutage(&clPartie, &st)) xThrowError(kSFQ_SOURCE, 12, kQB_ERREUR_GPF);
  // Held until _vxpclGetSnapShot passes both values to the new view.
  m_llOffsetRoutage = st.llOffset;
  m_nTailleRoutage = st.nTaille;
  // The source's description as the server sends it, when it sends one.
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), kSFQ_PARTIE_DESCRIPTION,
                                         &clPartie) ||
      clPartie.dwGetSize() == 0)
    return;
  const CQBClient::CPair clPair(tmserveur::xpclClient(m_pclCnx));
  CTableDesc* pcl = vueserveur::pclLitDescriptionSource(&clPartie, &clPair);
  // A missing description is accepted above, but one that is present and cannot be read is an
  // error.
  if (pcl == nullptr) xThrowError(kSFQ_SOURCE, 20, kQB_ERREUR_GPF);
  if (m_pclDescSource != nullptr) m_pclDescSource->dwRelease();
  // No reference is added: the one that came with the new description is kept and given back by
  // the destructor.
  m_pclDescSource = pcl;
}

void CSnapShotFactoryQBClient::__xConstruit(const wchar_t* pszVue, const CVJBuffer& clReponse) {
  m_pszNom = pszVue != nullptr ? pszVue : L"";  // alive while the view is made
  // The order is needed: _vxInitSSTable builds its table on m_pclDesc, _vxpclGetSnapShot passes on
  // m_pclTable, and the state of part 3 can only be loaded into a view that exists.
  _xpclNewTableDesc(true);
  _vxInitSSTable();
  _xInitSSAccess(kMODE_ROUTAGE);
  CVJBuffer clPartie;
  SFQ_xPartie(clReponse, kSFQ_PARTIE_ETAT, &clPartie, 13);
  // The cast relies on _vxpclGetSnapShot, which makes a CSnapShotQBClient.
  static_cast<CSnapShotQBClient*>(m_pclSnapShot)->xDeserializeSnapShotAfterInit(&clPartie);
}

void CSnapShotFactoryQBClient::_vxInitTableDescProperties() {
  const CTableDesc* pclSource = m_pclDescSource;
  m_pclDesc->m_sNomLogique = m_pszNom;
  m_pclDesc->m_eTypeDonnees = CTableMemoryQBClient::kTYPE_DONNEES;
  m_pclDesc->m_eSousType = -1;
  // Without a source the view keeps just the name, data type and subtype set above.
  if (pclSource == nullptr) return;
  s_CopySourceTableProperties(m_pclDesc, *pclSource);
  m_pclDesc->m_bNull = pclSource->m_bNull;
}

void CSnapShotFactoryQBClient::_vxAddItemsDst(u32 nOffset) {
  // A query's result may come from several tables: its unique keys hold
  // duplicates in the view.
  m_pclDescEnCours = m_pclDescSource;
  _xAddItemsSrc(nOffset, m_pclDescSource, !m_bRequete, nullptr, m_tabNoms);
  // The second table comes after the first, because _vxbAddItemDst settles name clashes against
  // the items already added. m_pclDescEnCours tells it which table an item belongs to.
  if (m_bJointure) {
    m_pclDescEnCours = m_pclDesc2;
    _xAddItemsSrc(nOffset, m_pclDesc2, true, nullptr, m_tabNoms2);
  }
  m_pclDescEnCours = nullptr;
  // Same values as in _vxInitTableDescProperties, set again so that the view ends with them
  // whatever adding the items did.
  m_pclDesc->m_eTypeDonnees = CTableMemoryQBClient::kTYPE_DONNEES;
  m_pclDesc->m_eSousType = -1;
}

// Takes over the item: true means it now belongs to m_pclDesc, false means it was deleted.
// Example: CLIENT and ORDERS, both with ID and NAME, joined on ID. CLIENT's ID and NAME are added
// under their own names, with aliases prefixed by CLIENT. ORDERS's ID is dropped and its prefixed
// name becomes an alias of the first ID; ORDERS's NAME clashes and is added under its prefixed
// name.
bool CSnapShotFactoryQBClient::_vxbAddItemDst(CItem* pclItem, CDataAccess* pclSource) {
  if (!m_bJointure) return CSnapShotFactory::_vxbAddItemDst(pclItem, pclSource);
  const bool bSeconde = m_pclDescEnCours == m_pclDesc2;
  const std::wstring sPrefixe =
      bSeconde ? s_sPrefixe(m_pclDesc2, m_sTable2) : s_sPrefixe(m_pclDescSource, m_sTableSource);
  const std::wstring sNom = pclItem->pszGetName();
  // The second join item is the first one under the second table's name.
  if (bSeconde && SFQ_bMemeNom(m_sJoin2, sNom.c_str())) {
    delete pclItem;
    // Both join items hold equal values in a joined row, so one item is enough and the second name
    // leads to it.
    m_pclDesc->xSetAlias(m_sJoin1.c_str(), CItem::xPrefixName(m_sJoin2.c_str(), sPrefixe.c_str()).c_str());
    if (SFQ_bMemeNom(m_sJoin1, m_sJoin2.c_str()) && !m_pclDesc->vbItemNameExists(m_sJoin2.c_str()))
      m_pclDesc->xSetAlias(m_sJoin1.c_str(), m_sJoin2.c_str());
    return false;
  }
  if (m_pclDesc->vbItemNameExists(sNom.c_str())) {
    // A name repeated within the first table keeps its first item; the later one is deleted.
    if (!bSeconde) {
      delete pclItem;
      return false;
    }
    // A clash from the second table is renamed instead of dropped. It needs no alias, since its
    // own name is now the prefixed one.
    pclItem->xPrefixName(sPrefixe.c_str());
    pclItem->m_sGUID.clear();
    m_pclDesc->pclAddItem(pclItem);
    return true;
  }
  m_pclDesc->pclAddItem(pclItem);
  // An item whose name is free can be reached by that name and by its prefixed one, so both
  // spellings work whether or not the tables clash.
  m_pclDesc->xSetAlias(sNom.c_str(), CItem::xPrefixName(sNom.c_str(), sPrefixe.c_str()).c_str());
  return true;
}

void CSnapShotFactoryQBClient::_vxInitSSTable() {
  CDataAccessParameters* pclParametres = m_pclTableManager->pclAjouteDataAccessParameters(m_pszNom);
  // A query's view takes the connection its name's parameters know, else
  // the one it lives on.
  CNAQBConnectionDescription* pclConnexion = m_bRequete ? pclParametres->xpclGetConnectionDescription(false) : nullptr;
  // Also the normal case for views on tables and joins, which skip the lookup above. No reference
  // is added here: the table's xInit takes its own.
  if (pclConnexion == nullptr) pclConnexion = m_pclCnx->pclGetDescription();
  auto* pclTable = new CTableMemoryQBClient(m_pclDesc->pszGetLogicalName(), m_pclTableManager->nGetIdContexte());
  // The road's own user, given back once the view holds the table.
  pclTable->_AddRefQBManager(0);
  // A failure in here must give back the user added above, with the same argument 0, before the
  // error goes on.
  try {
    const CContext* pclContexte = m_pclTableManager->pclGetContext();
    pclTable->xInit(m_pclTableManager, m_pclDesc, pclConnexion, pclParametres,
                    pclContexte != nullptr ? pclContexte->piGetVM() : nullptr);
    CVJBuffer clInfos;
    SFQ_xPartie(*m_pclReponse, kSFQ_PARTIE_INFOS, &clInfos, 14);
    if (!pclTable->bDeserializeInfos(&clInfos, nullptr)) xThrowError(kSFQ_SOURCE, 15, kQB_ERREUR_GPF);
    // Registered last, so that the manager does not receive a table whose init or information
    // reading failed.
    if (gpclQBManager != nullptr) gpclQBManager->xAddTable(pclTable);
  } catch (...) {
    pclTable->dwReleaseQBManager(0);
    throw;
  }
  // Set only on success, so a failed table is not left in the member.
  m_pclTable = pclTable;
}

CSnapShot* CSnapShotFactoryQBClient::_vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) {
  // An alias's parameters take the aliased table's password.
  m_pclTableManager->xSetOriginalPasswordInAlias(pclParametres);
  CSnapShotQBClient* pcl = CSnapShotQBClient::pclCreateSnapShotQBClient(
      m_pclCnx, m_pszNom, m_pclTable, pclParametres, m_pclTableManager->pclGetContext(), eMode);
  // The view is still a bare pointer with no other owner in this method, so a throwing setter must
  // delete it here.
  try {
    pcl->xSetTableSrc(m_sTableSource.c_str());
    pcl->SetRouting(m_llOffsetRoutage, m_nTailleRoutage);
    // Only a query's view enters this mode; those on a table or a join keep the one they were
    // created with.
    if (m_bRequete) pcl->SetQueryMode();
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

}  // namespace vj
