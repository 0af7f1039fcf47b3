// The fixture of the tests of a server table read and written over a
// scripted server: a context with a connection to it, a table of a key
// CODE (four digits) and a Unicode NOM, its access open there (server id
// 77, context 9, pages of 10), and the page replies and records the
// server sends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {


// Page flags of a reply: the browse's first record, its last.
inline constexpr u8 kDEBUT = 0x08;
inline constexpr u8 kFIN = 0x10;
inline constexpr u32 kLIT = 0x1;

// The fields of a page request (1000), as the server reads them.
struct STPageLue {
  u32 nAcces = 0;
  std::string sCle;
  u8 byDirection = 0;
  i64 llPas = 0;
  u32 nOptions = 0;
  u32 nTaille = 0;
  i64 llNumero = 0;
};

inline STPageLue LitPage(const std::vector<u8>& tab) {
  CLecteurCorps cl(tab);
  STPageLue st;
  st.nAcces = cl.n32();
  st.sCle = cl.s();
  st.byDirection = cl.n8();
  st.llPas = static_cast<i64>(cl.n(8));
  st.nOptions = cl.n32();
  (void)cl.n8();   // filter
  (void)cl.n32();  // page id
  (void)cl.n32();  // minimum
  (void)cl.n32();  // maximum
  st.nTaille = cl.n32();
  st.llNumero = static_cast<i64>(cl.n(8));
  (void)cl.n8();
  return st;
}

class AccesTableServeur : public testing::Test {
 protected:
  // bMemo: the table also has a binary memo PHOTO; bEntier a key NUM, a
  // 1-byte unsigned integer with duplicates.
  explicit AccesTableServeur(bool bMemo = false, bool bEntier = false) {
    m_pclTM->SetIdContexte(9);
    m_pclTM->SetConnecteurServeur(&m_clConnecteur);
    m_pclCnx = m_pclTM->xOpenConnection(L"Cnx", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1,
                                        nullptr, 0);
    m_pclCanal = m_clConnecteur.pclCanal(L"srv:4900");
    m_pclCanal->Annonce(CCacheEnreg::kFONC_ENREG_CS);
    m_pclCanal->Annonce(CCachePage::kFONC_POSITIONS_GARDES);
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"CLIENT";
    m_pclCode = m_pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 5));
    m_pclCode->m_bCle = true;
    m_pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    m_pclCode->m_nTailleCle = 5;
    m_pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_UNICODE, 40));
    if (bMemo) m_pclDesc->pclAddItem(new CItem(L"PHOTO", CItem::TYPE_MEMO_BINAIRE, 8));
    if (bEntier) {
      int nStockage = 0;
      u16 wKL = 0;
      (void)CItem::s_bTypesOfQBType(36, &nStockage, &wKL);
      CItem* pcl = m_pclDesc->pclAddItem(new CItem(L"NUM", static_cast<u16>(nStockage), 1));
      pcl->m_nTypeAnalyse = 36;
      pcl->m_wTypeKL = wKL;
      pcl->m_bCle = true;
      pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
      pcl->m_nTailleCle = 1;
    }
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->xCreateDefaultRecord();
    m_pclAcces = new CDataAccessQBClient(L"CLIENT", nullptr, &m_clContexte, true);
    m_pclAcces->SetServeur(m_pclCnx, 0);
    m_pclAcces->xConstructor();
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kLIGNES;
    std::vector<u8> tabLiaison{0x5A};
    Ajoute32(&tabLiaison, 77);
    AjouteTexte(&tabLiaison, "srv|Base|CLIENT");
    AjouteTexte(&tabLiaison, "CLIENT.FIC");
    AjouteTexte(&tabLiaison, "trois");
    Ajoute32(&tabLiaison, 1252);
    st.tabParties = {tabLiaison, {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}};
    m_pclCanal->AjouteReponse(st);
    m_pclAcces->xInit(0, 0);
    m_pclAcces->SetTableDesc(m_pclDesc);
    m_pclAcces->xAddItemDatasToDataAccess(m_pclDesc);
    m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    m_pclAcces->_vxSetCachePage(L"NOM", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    if (bEntier) m_pclAcces->_vxSetCachePage(L"NUM", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    m_pclCanal->m_tabRequetes.clear();
  }
  ~AccesTableServeur() override {
    delete m_pclAcces;
    m_pclDesc->dwRelease();
    m_pclTM->CloseCurrentAnalysis();
  }

  // A record of that number: its code the number in four digits, its
  // name the text given.
  CRecordQB* pclEnreg(i64 llNumero, const std::wstring& sNom = L"") {
    CRecordQB* pcl = dynamic_cast<CRecordQB*>(m_pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
    pcl->dwAddRef();
    pcl->m_llNumero = llNumero;
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04d", static_cast<int>(llNumero % 10000));
    std::memcpy((*pcl)[m_pclCode->m_nOffset], sz, 4);
    const CItem* pclNom = m_pclDesc->pclGetItem(L"NOM");
    std::memset((*pcl)[pclNom->m_nOffset], 0, 40);
    std::memcpy((*pcl)[pclNom->m_nOffset], sNom.c_str(), std::min<std::size_t>(sNom.size(), 10) * 4);
    return pcl;
  }
  // A page reply of that kind and flags, its lines records llDe onward,
  // each with its position.
  STReponseScriptee stPage(u8 byGenre, i64 llDe, int n, u8 byFlags = 0, bool bTrouve = false) {
    const CQBClient::CPair clPair(m_pclCanal);
    CVJBuffer cl(0, 256);
    for (int i = 0; i < n; ++i) {
      const i64 ll = llDe + i;
      cl << static_cast<u8>(0x03 | (bTrouve ? 0x04 : 0)) << ll;
      CRecordQB* pcl = pclEnreg(ll);
      pcl->bSerializeCS(&cl, &clPair, 0);
      pcl->dwRelease();
      CLastItemKeyBTree clPos(5);
      clPos.SetRecNum(ll);
      clPos.bSerializeCS(&cl, &clPair, CLastItem::kCS_GARDES);
    }
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kLIGNES;
    std::vector<u8> tabEntete{0};
    Ajoute32(&tabEntete, static_cast<u32>(n));
    tabEntete.push_back(static_cast<u8>(byGenre | byFlags));
    st.tabParties = {std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()), tabEntete};
    return st;
  }
  // The bytes of a record of that number in its object form.
  std::vector<u8> tabEnreg(i64 llNumero, u16 wVersion = 0) {
    const CQBClient::CPair clPair(m_pclCanal);
    CVJBuffer cl(0, 64);
    CRecordQB* pcl = pclEnreg(llNumero);
    pcl->SetVersion(wVersion);
    pcl->bSerializeCS(&cl, &clPair, 0);
    pcl->dwRelease();
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }
  i64 llCourant() const { return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(); }
  std::size_t nRequetes() const { return m_pclCanal->m_tabRequetes.size(); }
  const CCanalServeurScripte::STRequete& stRequete(std::size_t i) const { return m_pclCanal->m_tabRequetes[i]; }
  CCachePage* pclPageCode() { return m_pclAcces->xpclGetCachePage(m_pclAcces->xpclGetItemData(L"CODE")); }

  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{9};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  CConnecteurServeurScripte m_clConnecteur;
  CNAQBConnection* m_pclCnx = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
  CTableDesc* m_pclDesc = nullptr;
  CItem* m_pclCode = nullptr;
  CDataAccessQBClient* m_pclAcces = nullptr;
};

}  // namespace vj::test
