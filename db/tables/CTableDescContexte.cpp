// The copy of a table description for the engine context of another
// thread: the copies table maps every object already copied in one
// operation to its copy, so that items, records and descriptions shared by
// several holders are copied once.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Copies a table description for another engine context, sharing one table of copies across the
// whole operation so that an object reached by several paths gets a single copy. The description
// enters itself in that table first, then copies its plain fields and texts, then its items, and
// only afterwards what points to those items. vxpclCopyContext creates the target and turns a
// failure into a null result, after taking the dead copy out of the table.
constexpr u32 kTDCTX_VARIANTES =
    CTableDesc::kFLAG_VARIANTE_DONNEES | CTableDesc::kFLAG_VARIANTE_INDEX | CTableDesc::kFLAG_VARIANTE_MEMO;

// The copy made in this operation, else null.
void* pTDCtxCopieFaite(const CHashTableBounce* pclCopies, const void* pSource) {
  // The table is optional: without one, no object is ever reported as already copied.
  void* p = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pSource, &p, nullptr)) return p;
  return nullptr;
}

}  // namespace

void CTableDesc::vxCopyContext(CContext* pclContexte, const CTableDesc* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, u32 nOptions) {
  // Entered before anything else is copied, so that an object leading back to this description
  // finds this copy instead of starting another. An existing entry is left alone.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CTableDesc*>(pclSource), this);
  const CTableDesc& cl = *pclSource;
  m_bLectureSeule = cl.m_bLectureSeule;
  m_bDecritParProgramme = cl.m_bDecritParProgramme;
  m_bVue = cl.m_bVue;
  // The variants of the ciphers stay those of a new description.
  m_nFlags = (cl.m_nFlags & ~kTDCTX_VARIANTES) | (m_nFlags & kTDCTX_VARIANTES);
  m_eTypeDonnees = cl.m_eTypeDonnees;
  m_eSousType = cl.m_eSousType;
  m_nTailleDisque = cl.m_nTailleDisque;
  m_nNullReserves = cl.m_nNullReserves;
  m_nFormat = cl.m_nFormat;
  m_eReplicat = cl.m_eReplicat;
  m_nCryptDonnees = cl.m_nCryptDonnees;
  m_nCryptIndex = cl.m_nCryptIndex;
  m_nCryptMemo = cl.m_nCryptMemo;
  m_nPackMemo = cl.m_nPackMemo;
  SetOptionWord(cl.nGetOptionWord());
  m_nGeneration = cl.m_nGeneration;
  m_nMethodeLog = cl.m_nMethodeLog;
  std::memcpy(m_abyIdentifiant, cl.m_abyIdentifiant, sizeof(m_abyIdentifiant));
  m_bAncienneDisposition = cl.m_bAncienneDisposition;
  m_bXBase = cl.m_bXBase;
  m_bLog = cl.m_bLog;
  m_bMotDePasse = cl.m_bMotDePasse;
  m_bFlag7 = cl.m_bFlag7;
  m_bSauvegardeLogAbsente = cl.m_bSauvegardeLogAbsente;
  m_bSauvegardeLogFlag = cl.m_bSauvegardeLogFlag;
  m_nCharset = cl.m_nCharset;
  m_nUpgrade = cl.m_nUpgrade;
  m_tabTypesEnumCombi = cl.m_tabTypesEnumCombi;
  m_tabIndicesEnumCombi = cl.m_tabIndicesEnumCombi;
  m_tabAlias = cl.m_tabAlias;
  // The same list drives the copy and the clearing on failure, so a text member added here is
  // covered by both.
  std::wstring CTableDesc::*const tabTextes[] = {
      &CTableDesc::m_sNomLogique,       &CTableDesc::m_sNomPhysique,       &CTableDesc::m_sExtension,
      &CTableDesc::m_sRepertoire,       &CTableDesc::m_sSauvegarde,        &CTableDesc::m_sOperations,
      &CTableDesc::m_sReplication,      &CTableDesc::m_sSauvegardeLog,     &CTableDesc::m_sLegende,
      &CTableDesc::m_sLocaleCreation,   &CTableDesc::m_sGUIDAnalyse,       &CTableDesc::m_sGUIDTable,
      &CTableDesc::m_sNomTableBD,       &CTableDesc::m_sType,              &CTableDesc::m_sProprietaire,
      &CTableDesc::m_sBaseDefaut,       &CTableDesc::m_sInfoEtendue,       &CTableDesc::m_sAbreviation,
      &CTableDesc::m_sVJD5Nom,          &CTableDesc::m_sVJD5NomInitial,    &CTableDesc::m_sVJD5MotDePasse,
      &CTableDesc::m_sNomLogiqueDecrit, &CTableDesc::m_sRepertoireDecrit,  &CTableDesc::m_sSauvegardeDecrit,
      &CTableDesc::m_sOperationsDecrit, &CTableDesc::m_sSauvegardeLogDecrit, &CTableDesc::m_sReplicationDecrit,
      &CTableDesc::m_sSubstitution};
  for (std::wstring CTableDesc::*ps : tabTextes) this->*ps = cl.*ps;
  try {
    // The items first, each copy with one reference; the key and memo
    // lists then find those copies.
    CItem::xCopyArrayCItem(pclContexte, &m_tabItems, cl.m_tabItems, pclCopies, piInfo, nOptions, true);
    CItem::xCopyArrayCItem(pclContexte, &m_tabCles, cl.m_tabCles, pclCopies, piInfo, nOptions, false);
    CItem::xCopyArrayCItem(pclContexte, &m_tabMemos, cl.m_tabMemos, pclCopies, piInfo, nOptions, false);
    // The copies are first gathered in a local list, then attached one by one through AddFTIndex.
    std::vector<CFTDesc*> tabFT;
    CFTDesc::xCopyArrayCFTDesc(pclContexte, &tabFT, cl.m_tabFT, pclCopies, piInfo, nOptions, false);
    for (CFTDesc* pcl : tabFT) AddFTIndex(pcl);
    // Only a default record that is a CRecordQB is copied; with none, or one of another type, the
    // target keeps the record it has.
    if (const auto* pclRecord = dynamic_cast<const CRecordQB*>(cl.pclGetDefaultRecord()); pclRecord != nullptr) {
      auto* pclCopie = static_cast<CRecord*>(pTDCtxCopieFaite(pclCopies, pclRecord));
      if (pclCopie == nullptr) pclCopie = pclRecord->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
      // The new record gets its reference before the old one is released, so the exchange holds
      // even if both are the same object.
      pclCopie->dwAddRef();
      if (m_pclRecordDefaut != nullptr) m_pclRecordDefaut->dwRelease();
      m_pclRecordDefaut = pclCopie;
      __ForgetDeferredDefaultRecord();
    }
    // This item is only looked up, never copied here: if the table has no copy of it, or there is
    // no table, null is stored rather than a pointer into the source.
    if (CItem* pcl = cl.m_pclMeilleurParcours.load(); pcl != nullptr)
      m_pclMeilleurParcours.store(static_cast<CItem*>(pTDCtxCopieFaite(pclCopies, pcl)));
    // The journaled table's description is owned: this one gets its own.
    if (cl.m_pclLog != nullptr) SetLogTable(cl.m_pclLog->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions));
    // The connection pointer is handed over as it is, without going through the table of copies.
    SetConnection(cl.m_pclConnexion);
  } catch (...) {
    // The object stays destructible after a failure part way: the texts are emptied, null entries
    // leave the item list, and the key and memo lists are emptied. The exception then goes on to
    // the caller.
    for (std::wstring CTableDesc::*ps : tabTextes) (this->*ps).clear();
    // A list cut short holds no entry for what was not copied.
    m_tabItems.erase(std::remove(m_tabItems.begin(), m_tabItems.end(), nullptr), m_tabItems.end());
    m_tabCles.clear();
    m_tabMemos.clear();
    throw;
  }
}

CTableDesc* CTableDesc::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         u32 nOptions) const {
  auto* pcl = new CTableDesc();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    // The entry is removed before the delete, so that the table does not lead to a freed object.
    // The test makes sure the entry is this copy's own, and also covers a null table, for which
    // the lookup gives null.
    if (pTDCtxCopieFaite(pclCopies, this) == pcl) pclCopies->bDeleteElement(this, nullptr, nullptr);
    delete pcl;
    // Any exception ends here, and the caller sees only a null result.
    return nullptr;
  }
  return pcl;
}

}  // namespace vj
