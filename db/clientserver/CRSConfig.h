// CRSConfig: a replication configuration as the engine itself keeps it,
// outside the language: the same fields as the language's (CKLRSConfig),
// the password kept as the block a server gave (never a text), and the
// tables as a plain list.
//
// Its client/server form is the language form's (CKLRSConfig.h) but for
// the password: u8 the stored password-changed byte as it is, u32 n and the
// n bytes of the stored block.
//
// The common part of both forms (s_SerializeCommun): u8 42, u32 identifier,
// server, description, u32 conflict rule, procedure, u8 both ways (0 or 1),
// the schedule's form.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CPlanification.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"

namespace vj {

class CRSConfig final : public CVJUnknown {
 public:
  static constexpr u8 kMARQUE_CS = 42;
  static constexpr int kFONC_VALEUR_SERVEUR = 119;

  std::wstring sServeur;
  std::wstring sProcedureResolutionConflitModification;
  std::wstring sDescription;
  u32 nResolutionConflitModification = 1;
  u32 nIdentifiant = 0;
  bool bBidirectionnelle = false;
  u8 byPasswordChange = 1;
  CKLBIN clPassword;
  std::vector<std::wstring> tabTables;
  u64 nValeurServeur = 0;

  // Rules 0 and 2 compare every item of the record; 1 and 3 do not.
  static bool bConflictResolutionNeedAllItem(int nMode) { return nMode != 1 && nMode != 3; }

  CPlanification* pclGetPlanification() { return m_clPlanification.pclFaite(); }
  bool bUseLocalTime() const { return m_clPlanification.bUseLocalTime(); }

  void SerializeCS(const IFoncSupported* piPair, CVJBuffer* pcl);
  // After the marker; false when the bytes at the cursor are no
  // configuration (the fields read so far are kept: read into a fresh one).
  bool DeserializeCS(const IFoncSupported* piPair, CVJBuffer* pcl);
  // Everything, the password block included; the schedule copied.
  void Copy(const CRSConfig& cl);

  // The tables as one block: u32 count, then each name in UTF-8 with its
  // terminator.
  CKLBIN clGetTableList() const;
  // The inverse; a block shorter than 4 bytes leaves the list as it is; a
  // count beyond the names the block holds keeps the names found, empty
  // ones after.
  void SetTableListFromBuffer(const CKLBIN& cl);
  // Every empty table name becomes "*" (all the tables); the number of
  // tables.
  int EmptyFileToStar();

  // The common part of the two forms, shared with the language's.
  static void s_SerializeCommun(const IFoncSupported* piPair, CVJBuffer* pcl, u32 nIdentifiant,
                                const std::wstring& sServeur, const std::wstring& sDescription, u32 nRegle,
                                const std::wstring& sProcedure, bool bBidirectionnelle, CPlanification* pclPlanification);
  // Into the fields given (the schedule's form into *pclPlanification);
  // false when damaged.
  static bool s_bDeserializeCommun(const IFoncSupported* piPair, CVJBuffer* pcl, u32* pnIdentifiant,
                                   std::wstring* psServeur, std::wstring* psDescription, u32* pnRegle,
                                   std::wstring* psProcedure, bool* pbBidirectionnelle,
                                   CPlanification* pclPlanification);

 private:
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
