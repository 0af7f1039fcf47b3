// The database engine's items as the machine's tests see them, until the
// engine comes: CFakeItemData holds the values of one item's elements in
// memory (dynamic values; element -1 is element 0), its properties by
// number, its language type and analysis type, and a switch that makes it
// no longer available (bStillAvailable false, as when the engine drops
// it). CFakeContexteItems is a database context that hands items out by
// file and item name, each with one external reference, as the engine
// context does when an item is fetched again.
//
//   test::CFakeItemData rub(27, IQBItemData::kTYPE_DUREE);  // a duration item
//   rub.m_tabValeurs[0] = valeur;
//   test::CFakeContexteItems ctx;  ctx.Ajoute(L"CLIENT", L"DUREE", &rub);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "include/IQBItemData.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/context/CContexteQB.h"

namespace vj::test {

class CFakeItemData final : public IQBItemData {
 public:
  CFakeItemData(int nKLType, int nTypeAnalyse, int nDimension = 1)
      : m_nKLType(nKLType), m_nTypeAnalyse(nTypeAnalyse), m_nDimension(nDimension) {}

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPAT; }
  int nGetDllNum() override { return 7; }
  bool bGetValue(void*, unsigned*, int, CXError*) override { return false; }
  bool bSetValue(const void*, int, int, CXError*) override { return false; }
  int nGetSizeOfElement() override { return m_nTaille; }
  bool bIsKey() override { return m_bCleComposee; }
  IItem* piGetItemDescription() override { return nullptr; }
  const wchar_t* pszGetName() override { return L""; }
  bool vbCompareKey(CAny*, CAny*, int* pn, CXError*) override {
    *pn = 0;
    return true;
  }
  bool bGetValueOBJ(CAny* pclValeur, int nIndice, CXError* pclErreur) override {
    return bGetValue(pclValeur, nIndice, pclErreur);
  }
  bool bSetValueEx(const CAny* pclValeur, int nIndice, ESETVALUEMODE, CXError* pclErreur) override {
    return bSetValue(pclValeur, nIndice, pclErreur);
  }
  unsigned int dwGetCharset() override { return 0; }
  int veGetSpace() override { return 0; }

  bool bGetValue(CAny* pclValeur, int nIndice, CXError*) override {
    if (m_bRefuse) return false;
    ++m_nLectures;
    *pclValeur = m_fnValeur ? m_fnValeur() : m_tabValeurs[nIndice < 0 ? 0 : nIndice];
    return true;
  }
  bool bSetValue(const CAny* pclValeur, int nIndice, CXError*) override {
    if (m_bRefuse) return false;
    ++m_nEcritures;
    m_tabValeurs[nIndice < 0 ? 0 : nIndice] = *pclValeur;
    return true;
  }
  int nKLType() override { return m_nKLType; }
  int nGetDimension() override { return m_bDisponible ? m_nDimension : 0; }
  bool bStillAvailable() override { return m_bDisponible; }
  int nExternalRelease() override { return --m_nRefExterne; }
  void ExternalAddRef() override { ++m_nRefExterne; }
  bool bIsComposedKey() override { return m_bCleComposee; }
  bool bSetProperty(int, int nPropriete, const CAny* pclValeur, CXError*) override {
    if (m_bRefuse) return false;
    m_tabProprietes[nPropriete] = *pclValeur;
    return true;
  }
  bool bGetProperty(int, int nPropriete, CAny* pclValeur, CXError*) override {
    if (m_bRefuse || m_tabProprietes.count(nPropriete) == 0) return false;
    *pclValeur = m_tabProprietes[nPropriete];
    return true;
  }
  // The machine hands its own levels.
  bool bKL_GetValue(INiveauPile* piNiveau, int nIndice, CXError*) override {
    if (m_bRefuse) return false;
    ++m_nLectures;
    auto* pclNiveau = static_cast<CINiveauPileBase*>(piNiveau);
    return pclNiveau->vbSetAny(m_fnValeur ? m_fnValeur() : m_tabValeurs[nIndice < 0 ? 0 : nIndice]);
  }
  bool bKL_SetValue(INiveauPile* piNiveau, int nIndice, CXError*) override {
    auto* pclNiveau = static_cast<CINiveauPileBase*>(piNiveau);
    if (m_bRefuse) return false;
    ++m_nEcritures;
    CAny& cl = m_tabValeurs[nIndice < 0 ? 0 : nIndice];
    if (pclNiveau == nullptr) {  // cleared
      cl = CAny();
      ++m_nEffacements;
      return true;
    }
    return pclNiveau->vbGetAny(cl);
  }
  int nGetLogicalSize(int, CXError*) override { return m_nTaille; }
  int eGetAnalysisType() override { return m_bDisponible ? m_nTypeAnalyse : 0; }

  int m_nKLType;
  int m_nTypeAnalyse;
  int m_nDimension;
  int m_nTaille = 4;
  bool m_bDisponible = true;   // false: the engine dropped the item
  bool m_bRefuse = false;      // every read and write fails
  bool m_bCleComposee = false;
  int m_nRefExterne = 1;       // the engine's own
  int m_nLectures = 0;
  int m_nEcritures = 0;
  int m_nEffacements = 0;
  std::map<int, CAny> m_tabValeurs;
  std::map<int, CAny> m_tabProprietes;
  // When set, what every read gives (a value that follows the file's
  // current record, say) instead of the stored elements.
  std::function<CAny()> m_fnValeur;
};

class CFakeContexteItems final : public CContexteQB {
 public:
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  void vLibere(CVM*) override {}
  void Ajoute(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData* pi) {
    m_tabItems[{pszFichier, pszRubrique}] = pi;
  }
  using CContexteQB::eGetRubrique;
  int eGetRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi, CVM* pclVM,
                   CXError* pclErreur) override {
    m_pclVMRecherche = pclVM;
    ++m_nRecherches;
    *ppi = nullptr;
    if (m_nReponse == 2) {
      if (pclErreur != nullptr) pclErreur->SetUserErrorCode(70000);
      return 2;
    }
    auto it = m_tabItems.find({pszFichier != nullptr ? pszFichier : L"", pszRubrique != nullptr ? pszRubrique : L""});
    if (it == m_tabItems.end()) return 1;
    it->second->ExternalAddRef();
    *ppi = it->second;
    return 0;
  }

  std::map<std::pair<std::wstring, std::wstring>, IQBItemData*> m_tabItems;
  int m_nRecherches = 0;
  CVM* m_pclVMRecherche = nullptr;  // the machine the last fetch was given
  int m_nReponse = 0;  // 2: every fetch fails with another error
};

}  // namespace vj::test
