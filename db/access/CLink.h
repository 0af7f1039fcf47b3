// CLink: one link between two tables. The primary side names the source
// table and its unique key item, the foreign side the linked table and the
// item holding the primary key's value; each side has its cardinalities
// (-1 as a maximum: many), and two rules say what a deletion of a primary
// record or a change of its key does to the linked records (0 nothing,
// 1 refuse, 2 cascade, 3 clear; the language sees 2020 to 2023).
//
// One class for three uses: the language's link description (object 77),
// the links of the analysis (built locked from an analysis link record),
// and the links the items carry (CItem's primary and foreign links).
// A locked link is read-only and may be shared by contexts; an unlocked
// one is a description owned by one context. Reference counted.
#pragma once

#include <memory>
#include <vector>

#include "include/ILink.h"
#include "include/IQBLinkDescription.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CHashTableBounce;
class CVJBuffer;
class CVJDInfoLiaison;
class CXError;

class ILinkE {
 public:
  struct _stINFOSIDE {
    std::unique_ptr<wchar_t[]> pszTable;
    std::unique_ptr<wchar_t[]> pszItem;
    int nMin = 0;
    int nMax = 1;
  };
};

class CLink final : public IQBLinkDescription, public ILink, public CVJUnknown {
 public:
  static constexpr u8 kOBJET_LIEN = 22;
  static constexpr int kREGLE_AUCUNE = 2020;

  CLink() = default;
  // A locked link from a link record of the analysis.
  explicit CLink(const CVJDInfoLiaison* pInfo);
  ~CLink() override;
  CLink(const CLink&) = delete;
  CLink& operator=(const CLink&) = delete;

  // ---- IQBDescription.
  int nGetVersion() const override { return 0x20001; }
  int nGetCompatSince() const override { return 0x10001; }
  int nGetDllNum() const override { return 7; }
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) override;
  bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const override;
  unsigned int ExternalAddRef() override { return dwAddRef(); }
  unsigned int nExternalRelease() override { return dwRelease(); }

  // ---- IQBLinkDescription.
  bool bSetName(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetTablePrimary(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetTableForeign(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetItemPrimary(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetItemForeign(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetPrimaryCardinalityMin(int n, CXError* pclErreur) override;
  bool bSetForeignCardinalityMin(int n, CXError* pclErreur) override;
  bool bSetPrimaryCardinalityMax(int n, CXError* pclErreur) override;
  bool bSetForeignCardinalityMax(int n, CXError* pclErreur) override;
  bool bSetModificationRule(int e, CXError* pclErreur) override;
  bool bSetDeletionRule(int e, CXError* pclErreur) override;
  const wchar_t* pzGetName() const override { return m_pszNom.get(); }
  const wchar_t* pzGetTablePrimary() const override { return m_stPrimaire.pszTable.get(); }
  const wchar_t* pzGetTableForeign() const override { return m_stEtranger.pszTable.get(); }
  const wchar_t* pzGetItemPrimary() const override { return m_stPrimaire.pszItem.get(); }
  const wchar_t* pzGetItemForeign() const override { return m_stEtranger.pszItem.get(); }
  int nGetPrimaryMin() const override { return m_stPrimaire.nMin; }
  int nGetPrimaryMax() const override { return m_stPrimaire.nMax; }
  int nGetForeignMin() const override { return m_stEtranger.nMin; }
  int nGetForeignMax() const override { return m_stEtranger.nMax; }
  int eGetModificationRule() const override { return eRegleLangage(m_nRegleModification); }
  int eGetDeletionRule() const override { return eRegleLangage(m_nRegleSuppression); }
  u32 dwRelease() override { return CVJUnknown::dwRelease(); }
  bool bDeserialize(CVJBuffer* pclBuffer, unsigned int nFlags) override;
  bool bSerialize(CVJBuffer* pclBuffer, unsigned int nFlags) override;

  // ---- Inside the engine.
  // The stored rules, 0 to 3.
  int eGetOnDeleteRule() const { return m_nRegleSuppression; }
  int eGetOnUpdateRule() const { return m_nRegleModification; }
  bool bLocked() const { return m_bVerrou; }
  u32 nGetSpare1() const { return m_nReserve1; }
  u32 nGetSpare2() const { return m_nReserve2; }
  // 0 when table and item are the primary side's, else 1 when they are the
  // foreign side's, else 2 (ignoring case).
  int eImplicateItem(const wchar_t* pszTable, const wchar_t* pszItem) const;
  // This link takes the source's description and is locked; the source
  // becomes a new link's description (its lock untouched).
  void TransferDescription(CLink* pclSource);
  // Throws on the first missing field: name 71215, primary table 71218,
  // primary item 71216, foreign table 71214, foreign item 71212.
  void xCheckDescription() const;
  // The links shared into the destination, each gaining a reference when
  // bAddRef is set.
  static void xCopyPtrArrayCLink(std::vector<CLink*>* pDestination, const std::vector<CLink*>& tabSource,
                                 CHashTableBounce* pclCopie, u32 nFlags, bool bAddRef);

 private:
  static int eRegleLangage(int n);
  bool __bPrimarySide(const wchar_t* pszTable, const wchar_t* pszItem) const;
  bool __bForeignSide(const wchar_t* pszTable, const wchar_t* pszItem) const;
  bool __bVerrouille(CXError* pclErreur) const;
  bool __bSetTexte(std::unique_ptr<wchar_t[]>* pDestination, const wchar_t* psz, CXError* pclErreur);
  bool __bSetNumeric(int nPropriete, const CAny* pclValeur, CXError* pclErreur);
  const wchar_t* __pszNom() const { return m_pszNom ? m_pszNom.get() : L""; }
  void __SetDefaultValue();
  void __DeleteString();
  void __xInitAnalyse(const wchar_t* pszNom, const wchar_t* pszFicSource, const wchar_t* pszRubSource,
                      const wchar_t* pszFicRelie, const wchar_t* pszRubRelie, u16 nMinSource, u16 nMaxSource,
                      u16 nMinRelie, u16 nMaxRelie, u8 nContrainte);

  bool m_bVerrou = false;
  std::unique_ptr<wchar_t[]> m_pszNom;
  ILinkE::_stINFOSIDE m_stPrimaire;
  ILinkE::_stINFOSIDE m_stEtranger;
  int m_nRegleSuppression = 1;
  int m_nRegleModification = 1;
  u32 m_nReserve1 = 0;
  u32 m_nReserve2 = 0;
};

}  // namespace vj
