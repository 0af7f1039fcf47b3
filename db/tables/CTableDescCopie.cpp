// A table description completed before use, checked before the program
// keeps it or adds to it, compared strictly or leniently with another, and
// copied: its general values, or a whole clone.
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTDC_ERR_SANS_NOM = 72121;
constexpr unsigned int kTDC_ERR_SANS_GENRE = 72122;
constexpr unsigned int kTDC_ERR_NOM_PRIS = 72110;
constexpr unsigned int kTDC_ERR_DEUX_IDAUTO = 72111;
constexpr unsigned int kTDC_ERR_FT_PRIS = 72129;

bool bTdcMemeNom(const wchar_t* a, const wchar_t* b) { return QBMISC_sNomCompare(a) == QBMISC_sNomCompare(b); }

}  // namespace

// ---- Completion.

void CTableDesc::xCompleteDescription(bool bColonnesCalculees) {
  if (m_sNomPhysique.empty()) m_sNomPhysique = m_sNomLogique;
  if (m_sExtension.empty()) m_sExtension = L".fic";
  if (m_sRepertoire.empty()) xSetDefaultDirectory(L"./");
  if (m_sSubstitution.empty()) xSetSubstDirectory(L"./");
  __OrderItem();
  for (CItem* pcl : tabGetItems()) pcl->xSetSource(m_sNomLogique.c_str(), pcl->pszGetName());
  if ((m_nMethodeLog & 3) != 0) {
    bool bUnJournalise = false;
    for (const CItem* pcl : tabGetItems()) bUnJournalise = bUnJournalise || pcl->bGetLog();
    if (!bUnJournalise)
      for (CItem* pcl : tabGetItems())
        if (!pcl->bComposedKey()) pcl->m_wContenu |= CItem::kITEM_LOG;
  }
  PrimaryKeyToNotNull();
  if (bColonnesCalculees) {
    bool bPersistee = false;
    for (CItem* pcl : tabGetItems()) {
      if (!pcl->bIsComputed()) continue;
      pcl->xCompleteComputedColumnDescription(this);
      bPersistee = bPersistee || pcl->bStocke();
    }
    __UpdateTabMemo();
    if (bPersistee) ReComputeRecordSize();
  }
  xCreateDefaultRecord();
  for (CItem* pcl : tabGetItems()) {
    if (pcl->bIsUnicode()) continue;
    pcl->m_sLocaleDecrite.clear();
    pcl->m_sCollation.clear();
  }
}

