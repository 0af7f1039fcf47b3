// What the tests of the engine's files share: a private folder, a small
// table description, the key its files are enciphered with, and a data
// access of a context.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItemKeyBTree.h"
#include "db/items/CRecordQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

inline constexpr u8 kCLE_TEST[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The bytes this process has handed to write calls so far, -1 where the
// system does not count them.
inline long long nOctetsEcritsParAppels() {
  std::FILE* pf = std::fopen("/proc/self/io", "r");
  if (pf == nullptr) return -1;
  char sz[512] = {};
  const size_t n = std::fread(sz, 1, sizeof sz - 1, pf);
  std::fclose(pf);
  const char* p = n > 0 ? std::strstr(sz, "wchar:") : nullptr;
  return p != nullptr ? std::atoll(p + 6) : -1;
}

// An access of a context id with no parameters that answers the files a
// security level, as its parameters' status would (the context's tests set
// it through HSecurite).
class CAccesSecurite : public CDataAccess {
 public:
  CAccesSecurite(unsigned int nContextID, int nNiveau) : CDataAccess(nContextID), m_nNiveau(nNiveau) {}
  int vnGetSecurityStatus() const override { return m_nNiveau; }

 private:
  int m_nNiveau;
};

// A table of three items: a text key of 10 bytes, a 4-byte counter and an
// 8-byte value; data cipher method as given.
inline CTableDesc* pclDescriptionTest(u8 nCrypt = 0) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  pcl->m_nCryptDonnees = nCrypt;
  auto* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclNom->m_nTailleCle = 10;
  pclNom->m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
  pcl->pclAddItem(new CItem(L"COMPTEUR", 4, 4));
  pcl->pclAddItem(new CItem(L"VALEUR", 5, 8));
  pcl->ReComputeRecordSize();
  return pcl;
}

// A table with keys: CODE a unique text key, NOM a text key with
// duplicates, unless left out ID a 4-byte automatic identifier, and, if
// asked, N a 4-byte number. No reference held: a table given it takes it.
inline CTableDesc* pclDescClesSansReference(bool bReplique, bool bAvecN, bool bAvecId = true) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  pcl->m_bReplique = bReplique;
  CItem* pclCode = pcl->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
  pclCode->m_bCle = true;
  pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  pclCode->m_nTailleCle = 10;
  CItem* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclNom->m_nTailleCle = 10;
  if (bAvecId) {
    CItem* pclId = pcl->pclAddItem(new CItem(L"ID", 4, 4));
    pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
  }
  if (bAvecN) pcl->pclAddItem(new CItem(L"N", 4, 4));
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

// The same with ID, holding a reference of the caller's.
inline CTableDesc* pclDescClesTest(bool bReplique, bool bAvecN) {
  CTableDesc* pcl = pclDescClesSansReference(bReplique, bAvecN);
  pcl->dwAddRef();  // the test's, given back at its end
  return pcl;
}

// The data file's header offset H: typed header and common block.
inline constexpr i64 kH_FIC = 20 + 70;

// Writes the data file's first block again, enciphered, with the structure
// version and D given.
inline void EcritPremierBloc(CFileFic* pcl, u32 nVersion, u32 nD) {
  wchar_t sz[68];
  CFileFic::s_PreparePassPhrase(kH_FIC, sz);
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 64, sz);
  cl << nVersion << pcl->dwGetGenerationVersion() << pcl->dwGetNdxGenerationVersion()
     << pcl->dwGetMmoGenerationVersion() << pcl->nGetA() << nD;
  cl.xToFile(pcl, kH_FIC, nullptr);
}

