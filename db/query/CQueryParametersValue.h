// CQueryParametersValue: the named parameter values of one query, kept by
// the table manager under the query's name for the life of the engine
// context, handed to native drivers through INAQueryParametersValue.
//
// Each parameter has a value (a null one when given none), a type (bits 0
// to 27 of its flag word; 1 and 3 are input parameters) and two marks:
//   known (0x40000000): read for the query since the last UnsetAllKnownFlag;
//   old   (0x80000000): its value dates from before the last preparation or
//                       execution (SetQueryPrepared / SetQueryExecuted true).
// Names compare without case or accents. The set also keeps whether the
// query is prepared or executed and, for a native query, the connection it
// last ran on (one reference) and its native query number.
//
// Client/server form (little-endian): u32 count, then per parameter in
// the hash table's order its u32 flag word, its name as a simple string
// and its value as a dynamic value of the client/server serialiser. A
// reader of the form distrusts its bytes: a form cut short or damaged
// leaves the set empty and answers false.
//
// Two counts: the engine's (AddRef / dwRelease) and the drivers' (External);
// the last release of either, the other at 0, destroys the set.
// REQUIRES: made with new. Used by its context's thread (and a driver
// during one call); the counts alone are atomic.
#pragma once

#include <atomic>
#include <string>

#include "include/INAQueryParametersValue.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBConnectionDescription;
class CVJBuffer;
class IFoncSupported;

class CQueryParametersValue : public CHashTableBounce, public INAQueryParametersValue {
 public:
  static constexpr u32 kTYPE_MASQUE = 0x0FFFFFFFu;
  static constexpr u32 kCONNU = 0x40000000u;
  static constexpr u32 kANCIEN = 0x80000000u;
  // The type of a parameter the program gives (an input one).
  static constexpr u32 kTYPE_ENTREE = 3;

  CQueryParametersValue();
  explicit CQueryParametersValue(const wchar_t* pszRequete);
  CQueryParametersValue(const CQueryParametersValue&) = delete;
  CQueryParametersValue& operator=(const CQueryParametersValue&) = delete;

  int AddRef() { return ++m_nRef; }
  // 0 and nothing done on a count already at 0.
  int dwRelease();

  // ---- INAQueryParametersValue.
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  void ExternalAddRef() override { ++m_nRefExterne; }
  int nExternalRelease() override;
  const wchar_t* pszGetQueryName() const override { return m_bNomDonne ? m_sRequete.c_str() : nullptr; }
  bool bQueryPrepared() const override { return m_bPreparee; }
  bool bQueryExecuted() const override { return m_bExecutee; }
  unsigned int dwGetNbParameter() const override { return dwGetNumElement(); }
  bool bParameterExist(const wchar_t* pszNom) const override { return __pstTrouve(pszNom) != nullptr; }
  const wchar_t* pszGetParameterName(unsigned int* pnCurseur) const override;
  // A value present and neither empty nor null is copied; otherwise the
  // parameter becomes null. The old mark is cleared; a new parameter is of
  // type 3.
  void xSetParameterValue(const wchar_t* pszNom, const CAny* pclValeur) override;
  // The parameter's value; missing with bCreation: a new old null one of type 3.
  CAny* xpclGetParameterValue(const wchar_t* pszNom, bool bCreation) override;
  unsigned int xeParameterType(const wchar_t* pszNom, bool bCreation, unsigned int eType) override;
  CAny* vpclGetParameterValueAndSetKnown(const wchar_t* pszNom) override;

  // ---- Marks.
  void SetKnownFlag(const wchar_t* pszNom);
  void UnsetAllKnownFlag();
  // The first input parameter not known; null when none.
  const wchar_t* pszUnknownParamExist() const;
  // Whether an input parameter was set since the last preparation or run.
  bool bQueryInParametersHaveChanged() const;
  // True marks every parameter old.
  void SetQueryPrepared(bool b);
  void SetQueryExecuted(bool b);
  void __SetOldParam();
  // Every value becomes null (parameters and marks stay).
  void ReinitQueryParametersValue();
  // Drops the parameters marked old.
  void DeleteOldParam();
  void __DeleteAllParameters();

  // ---- Client/server form.
  bool bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPair, u32 nFlags) const;
  // Every parameter removed first.
  bool bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPair, u32 nFlags);

  // ---- The native query that last ran with the set.
  CNAQBConnectionDescription* pclGetConnection() const { return m_pclConnexion; }
  // One reference taken on the new one, the former one's given back.
  void SetConnection(CNAQBConnectionDescription* pcl);
  u32 dwGetNativeQueryId() const { return m_nIdNatif; }
  void SetNativeQueryId(u32 n) { m_nIdNatif = n; }

 private:
  struct STParametre {
    std::wstring sNom;
    CAny clValeur;
    u32 nFlags = 0;
  };
  ~CQueryParametersValue() override;
  STParametre* __pstTrouve(const wchar_t* pszNom) const;
  STParametre* __xpstAjoute(const wchar_t* pszNom, u32 nFlags);
  template <class F>
  void __PourChaque(F f) const;
  static bool s_bEntree(const STParametre* pst) {
    const u32 n = pst->nFlags & kTYPE_MASQUE;
    return n == 1 || n == kTYPE_ENTREE;
  }

  std::wstring m_sRequete;
  bool m_bNomDonne = false;
  bool m_bPreparee = false;
  bool m_bExecutee = false;
  std::atomic<int> m_nRef{0};
  std::atomic<int> m_nRefExterne{0};
  CNAQBConnectionDescription* m_pclConnexion = nullptr;
  u32 m_nIdNatif = 0;
};

}  // namespace vj