bool CTableDesc::vbCompleteDescription(CXError* pclErreur) {
  try {
    // Each item first (the composed keys after the items they name).
    for (CItem* pcl : tabGetItems())
      if (!pcl->bComposedKey() && pcl->m_tabNomsComposantes.size() < 2) pcl->xCompleteDescription(this, 0);
    for (CItem* pcl : tabGetItems())
      if (pcl->bComposedKey() || pcl->m_tabNomsComposantes.size() >= 2) pcl->xCompleteDescription(this, 0);
    xCompleteDescription(true);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

// ---- Checks.

void CTableDesc::xCheckDescription() const {
  if (m_sNomLogique.empty()) xThrowError(40, 17, kTDC_ERR_SANS_NOM);
  if (m_eTypeDonnees == -1) xThrowError(40, 18, kTDC_ERR_SANS_GENRE, m_sNomLogique.c_str());
}

void CTableDesc::xCheckNewItemDescription(const CItem* pclNouveau) const {
  for (const CItem* pcl : tabGetItems()) {
    if (std::wcscmp(pcl->pszGetNAME(), pclNouveau->pszGetNAME()) == 0)
      xThrowError(40, 19, kTDC_ERR_NOM_PRIS, pclNouveau->pszGetName(), m_sNomLogique.c_str());
    if (pclNouveau->bIsIdAuto() && pcl->bIsIdAuto())
      xThrowError(40, 20, kTDC_ERR_DEUX_IDAUTO, pclNouveau->pszGetName(), m_sNomLogique.c_str(), pcl->pszGetName());
  }
}

void CTableDesc::xCheckNewFTIndexDescription(const CFTDesc* pclNouveau) const {
  for (int i = 0; i < nGetNumFTIndex(); ++i)
    if (QBMISC_sNomCompare(pclGetFTIndex(i)->pszGetName()) == QBMISC_sNomCompare(pclNouveau->pszGetName()))
      xThrowError(40, 28, kTDC_ERR_FT_PRIS, pclNouveau->pszGetName(), m_sNomLogique.c_str());
}

// ---- Comparisons.

bool CTableDesc::bHasSameDescriptionAs(const CTableDesc* pclAutre, int nFlags, CXError* pclErreur) const {
  if (pclErreur != nullptr) pclErreur->RAZ();
  const CTableDesc& b = *pclAutre;
  const wchar_t* pszNom = pszGetDescribedLogicalName();
  const bool bStrict = (nFlags & kSAME_STRICT) != 0;
  bool bMeme = true;
  bool bArret = false;
  // A difference with its message: the scan stops at once without an
  // error object.
  const auto Difference = [&](unsigned nMessage, auto... args) {
    bMeme = false;
    if (pclErreur == nullptr) {
      bArret = true;
      return;
    }
    if (pclErreur->nGetUserErrorCode() == 0)
      pclErreur->SetUserError(&gstMyModuleInfo7, 72109, m_sNomLogique.c_str());
    pclErreur->AddUserMessage(&gstMyModuleInfo7, nMessage, pszNom, args...);
  };
  const auto Entier = [&](unsigned nMessage, long long a, long long c) {
    if (!bArret && a != c) Difference(nMessage, static_cast<int>(a), static_cast<int>(c));
  };
  const auto Booleen = [&](unsigned nMessage, bool a, bool c) {
    if (!bArret && a != c) Difference(nMessage);
  };
  if ((nFlags & kSAME_NOMS) != 0) {
    const wchar_t* pszAutre = b.pszGetDescribedLogicalName();
    if (!bTdcMemeNom(pszNom, pszAutre)) Difference(2977, pszAutre);
    if (bArret) return false;
  }
  if (bStrict && (m_sGUIDTable != b.m_sGUIDTable || m_sGUIDAnalyse != b.m_sGUIDAnalyse)) return false;
  if ((nFlags & kSAME_SANS_FICHIER) == 0) {
    Entier(2978, nGetDiskRecordSize(), b.nGetDiskRecordSize());
    Entier(2995, nGetNumItemPhysicallyInFic(), b.nGetNumItemPhysicallyInFic());
    if (!bArret && pclGetDefaultRecord() != nullptr && b.pclGetDefaultRecord() != nullptr &&
        !pclGetDefaultRecord()->bSameContent(b.pclGetDefaultRecord(), m_bNull && b.m_bNull))
      Difference(2981);
    Entier(2982, m_nFormat, b.m_nFormat);
    if (bStrict) {
      Booleen(3618, m_bNull, b.m_bNull);
      Booleen(2983, m_bReplique, b.m_bReplique);
      Booleen(2984, m_bHuge, b.m_bHuge);
    }
    Booleen(2985, m_bTransaction, b.m_bTransaction);
    Booleen(2986, m_bLog, b.m_bLog);
    if (bStrict) {
      Entier(2987, m_eReplicat, b.m_eReplicat);
      Entier(2988, m_nMethodeLog, b.m_nMethodeLog);
      Booleen(2989, m_bSecure, b.m_bSecure);
      Entier(2990, m_nCryptDonnees, b.m_nCryptDonnees);
      if (nGetNumKeys() > 0 || b.nGetNumKeys() > 0) Entier(2991, m_nCryptIndex, b.m_nCryptIndex);
      if (nGetNumMemos() > 0 || b.nGetNumMemos() > 0) {
        Entier(2992, m_nCryptMemo, b.m_nCryptMemo);
        Entier(2993, m_nPackMemo, b.m_nPackMemo);
      }
    }
  }
  Booleen(2994, m_bEspace55, b.m_bEspace55);
  Entier(2995, nGetNumItems(), b.nGetNumItems());
  Entier(2996, nGetNumKeys(), b.nGetNumKeys());
  Entier(2997, nGetNumMemos(), b.nGetNumMemos());
  if (bArret) return false;
  unsigned nItems = static_cast<unsigned>(nFlags);
  if (m_bNull || b.m_bNull) nItems |= CItem::kSAME_NOT_NULL;
  if (m_bLog) nItems |= CItem::kSAME_SANS_GENRE_CLE;
  for (int i = 0; i < nGetNumItems(); ++i) {
    const CItem* pcl = pclGetItem(i);
    const CItem* pclPaire = nullptr;
    if (!pcl->m_sGUID.empty())
      for (const CItem* pclB : b.tabGetItems())
        if (pclB->m_sGUID == pcl->m_sGUID) pclPaire = pclB;
    if (pclPaire == nullptr && i < b.nGetNumItems()) pclPaire = b.pclGetItem(i);
    if (!pcl->bHasSameDescriptionAs(pclPaire, nItems, pclErreur)) {
      bMeme = false;
      if (pclErreur == nullptr) return false;
    }
  }
  if (nGetNumFTIndex() != b.nGetNumFTIndex()) {
    Difference(5774);
    if (bArret) return false;
  }
  for (int i = 0; i < nGetNumFTIndex(); ++i) {
    const CFTDesc* pclPaire = nullptr;
    for (int j = 0; j < b.nGetNumFTIndex() && pclPaire == nullptr; ++j)
      if (bTdcMemeNom(pclGetFTIndex(i)->pszGetName(), b.pclGetFTIndex(j)->pszGetName())) pclPaire = b.pclGetFTIndex(j);
    if (pclPaire == nullptr) {
      Difference(5775, pclGetFTIndex(i)->pszGetName());
      return false;
    }
    if (!pclGetFTIndex(i)->bHasSameDescriptionAs(*pclPaire, nFlags, pclErreur)) {
      bMeme = false;
      if (pclErreur == nullptr) return false;
    }
  }
  return bMeme;
}

bool CTableDesc::bHasCompatibleDescription(const CTableDesc* pclAutre, unsigned nGenre, CXError* pclErreur) const {
  const wchar_t* pszNom = pszGetDescribedLogicalName();
  const auto Faux = [&](unsigned nMessage, const wchar_t* pszItem) {
    if (pclErreur != nullptr) {
      if (pclErreur->nGetUserErrorCode() == 0)
        pclErreur->SetUserError(&gstMyModuleInfo7, 72109, m_sNomLogique.c_str());
      pclErreur->AddUserMessage(&gstMyModuleInfo7, nMessage, pszNom, pszItem);
    }
    return false;
  };
  for (const CItem* pcl : tabGetItems()) {
    if (!pcl->bIsKey() || !(pcl->bUnique() || pcl->bPrimary()) || pcl->bIsIdAuto()) continue;
    const CItem* pclB = pclAutre->pclGetItembyNAME(pcl->pszGetNAME());
    if (pclB == nullptr) return Faux(5576, pcl->pszGetName());
    if (!pclB->bUnique() && !pclB->bPrimary() && !pclB->bIsIdAuto()) return Faux(5577, pcl->pszGetName());
  }
  for (const CItem* pclB : pclAutre->tabGetItems()) {
    const CItem* pcl = pclGetItembyNAME(pclB->pszGetNAME());
    if (pcl == nullptr) return Faux(5578, pclB->pszGetName());
    if (!pcl->bHasCompatibleDescription(pclB, nGenre, pclErreur)) return false;
  }
  for (int j = 0; j < pclAutre->nGetNumFTIndex(); ++j) {
    const CFTDesc* pclPaire = nullptr;
    for (int i = 0; i < nGetNumFTIndex() && pclPaire == nullptr; ++i)
      if (bTdcMemeNom(pclGetFTIndex(i)->pszGetName(), pclAutre->pclGetFTIndex(j)->pszGetName())) pclPaire = pclGetFTIndex(i);
    if (pclPaire == nullptr) return Faux(5775, pclAutre->pclGetFTIndex(j)->pszGetName());
    if (!pclAutre->pclGetFTIndex(j)->bHasCompatibleDescription(*pclPaire, pclErreur)) {
      if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0)
        pclErreur->SetUserError(&gstMyModuleInfo7, 72109, m_sNomLogique.c_str());
      return false;
    }
  }
  return true;
}

// ---- Copies.

void CTableDesc::xCopyDescription(const CTableDesc* pclSource) {
  const CTableDesc& s = *pclSource;
  m_nGeneration = s.m_nGeneration;
  xSetLogicalName(s.m_sNomLogique.c_str());
  xSetAbbreviation(s.m_sAbreviation.c_str());
  m_sNomPhysique = s.m_sNomPhysique;
  xSetExtension(s.m_sExtension.c_str());
  m_sSubstitution = s.m_sSubstitution;
  m_sRepertoireDecrit = s.m_sRepertoireDecrit;
  m_sSauvegardeDecrit = s.m_sSauvegardeDecrit;
  m_sOperationsDecrit = s.m_sOperationsDecrit;
  m_sSauvegardeLogDecrit = s.m_sSauvegardeLogDecrit;
  m_bSauvegardeLogAbsente = s.m_bSauvegardeLogAbsente;
  m_sReplicationDecrit = s.m_sReplicationDecrit;
  __RecomputePaths();
  // A description read from a file keeps its paths in the effective form
  // only: take those as they are.
  if (s.m_sRepertoireDecrit.empty()) m_sRepertoire = s.m_sRepertoire;
  if (s.m_sSauvegardeDecrit.empty()) m_sSauvegarde = s.m_sSauvegarde;
  if (s.m_sOperationsDecrit.empty()) m_sOperations = s.m_sOperations;
  if (s.m_sReplicationDecrit.empty()) m_sReplication = s.m_sReplication;
  if (s.m_sSauvegardeLogDecrit.empty()) m_sSauvegardeLog = s.m_sSauvegardeLog;
  m_eTypeDonnees = s.m_eTypeDonnees;
  m_eSousType = s.m_eSousType;
  m_sGUIDAnalyse = s.m_sGUIDAnalyse;
  m_sGUIDTable = s.m_sGUIDTable;
  m_nFormat = s.m_nFormat;
  m_bHuge = s.m_bHuge;
  m_bReplique = s.m_bReplique;
  m_bTransaction = s.m_bTransaction;
  m_bEspace55 = s.m_bEspace55;
  m_bLog = s.m_bLog;
  m_eReplicat = s.m_eReplicat;
  SetLogMethod(s.m_nMethodeLog);
  m_bSecure = s.m_bSecure;
  m_bNull = s.m_bNull;
  __CopieChiffrement(s);
  m_bAncienneDisposition = s.m_bAncienneDisposition;
  m_bXBase = s.m_bXBase;
  m_sVJD5Nom = s.m_sVJD5Nom;
  m_sVJD5MotDePasse = s.m_sVJD5MotDePasse;
  if (s.m_pclConnexion != nullptr) {
    CNAQBConnectionDescription* pcl = s.m_pclConnexion->xpclGetClone();
    SetConnection(pcl);
  }
  m_sNomTableBD = s.m_sNomTableBD;
}

void CTableDesc::__CopieChiffrement(const CTableDesc& s) {
  m_nCryptDonnees = s.m_nCryptDonnees;
  m_nCryptIndex = s.m_nCryptIndex;
  m_nCryptMemo = s.m_nCryptMemo;
  constexpr u32 kVARIANTES = kFLAG_VARIANTE_DONNEES | kFLAG_VARIANTE_INDEX | kFLAG_VARIANTE_MEMO;
  m_nFlags = (m_nFlags & ~kVARIANTES) | (s.m_nFlags & kVARIANTES);
  m_nPackMemo = s.m_nPackMemo;
}

void CTableDesc::xTransferDescription(CTableDesc* pclSource, bool bGardeCompteurs) {
  CTableDesc& s = *pclSource;
  m_bLectureSeule = m_bDecritParProgramme = m_bVue = false;
  m_nFlags &= ~kFLAG_COMPOSEE_UNICODE_ANCIENNE;
  (void)bGardeCompteurs;  // the counts are the object's own: they stay
  m_nTailleDisque = 0;
  m_eTypeDonnees = s.m_eTypeDonnees;
  m_eSousType = s.m_eSousType;
  m_nFormat = s.m_nFormat;
  SetOptionWord(s.nGetOptionWord());
  m_eReplicat = s.m_eReplicat;
  m_nMethodeLog = s.m_nMethodeLog;
  __CopieChiffrement(s);
  m_nGeneration = s.m_nGeneration;
  m_sGUIDAnalyse = std::move(s.m_sGUIDAnalyse);
  m_sGUIDTable = std::move(s.m_sGUIDTable);
  // Every text.
  for (auto [pa, pb] : {std::pair{&m_sNomLogique, &s.m_sNomLogique}, {&m_sNomLogiqueDecrit, &s.m_sNomLogiqueDecrit},
                        {&m_sNomPhysique, &s.m_sNomPhysique}, {&m_sExtension, &s.m_sExtension},
                        {&m_sRepertoire, &s.m_sRepertoire}, {&m_sRepertoireDecrit, &s.m_sRepertoireDecrit},
                        {&m_sSauvegarde, &s.m_sSauvegarde}, {&m_sSauvegardeDecrit, &s.m_sSauvegardeDecrit},
                        {&m_sOperations, &s.m_sOperations}, {&m_sOperationsDecrit, &s.m_sOperationsDecrit},
                        {&m_sReplication, &s.m_sReplication}, {&m_sReplicationDecrit, &s.m_sReplicationDecrit},
                        {&m_sSauvegardeLog, &s.m_sSauvegardeLog}, {&m_sSauvegardeLogDecrit, &s.m_sSauvegardeLogDecrit},
                        {&m_sSubstitution, &s.m_sSubstitution}, {&m_sLegende, &s.m_sLegende},
                        {&m_sLocaleCreation, &s.m_sLocaleCreation}, {&m_sNomTableBD, &s.m_sNomTableBD},
                        {&m_sType, &s.m_sType}, {&m_sProprietaire, &s.m_sProprietaire},
                        {&m_sBaseDefaut, &s.m_sBaseDefaut}, {&m_sInfoEtendue, &s.m_sInfoEtendue},
                        {&m_sAbreviation, &s.m_sAbreviation}, {&m_sVJD5Nom, &s.m_sVJD5Nom},
                        {&m_sVJD5NomInitial, &s.m_sVJD5NomInitial}, {&m_sVJD5MotDePasse, &s.m_sVJD5MotDePasse}})
    *pa = std::move(*pb);
  m_bSauvegardeLogAbsente = s.m_bSauvegardeLogAbsente;
  std::memcpy(m_abyIdentifiant, s.m_abyIdentifiant, sizeof m_abyIdentifiant);
  m_bAncienneDisposition = s.m_bAncienneDisposition;
  m_bXBase = s.m_bXBase;
  std::swap(m_pclLog, s.m_pclLog);
  // Records put off are made first: each description takes the other's.
  (void)pclGetDefaultRecord();
  (void)s.pclGetDefaultRecord();
  std::swap(m_pclRecordDefaut, s.m_pclRecordDefaut);
  m_pclMeilleurParcours.store(s.m_pclMeilleurParcours.exchange(nullptr));
  if (s.m_pclConnexion != nullptr) SetConnection(s.m_pclConnexion->xpclGetClone());
  for (CItem* pcl : s.m_tabItems) {
    xAddItemWithoutGap(pcl);
    pcl->dwRelease();
  }
  for (CFTDesc* pcl : s.m_tabFT) AddFTIndex(pcl);
  // The source as a new description, nothing it gave released.
  s.m_tabItems.clear();
  s.m_tabCles.clear();
  s.m_tabMemos.clear();
  s.m_tabFT.clear();
  s.m_tabAlias.clear();
  s.SetConnection(nullptr);
  delete s.m_pclLog;
  s.m_pclLog = nullptr;
  if (s.m_pclRecordDefaut != nullptr) s.m_pclRecordDefaut->dwRelease();
  s.m_pclRecordDefaut = nullptr;
  s.__ForgetDeferredDefaultRecord();
  s.m_nTailleDisque = 0;
  s.m_eTypeDonnees = 1;
  s.m_eSousType = -1;
  s.m_nFormat = 0;
  s.SetOptionWord(0);
  s.m_eReplicat = 2050;
  s.m_nMethodeLog = 0;
  s.m_nCryptDonnees = s.m_nCryptIndex = s.m_nCryptMemo = 3;
  s.m_nFlags = kFLAG_VARIANTE_DONNEES | kFLAG_VARIANTE_INDEX | kFLAG_VARIANTE_MEMO;
  s.m_nPackMemo = 0;
  s.m_nGeneration = 0;
  s.m_sExtension = L".fic";
  s.m_sSubstitution = L".";
  s.m_bSauvegardeLogAbsente = true;
  s.m_bLectureSeule = s.m_bDecritParProgramme = s.m_bVue = s.m_bAncienneDisposition = s.m_bXBase = false;
  std::memset(s.m_abyIdentifiant, 0, sizeof s.m_abyIdentifiant);
}

CTableDesc* CTableDesc::xpclGetClone(unsigned nOptions, bool bGardeLectureSeule) const {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  try {
    pcl->m_bLectureSeule = bGardeLectureSeule && m_bLectureSeule;
    pcl->m_bDecritParProgramme = m_bDecritParProgramme;
    pcl->m_bVue = m_bVue;
    // Every text.
    pcl->m_sNomLogique = m_sNomLogique;
    pcl->m_sNomLogiqueDecrit = m_sNomLogiqueDecrit;
    pcl->m_sNomPhysique = m_sNomPhysique;
    pcl->m_sExtension = m_sExtension;
    pcl->m_sRepertoire = m_sRepertoire;
    pcl->m_sRepertoireDecrit = m_sRepertoireDecrit;
    pcl->m_sSauvegardeDecrit = m_sSauvegardeDecrit;
    pcl->m_sOperationsDecrit = m_sOperationsDecrit;
    pcl->m_sSauvegardeLogDecrit = m_sSauvegardeLogDecrit;
    pcl->m_sReplicationDecrit = m_sReplicationDecrit;
    pcl->m_bSauvegardeLogAbsente = m_bSauvegardeLogAbsente;
    pcl->m_sLegende = m_sLegende;
    pcl->m_sLocaleCreation = m_sLocaleCreation;
    pcl->m_sNomTableBD = m_sNomTableBD;
    pcl->m_sType = m_sType;
    pcl->m_sProprietaire = m_sProprietaire;
    pcl->m_sBaseDefaut = m_sBaseDefaut;
    pcl->m_sInfoEtendue = m_sInfoEtendue;
    pcl->m_sAbreviation = m_sAbreviation;
    pcl->m_sVJD5Nom = m_sVJD5Nom;
    pcl->m_sVJD5NomInitial = m_sVJD5NomInitial;
    pcl->m_sVJD5MotDePasse = m_sVJD5MotDePasse;
    pcl->m_eTypeDonnees = m_eTypeDonnees;
    pcl->m_eSousType = m_eSousType;
    pcl->m_sGUIDAnalyse = m_sGUIDAnalyse;
    pcl->m_sGUIDTable = m_sGUIDTable;
    std::memcpy(pcl->m_abyIdentifiant, m_abyIdentifiant, sizeof m_abyIdentifiant);
    pcl->m_nFormat = m_nFormat;
    pcl->m_eReplicat = m_eReplicat;
    pcl->m_nCryptDonnees = m_nCryptDonnees;
    pcl->m_nCryptIndex = m_nCryptIndex;
    pcl->m_nCryptMemo = m_nCryptMemo;
    pcl->m_nPackMemo = m_nPackMemo;
    pcl->SetOptionWord(nGetOptionWord());
    pcl->m_bMotDePasse = m_bMotDePasse;
    pcl->m_bFlag7 = m_bFlag7;
    // The clone's variant flags are those of a new description: all set.
    pcl->m_nFlags = (m_nFlags & kFLAG_COMPOSEE_UNICODE_ANCIENNE) | kFLAG_VARIANTE_DONNEES | kFLAG_VARIANTE_INDEX |
                    kFLAG_VARIANTE_MEMO;
    for (const CItem* pclItem : tabGetItems()) {
      if ((nOptions & 1) != 0 && pclItem->bComposedKey()) continue;
      CItem* pclCopie = pclItem->xpclGetClone(pcl, nOptions & ~1u, bGardeLectureSeule ? 1 : 0);
      pclCopie->m_nIndicePhysique = static_cast<u16>(pcl->nGetNumItems());
      pcl->xAddItem(pclCopie, true, false);
    }
    if ((nOptions & 0x10) == 0)
      // The clone may leave items out: its indexes find theirs by name.
      for (const CFTDesc* pclFT : m_tabFT) pcl->AddFTIndex(pclFT->xpclGetClone(pcl));
    if (pclGetDefaultRecord() != nullptr) {
      const auto* pclQB = dynamic_cast<const CRecordQB*>(m_pclRecordDefaut);
      if (pclQB != nullptr) {
        CRecordQB* pclRec = pclQB->vxpclGetClone(7);
        pcl->SetDefaultRecord(pclRec);
      }
    }
    pcl->m_nGeneration = m_nGeneration;
    pcl->m_nMethodeLog = m_nMethodeLog;
    pcl->m_nTailleDisque = m_nTailleDisque;
    pcl->m_nNullReserves = m_nNullReserves;
    pcl->SetConnection(m_pclConnexion);
    pcl->m_sSauvegarde = m_sSauvegarde;
    pcl->m_sOperations = m_sOperations;
    pcl->m_sSauvegardeLog = m_sSauvegardeLog;
    pcl->m_sReplication = m_sReplication;
    pcl->m_sSubstitution = m_sSubstitution;
    pcl->m_bAncienneDisposition = m_bAncienneDisposition;
    pcl->m_bXBase = m_bXBase;
    pcl->m_nCharset = m_nCharset;
    pcl->m_tabTypesEnumCombi = m_tabTypesEnumCombi;
    pcl->m_tabIndicesEnumCombi = m_tabIndicesEnumCombi;
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

ITableDesc* CTableDesc::vpiGetClone(unsigned int nOptions, CXError* pclErreur) {
  try {
    return xpclGetClone(nOptions, false);
  } catch (CXError& e) {
    bSetErrorForKL_And_RetFALSE(&e, pclErreur);
    return nullptr;
  }
}

}  // namespace vj