// The data file's own steps for a record, as the local table takes them
// without its keys: the prepare (its locks), the write or read, the end.
// Opens (or creates) the file read-write in the mode given.
inline void OuvreFic(CFileFic& cl, const wchar_t* pszChemin, bool bCree,
                     CQBFile::_eHMODE eMode = CQBFile::HMODE_MULTI) {
  cl.SetMode(eMode);
  cl.xOpen(pszChemin, L"", L"", false, cl.pclGetTableDesc()->m_nCryptDonnees, 0, CVJFile::FORMAT_AUCUN,
           IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE,
           IXStream::FLAG_AUCUN, nullptr, 0);
  // One user: the whole file is this process's.
  if (eMode == CQBFile::HMODE_MONO) cl.pclGetLocks()->xeLockFile(nullptr, 0, 6);
}
// Adds a record whose data begins with the n bytes given; its number.
inline i64 nFicAjoute(CFileFic& cl, CDataAccess* pclAccess, const void* pDonnees, u32 n) {
  CRecordQB* pcl = cl.xpclCreateDefaultRecord();
  if (n != 0) std::memcpy((*pcl)[0], pDonnees, n);
  try {
    cl.xPrepareForAdding(pclAccess);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  try {
    cl.xAdd(pclAccess, pcl, 0, nullptr, nullptr);
  } catch (...) {
    cl.xEndAdding(pclAccess);
    pcl->dwRelease();
    throw;
  }
  cl.xEndAdding(pclAccess);
  const i64 nNumero = pcl->m_llNumero;
  pcl->dwRelease();
  return nNumero;
}
// Whether an open's error names a file a kill left half made: missing
// (the file layer's open error on "no such file"), its header cut short
// (the file layer's read error, or its error of a typed header it does not
// know), or the engine's error of a damaged or
// unknown header or index. The numbers, for a message.
inline bool bErreurFichierCoupe(const CXError& e) {
  switch (e.nGetUserErrorCode()) {
    case 70401: case 70404: case 70414: case 70052: case 71502: case 71504: return true;
    default: break;
  }
  for (unsigned int i = 0; i < e.nNumErrorId(); ++i) {
    if (e.nGetErrorId(i) == 28139 && e.dwGetSystemErrorCode() == 2) return true;
    if (e.nGetErrorId(i) == 28003 || e.nGetErrorId(i) == 28555) return true;
  }
  return false;
}
inline std::string sNumerosErreur(const CXError& e) {
  std::string s = std::to_string(e.nGetUserErrorCode());
  for (unsigned int i = 0; i < e.nNumErrorId(); ++i) s += " " + std::to_string(e.nGetErrorId(i));
  return s + " system " + std::to_string(e.dwGetSystemErrorCode());
}

// Record n under its share lock (one reference, the caller's).
inline CRecordQB* pclFicLit(CFileFic& cl, CDataAccess* pclAccess, i64 n) {
  cl.xValidRecordNumber(n);
  cl.xPrepareForReading(pclAccess, n);
  CRecordQB* pcl = nullptr;
  try {
    pcl = cl.__xReadRecord(pclAccess, n, nullptr, 0);
  } catch (...) {
    cl.xEndReading(pclAccess, n);
    throw;
  }
  cl.xEndReading(pclAccess, n);
  return pcl;
}
// Changes record n: f gets its data, read under the lock of the change;
// eDemande is the lock the caller asks (1: none lasting).
template <typename F>
void FicModifie(CFileFic& cl, CDataAccess* pclAccess, i64 n, int eDemande, F&& f) {
  const int eAvant = cl.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
  cl.xPrepareForModifying(pclAccess, n, eDemande);
  CRecordQB* pclDisque = nullptr;
  CRecordQB* pclNouveau = nullptr;
  try {
    pclDisque = cl.__xReadRecord(pclAccess, n, nullptr, 0);
    pclNouveau = cl.xpclCreateNewRecord();
    pclNouveau->CopyFrom(*pclDisque);
    f((*pclNouveau)[0]);
    cl.xModify(pclAccess, pclDisque, pclNouveau);
  } catch (...) {
    if (pclDisque != nullptr) pclDisque->dwRelease();
    if (pclNouveau != nullptr) pclNouveau->dwRelease();
    cl.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
    throw;
  }
  pclDisque->dwRelease();
  pclNouveau->dwRelease();
  cl.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
}
inline void FicSupprime(CFileFic& cl, CDataAccess* pclAccess, i64 n) {
  const int eAvant = cl.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
  cl.xPrepareForDeleting(pclAccess, n, CLocksE::LT_NONE);
  CRecordQB* pcl = nullptr;
  try {
    pcl = cl.__xReadRecord(pclAccess, n, nullptr, 0);
    cl.xDelete(pclAccess, pcl, true);
  } catch (...) {
    if (pcl != nullptr) pcl->dwRelease();
    cl.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
    throw;
  }
  pcl->dwRelease();
  cl.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
}

// A file object of the engine that counts the flushes asked of it.
template <typename F>
class CCompteFlush : public F {
 public:
  using F::F;
  void xFlush() override {
    ++m_nFlushs;
    F::xFlush();
  }
  int m_nFlushs = 0;
};

class FichiersQB : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clDossier.bCree()); }

  std::wstring W(const wchar_t* psz) const { return m_clDossier.W(psz); }
  std::string A(const char* psz) const { return m_clDossier.A(psz); }

  // A data file alone, created read-write, multi-user, enciphered with
  // the test's key, open in cl.
  void CreeFic(CFileFic& cl, const wchar_t* pszNom) {
    cl.SetCryptKey(kCLE_TEST);
    OuvreFic(cl, W(pszNom).c_str(), true);
  }

  static std::vector<u8> tabLit(const std::string& sChemin) {
    std::vector<u8> tab;
    FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (f == nullptr) return tab;
    int c;
    while ((c = std::fgetc(f)) != EOF) tab.push_back(static_cast<u8>(c));
    std::fclose(f);
    return tab;
  }

  CDossierTemporaire m_clDossier;
};

