// CKLRSConfig: the configuration of a replication between servers: the
// other server, the conflict rule on modifications (0 to 3) and the
// procedure that settles them, whether it runs both ways, its files, its
// schedule and the password it connects with. The password is given, never
// read back by the language nor written out with the object's properties;
// setting it marks it changed, so that only a new one is sent. Its files
// are a language array of texts made by the machine (at the first request),
// which the language fills in place or assigns whole.
//
// Its client/server form (little-endian; texts as SetSimpleString writes
// them for the peer):
//   u8 42, u32 identifier, server, description, u32 conflict rule,
//   procedure, u8 both ways (0 or 1), the schedule's form (CPlanification),
//   u8 password changed (0 or 1), u32 32 and the SHA-256 digest of the
//   password's UTF-16 text (the empty text when none: the password never
//   travels), u32 number of tables and their names, then, for a peer with
//   function 119 only, the u64 the server gave.
// A form read back consumes its marker first (the reply's part does), keeps
// the password and clears its changed mark.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "db/clientserver/IFoncSupported.h"
#include "include/CCtxInfo.h"
#include "include/IKLTableau.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CKLRSConfig final : public CObjetAdministration<CKLRSConfig> {
 public:
  static constexpr int kRESOLUTION_MAX = 3;
  static constexpr u8 kMARQUE_CS = 42;
  // The peer keeps the 64-bit value of a configuration.
  static constexpr int kFONC_VALEUR_SERVEUR = 119;

  std::wstring sServeur;
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  int nResolutionConflitModification = 1;
  std::wstring sProcedureResolutionConflitModification;
  bool bBidirectionnelle = false;
  std::wstring sPassword;
  std::wstring sDescription;
  // Carried unchanged between the server and the client.
  u64 nValeurServeur = 0;

  // Rules 0 and 2 compare every item of the record (CRSConfig).
  static bool bConflictResolutionNeedAllItem(int nMode) { return nMode != 1 && nMode != 3; }
  // The family of the configuration's refusals in internal references.
  static constexpr int kSOURCE_REGLE = 60;
  // 0 to 3; 72302 in the error otherwise, with the place of the refusal
  // (family 60, number 1) as its internal reference, the rule unchanged.
  void SetResolutionConflitModification(CCtxInfo*, CXError* pclErreur, int n) {
    if (n < 0 || n > kRESOLUTION_MAX) {
      if (pclErreur != nullptr) pclErreur->SetUserErrorIE(kSOURCE_REGLE, 1, &gstMyModuleInfo7, 72302u);
      return;
    }
    nResolutionConflitModification = n;
  }
  void SetPassword(CCtxInfo*, CXError*, const CXYString<wchar_t>& cs) {
    sPassword = cs.pszGet() != nullptr ? cs.pszGet() : L"";
    m_bPasswordChange = true;
  }
  bool bPasswordChange() const { return m_bPasswordChange; }

  // The file array itself, one more reference for the caller (made through
  // the context's machine at the first request); null when there is no
  // machine to make it.
  IKLTableau* GetFichier(CCtxInfo* pclCtx, CXError* pclErreur) {
    if (!__bFichiers(pclCtx, pclErreur)) return nullptr;
    return m_clFichier;
  }
  // The array's assignment: a copy of the given array's elements.
  void SetFichier(CCtxInfo* pclCtx, CXError* pclErreur, IKLTableau* pi) {
    if (pi == nullptr || !__bFichiers(pclCtx, pclErreur)) return;
    m_clFichier.piGetTableau()->vbCopie(pi, pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur);
  }
  IKLTableau* piGetFichiers() const { return m_clFichier.piGetTableau(); }
  // The files as the engine sends them (none without an array).
  std::vector<std::wstring> tabGetFichiers(CXError* pclErreur) const {
    std::vector<std::wstring> tab;
    CBaseTableauKL::s_bLitTextes(m_clFichier.piGetTableau(), &tab, pclErreur);
    return tab;
  }
  // The files become the texts given, in a new array of the machine (the
  // array held when there is no machine); false, the files unchanged, when
  // no array takes them.
  bool bSetFichiers(const std::vector<std::wstring>& tab, IVM* piVM, CXError* pclErreur);

  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }
  bool bUseLocalTime() const { return m_clPlanification.bUseLocalTime(); }

  // The form above, marker included (a schedule with defaults is made when
  // the configuration has none).
  void SerializeCS(const IFoncSupported* piPair, CVJBuffer* pcl);
  // The form after its marker, the tables into an array of the machine;
  // false when the bytes at the cursor are no configuration or no array
  // takes the tables (the fields read so far are kept: read into a fresh
  // one).
  bool bDeserializeCS(const IFoncSupported* piPair, CVJBuffer* pcl, IVM* piVM = nullptr);
  // The SHA-256 digest (32 bytes) of a password's UTF-16 text without
  // terminator, little-endian; empty for no password.
  static std::vector<u8> s_tabEmpreinteMotDePasse(const wchar_t* pszMotDePasse);

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRSConfig& cl) {
    sServeur = cl.sServeur;
    nIdentifiant = cl.nIdentifiant;
    nResolutionConflitModification = cl.nResolutionConflitModification;
    sProcedureResolutionConflitModification = cl.sProcedureResolutionConflitModification;
    bBidirectionnelle = cl.bBidirectionnelle;
    if (cl.m_clFichier.piGetTableau() != nullptr) SetFichier(pclCtx, pclErreur, cl.m_clFichier.piGetTableau());
    else if (m_clFichier.piGetTableau() != nullptr) m_clFichier.piGetTableau()->vbSupprimeTout(nullptr, pclErreur);
    // The password stays this object's own.
    sDescription = cl.sDescription;
    nValeurServeur = cl.nValeurServeur;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    sServeur.clear();
    nIdentifiant = 0;
    nResolutionConflitModification = 1;
    sProcedureResolutionConflitModification.clear();
    bBidirectionnelle = false;
    if (m_clFichier.piGetTableau() != nullptr) m_clFichier.piGetTableau()->vbSupprimeTout(nullptr, pclErreur);
    // The password and the server's value stay; a new password is to send.
    m_bPasswordChange = true;
    sDescription.clear();
    m_clPlanification.RAZ(pclCtx, pclErreur);
  }

 private:
  bool __bFichiers(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clFichier.piGetTableau() != nullptr ||
           m_clFichier.bAlloue(0, static_cast<IVM::EModeAgrandissement>(0), pclCtx != nullptr ? pclCtx->piGetVM() : nullptr,
                               pclErreur);
  }

  bool m_bPasswordChange = true;  // a new configuration's password is to send
  CBaseTableauKL m_clFichier{CBaseTableauKL::kTYPE_TEXTE};
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
