// CParametreExecution: the machine's execution parameter file (see
// include/IParametreExecution.h). Initialise takes the executable's path:
// the file is that path with the extension ".rz", the standard name the
// executable's file name without directory and extension, the application
// name the standard name mapped without case, accents and punctuation.
//
// The machine itself reads, under their French names first and then their
// English ones (kCLE_*): section "LOG", "ACTIF"/"ENABLED" (1 turns the
// execution log on), "FICHIER"/"FILE" (its file), "OPTION" ("*" all, else
// "+P", "+F"; default "+F"); section "AUDIT" the same keys (options "+CA",
// "+WA", "+WP", "+WU", "+UAC", "+EA", "+ER", "+EX").
//
// The operations without a section read and write the default section, the
// one of the empty name (header "[]" in the file).
//
// An executable path that does not fit the 260-character buffers gives no
// parameter file: every read answers 0, every write false.
#pragma once

#include "include/IParametreExecution.h"

namespace vj {

class CParametreExecution final : public IParametreExecution {
 public:
  static constexpr int kTAILLE_CHEMIN = 260;
  static constexpr int kTAILLE_CLE_CRYPTAGE = 129;
  // The marker default of the bilingual integer reads: a value read under
  // the first name that equals it counts as absent.
  static constexpr int kENTIER_ABSENT = static_cast<int>(0x8F8F8F8Fu);
  static constexpr const wchar_t* kEXTENSION = L".rz";
  static constexpr const wchar_t* kSECTION_LOG = L"LOG";
  static constexpr const wchar_t* kSECTION_AUDIT = L"AUDIT";
  static constexpr const wchar_t* kCLE_ACTIF = L"ACTIF";
  static constexpr const wchar_t* kCLE_ACTIF_EN = L"ENABLED";
  static constexpr const wchar_t* kCLE_FICHIER = L"FICHIER";
  static constexpr const wchar_t* kCLE_FICHIER_EN = L"FILE";
  static constexpr const wchar_t* kCLE_OPTION = L"OPTION";

  CParametreExecution() = default;
  CParametreExecution(const CParametreExecution&) = delete;
  CParametreExecution& operator=(const CParametreExecution&) = delete;
  ~CParametreExecution() = default;

  void Initialise(const wchar_t* pszExecutable);
  // The key of the application (filled by the main machine), cut to fit.
  void SetCleCryptage(const wchar_t* pszCle);

  int nGetVersion() override { return 4; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  const wchar_t* pszGetNomApplication() override { return m_szNomApplication; }
  const wchar_t* pszGetNomPhysiqueComplet() override { return m_szChemin; }
  bool bDisponible() override;
  int nLitChaine(const wchar_t* pszCle, const wchar_t* pszDefaut, wchar_t* pszBuffer, int nTaille) override;
  int nLitChaineSection(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                        wchar_t* pszBuffer, int nTaille) override;
  int nLitEntier(const wchar_t* pszCle, int nDefaut) override;
  int nLitEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut) override;
  const wchar_t* pszGetCleCryptage() override { return m_szCleCryptage; }
  int nLitChaineML(const wchar_t* pszCle1, const wchar_t* pszCle2, const wchar_t* pszDefaut, wchar_t* pszBuffer,
                   int nTaille) override;
  int nLitChaineSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1, const wchar_t* pszSection2,
                          const wchar_t* pszCle2, const wchar_t* pszDefaut, wchar_t* pszBuffer, int nTaille) override;
  int nLitEntierML(const wchar_t* pszCle1, const wchar_t* pszCle2, int nDefaut) override;
  int nLitEntierSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1, const wchar_t* pszSection2,
                          const wchar_t* pszCle2, int nDefaut) override;
  const wchar_t* pszGetNomStandardApplication() override { return m_szNomStandard; }
  bool bEcritChaine(const wchar_t* pszCle, const wchar_t* pszValeur) override;
  bool bEcritChaineSection(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur) override;
  bool bEcritEntier(const wchar_t* pszCle, int n) override;
  bool bEcritEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int n) override;

 private:
  bool __bSansFichier() const noexcept { return m_szChemin[0] == L'\0'; }

  wchar_t m_szChemin[kTAILLE_CHEMIN] = {};
  wchar_t m_szNomStandard[kTAILLE_CHEMIN] = {};
  wchar_t m_szNomApplication[kTAILLE_CHEMIN] = {};
  wchar_t m_szCleCryptage[kTAILLE_CLE_CRYPTAGE] = {};
};

}  // namespace vj