// A local table of the description given (taken) on the files at the path
// given without extension, in the mode given, created, opened or left
// closed, and a cursor of the name given holding every item.
class CTableQBOuverte {
 public:
  CTableQBOuverte(const std::wstring& sChemin, CTableDesc* pclDesc, const wchar_t* pszAcces, bool bCree, int eMode,
                  bool bOuvre) {
    m_pclTable = new CTableQB(sChemin.c_str(), eMode, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(pszAcces, m_pclTable, nullptr, nullptr, 1, 0);
    for (CItem* pclItem : pclDesc->tabGetItems()) m_pclAcces->xAddItemData(new CItemData(m_pclAcces, pclItem));
    try {
      if (bCree)
        m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
      else if (bOuvre)
        Ouvre();
    } catch (...) {
      Libere();
      throw;
    }
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CTableQBOuverte() { Libere(); }
  CTableQBOuverte(const CTableQBOuverte&) = delete;
  CTableQBOuverte& operator=(const CTableQBOuverte&) = delete;

  void Ouvre() { m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }
  CTableQB* pclTable() const { return m_pclTable; }
  CTableAccess* pclAcces() const { return m_pclAcces; }

 protected:
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;

 private:
  void Libere() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
  }
};

// The local table of the test description (cursor "CLIENT").
class CTableIndexee : public CTableQBOuverte {
 public:
  CTableIndexee(const std::wstring& sChemin, bool bCree, int eMode = CQBFile::HMODE_MULTI, bool bOuvre = true)
      : CTableQBOuverte(sChemin, pclDescriptionCles(), L"CLIENT", bCree, eMode, bOuvre) {}

  // The index rebuilt from the records (the files opened for it when
  // they are closed).
  void Reindexe() { m_pclTable->xHReindexe(m_pclAcces, 0, 0); }
  // Adds a record whose data begins with the n bytes given (10 by
  // default: the name); its number.
  i64 nAjoute(const void* pDonnees, u32 n = 10) {
    u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    std::memset(p, 0, m_pclAcces->vpclGetCurrentRecord()->nGetDataSize());
    std::memcpy(p, pDonnees, n);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->llHNumEnr();
  }
  // Record n read, f given its data, written back.
  template <typename F>
  void Modifie(i64 n, F&& f) {
    m_pclAcces->xHLit(n, 1, 0, false);
    f((*m_pclAcces->vpclGetCurrentRecord())[0]);
    m_pclAcces->xHModifie(n, 0);
  }
  void Renomme(i64 n, const char* pszNom) {
    Modifie(n, [&](u8* p) { std::memcpy(p, pszNom, 10); });
  }
  void Supprime(i64 n) { m_pclAcces->xHSupprime(n, 0); }
  // The first record in key order whose name is the 10 bytes given, -1
  // when none.
  i64 nCherche(const void* pNom) {
    m_pclAcces->xHRecherche(L"NOM", pNom, 10, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
    return m_pclAcces->bGetHTrouve() ? m_pclAcces->llHNumEnr() : -1;
  }
  std::vector<u8> tabNomLu() const {
    const u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    return std::vector<u8>(p, p + 10);
  }
  // The key bytes the name's tree holds for a record whose name is the 10
  // bytes given.
  std::vector<u8> tabCleDuNom(const void* pNom) const {
    CRecordQB* pcl = m_pclTable->vxpclNewDefaultRecord(0);
    std::memcpy((*pcl)[0], pNom, 10);
    u8* pby = nullptr;
    const CItem* pclCle = m_pclTable->pclGetTableDesc()->pclGetKey(0);
    try {
      CTableGeneric::xCalculateGenericKeyValue(m_pclAcces, pclCle, &pby, pcl, 0);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();
    std::unique_ptr<u8[]> p(pby);
    const u32 nTaille = m_pclTable->tabGetBTrees()[0]->nGetKeyLength();
    return std::vector<u8>(p.get(), p.get() + nTaille);
  }
  // Every entry of the name's tree with its record, in key order, under a
  // read parse; the tree's links and free list are checked first, so that
  // a damaged tree is reported (71502) before the walk can follow a loop.
  std::vector<std::pair<std::vector<u8>, i64>> tabEntrees() {
    std::vector<std::pair<std::vector<u8>, i64>> tab;
    CFileNdx* pclNdx = m_pclTable->pclGetNdx();
    if (!pclNdx->bIsOpen()) pclNdx->xThrowIndexError(CFileNdx::kSOURCE, 6, 71502);
    CBTree* pclArbre = m_pclTable->tabGetBTrees()[0].get();
    const u32 nTaille = pclArbre->nGetKeyLength();
    pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    try {
      pclArbre->xCheckLinks(m_pclAcces);
      CLastItemKeyBTree clEtat;
      i64 n = -1;
      if (pclArbre->__xbReadLimit(m_pclAcces, &n, &clEtat, CBTree::LIMIT_FIRST)) {
        while (n != -1) {
          const u32 nCopie = clEtat.nGetFullKeyLength() < nTaille ? clEtat.nGetFullKeyLength() : nTaille;
          tab.emplace_back(std::vector<u8>(clEtat.pGetFullKey(), clEtat.pGetFullKey() + nCopie), n);
          pclArbre->__xbReadNeighbour(m_pclAcces, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
        }
      }
    } catch (...) {
      pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      throw;
    }
    pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    return tab;
  }

 private:
  // The test description with its key list as its items flag it.
  static CTableDesc* pclDescriptionCles() {
    CTableDesc* pclDesc = pclDescriptionTest();
    pclDesc->__UpdateTabKey();
    return pclDesc;
  }
};

}  // namespace vj::test
