// What the tests of the context's transactions share: a context on a table
// Client (IDClient a unique key, Nom, the binary memo Photo) whose
// transactions run on the transaction component's code, its default
// transaction file in the test's folder, and the reading and writing of
// records by their raw values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteTransaction.h"

namespace vj::test {

inline constexpr const char* kCTXTRS_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Photo id=13 type=30 taille=8\n";

class ContexteTransactions : private STStrMemAllocInstalle, public ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXTRS_ANALYSE));
    m_pclShop = std::make_unique<CShopComposanteTransaction>(m_clDossier.wChemin());
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  }
  void TearDown() override {
    m_tabContextes.clear();
    m_pclShop.reset();
  }
  CContext& ctx() { return *m_pclContexte; }
  unsigned int nErreur() { return ctx().pclGetContextError()->nGetUserErrorCode(); }
  unsigned int nErreurLevee() { return ctx().pclGetContextError()->nGetDetailId(); }

  // The record's item at its raw place.
  static u8* pItem(CContext& cl, int nItem) {
    CDataAccess* pcl = cl.xpclGetUserDataAccess(L"Client");
    return (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(static_cast<std::size_t>(nItem))->m_nOffset];
  }
  // Sets the current record: its id, its name and its photo (none when
  // empty).
  static void Prepare(CContext& cl, i64 nId, const std::string& sNom, const std::string& sPhoto) {
    ASSERT_TRUE(cl.bHRAZ(L"Client", nullptr));
    std::memcpy(pItem(cl, 0), &nId, sizeof nId);
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), sNom.data(), sNom.size());
    ASSERT_TRUE(cl.bSetMemoData(L"Client", L"Photo", sPhoto.data(), static_cast<unsigned int>(sPhoto.size())));
  }
  static bool bAjoute(CContext& cl, i64 nId, const std::string& sNom, const std::string& sPhoto = "") {
    Prepare(cl, nId, sNom, sPhoto);
    return cl.bHAjoute(L"Client", 0);
  }
  // Record n as "<id>:<name>:<photo>", "deleted" or "none".
  static std::string sEnregistrement(CContext& cl, i64 n) {
    int eEtat = 0;
    if (!cl.bHEtat(&eEtat, L"Client", n)) return "none";
    if (eEtat != 1) return "deleted";
    if (!cl.bHLit(L"Client", n, 0)) return "unread " + std::to_string(cl.pclGetContextError()->nGetUserErrorCode());
    i64 nId = 0;
    std::memcpy(&nId, pItem(cl, 0), sizeof nId);
    const char* psz = reinterpret_cast<const char*>(pItem(cl, 1));
    std::string s = std::to_string(nId) + ":" + std::string(psz, strnlen(psz, 30)) + ":";
    const void* p = nullptr;
    unsigned int nTaille = 0;
    if (cl.bGetMemoData(L"Client", L"Photo", &p, &nTaille) && p != nullptr)
      s += std::string(static_cast<const char*>(p), nTaille);
    return s;
  }

  std::unique_ptr<CShopComposanteTransaction> m_pclShop;
  CContext* m_pclContexte = nullptr;
};

}  // namespace vj::test
