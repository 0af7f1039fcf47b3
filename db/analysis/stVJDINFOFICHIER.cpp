#include "db/analysis/stVJDINFOFICHIER.h"

#include <cstring>

namespace vj {

void stVJDINFOFICHIER::Reset() {
  tabListe37.clear();
  clNomsML = CTStringPL();
  clLibellesML = CTStringPL();
  VideIndexFullText();
  tabBlocTypes.clear();
  hJeton = ll19 = ll20 = hJetonConnexion = 0;
  for (CTString* p : {&sNom, &sNomPhysique, &sRepertoire, &sLibelle, &sAbr, &sExtension, &sRepJournal,
                      &sNomLogiqueDataBase, &sCheminVJD5, &sMotDePasse5, &sVJD5Initial, &sExtendedInfo, &sRepOperation,
                      &sLibUtilisateurML, &sNoteML})
    p->Vide();
  nNumGen = nNumGenVJD5 = 0;
  wIdentAuto = eTypeFichier = wNbRubrique = wIndexe = eTypeBase = wRelation = 0;
  byVisible = byLectureRepetable = 0;
  dwTailleEnreg = dwFlag = 0;
  szGUID[0] = szGUIDAnalyse[0] = 0;
  stRubriques = stRubriquesLogiques = stInfoRubEx = {-1, 0};
  stTriggers = stLiaisons = {0, 0, 0};
  eType5 = 0xFFFF;
  std::memset(aPosition, 0, sizeof(aPosition));
  qwFonctionnalite = 0;
}

void stVJDINFOFICHIER::s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion, i64* phJeton) {
  if (wVersion >= vjd::kVERSION_OCTET_VERSION) pBuffer->xLitVJD<u8>();
  *phJeton = pBuffer->xLitVJD<i64>();
}

static void VJDFichier_xLitPL(CVJBufferMutex* pBuffer, CTStringPL* pcl, u16 wVersion) {
  *pcl = CTStringPL();
  if (!pcl->bDeserialise(*pBuffer, nullptr, CVJBufferMutex::s_eMode(wVersion)))
    pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
}

void stVJDINFOFICHIER::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  const u8 byVersion = wVersion >= vjd::kVERSION_OCTET_VERSION ? pBuffer->xLitVJD<u8>() : u8{0};
  hJeton = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sNom, wVersion);
  pBuffer->xLitChaine(&sNomPhysique, wVersion, 0);
  pBuffer->xLitChaine(&sRepertoire, wVersion, 0);
  pBuffer->xLitChaine(&sLibelle, wVersion);
  pBuffer->xLitChaine(&sAbr, wVersion);
  pBuffer->xLitChaine(&sExtension, wVersion);
  nNumGen = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(&sRepJournal, wVersion, 0);
  wIdentAuto = pBuffer->xLitVJD<u16>();
  eTypeFichier = pBuffer->xLitVJD<u16>();
  byVisible = pBuffer->xLitVJD<u8>();
  wNbRubrique = pBuffer->xLitVJD<u16>();
  dwTailleEnreg = pBuffer->xLitVJD<u32>();
  wIndexe = pBuffer->xLitVJD<u16>();
  dwFlag = pBuffer->xLitVJD<u32>();
  eTypeBase = pBuffer->xLitVJD<u16>();
  ll19 = pBuffer->xLitVJD<i64>();
  ll20 = pBuffer->xLitVJD<i64>();
  hJetonConnexion = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(szGUID, 33, wVersion);
  pBuffer->xLitChaine(szGUIDAnalyse, 33, wVersion);
  wRelation = pBuffer->xLitVJD<u16>();
  pBuffer->xLitChaine(&sNomLogiqueDataBase, wVersion);
  pBuffer->xLitChaine(&sCheminVJD5, wVersion);
  pBuffer->xLitChaine(&sMotDePasse5, wVersion);
  pBuffer->xLitVJD(&stRubriques, sizeof(stRubriques));
  pBuffer->xLitVJD(&stTriggers, sizeof(stTriggers));
  pBuffer->xLitVJD(&stLiaisons, sizeof(stLiaisons));
  if (byVersion >= 2) {
    pBuffer->xLitChaine(&sVJD5Initial, wVersion);
    nNumGenVJD5 = pBuffer->xLitVJD<u32>();
    eType5 = pBuffer->xLitVJD<u16>();
  } else {
    sVJD5Initial = sCheminVJD5;
    nNumGenVJD5 = 0;
    eType5 = 0xFFFF;
  }
  sExtendedInfo.Vide();
  sRepOperation.Vide();
  sLibUtilisateurML.Vide();
  if (byVersion >= 3) pBuffer->xLitChaine(&sExtendedInfo, wVersion);
  if (byVersion >= 4) {
    pBuffer->xLitChaine(&sRepOperation, wVersion);
    pBuffer->xLitChaine(&sLibUtilisateurML, wVersion);
  }
  tabListe37.clear();
  if (byVersion >= 5) {
    const u32 n = pBuffer->xLitVJD<u32>();
    if (n > pBuffer->dwGetReste() / 8) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
    tabListe37.resize(n);
    if (n != 0) pBuffer->xLitVJD(tabListe37.data(), n * 8ull);
  }
  std::memset(aPosition, 0, sizeof(aPosition));
  if (byVersion >= 6) pBuffer->xLitVJD(aPosition, sizeof(aPosition));
  stRubriquesLogiques = stInfoRubEx = {-1, 0};
  if (byVersion >= 7) {
    pBuffer->xLitVJD(&stRubriquesLogiques, sizeof(stRubriquesLogiques));
    pBuffer->xLitVJD(&stInfoRubEx, sizeof(stInfoRubEx));
  }
  sNoteML.Vide();
  if (byVersion >= 8) pBuffer->xLitChaine(&sNoteML, wVersion);
  qwFonctionnalite = byVersion >= 9 ? pBuffer->xLitVJD<u64>() : 0;
  if (byVersion >= 10) {
    VJDFichier_xLitPL(pBuffer, &clNomsML, wVersion);
  } else {
    clNomsML = CTStringPL();
  }
  if (byVersion >= 17) {
    VJDFichier_xLitPL(pBuffer, &clLibellesML, wVersion);
  } else {
    clLibellesML = CTStringPL();
  }
  if (byVersion >= 18 && (qwFonctionnalite & kFONCTIONNALITE_FULLTEXT) != 0) {
    // An index's main part takes at least 17 bytes.
    const u32 n = pBuffer->xLitVJD<u32>();
    if (n > pBuffer->dwGetReste() / 17) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
    tabIndexFullText.resize(n);
    for (auto& p : tabIndexFullText) {
      if (!p) p = std::make_unique<stVJDIndexFullText>();
      p->Read(pBuffer, wVersion);
    }
  } else {
    VideIndexFullText();
  }
  byLectureRepetable = byVersion >= 19 ? pBuffer->xLitVJD<u8>() : u8{0};
  if (byVersion >= 20)
    for (auto& p : tabIndexFullText) p->ReadAfter(pBuffer);
  tabBlocTypes.clear();
  if (byVersion >= 21) {
    const u32 n = pBuffer->xLitVJD<u32>();
    if (n > pBuffer->dwGetReste()) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
    tabBlocTypes.resize(n);
    if (n != 0) pBuffer->xLitVJD(tabBlocTypes.data(), n);
  }
}

void stVJDINFOFICHIER::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  auto S = [&](const wchar_t* psz) { pBuffer->SaveString(psz, eMode, 1252); };
  *pBuffer << kVERSION << hJeton;
  for (const CTString* p : {&sNom, &sNomPhysique, &sRepertoire, &sLibelle, &sAbr, &sExtension}) S(p->pszGet());
  *pBuffer << nNumGen;
  S(sRepJournal.pszGet());
  *pBuffer << wIdentAuto << eTypeFichier << byVisible << wNbRubrique << dwTailleEnreg << wIndexe << dwFlag << eTypeBase
           << ll19 << ll20 << hJetonConnexion;
  S(szGUID);
  S(szGUIDAnalyse);
  *pBuffer << wRelation;
  S(sNomLogiqueDataBase.pszGet());
  S(sCheminVJD5.pszGet());
  S(sMotDePasse5.pszGet());
  pBuffer->Set(&stRubriques, sizeof(stRubriques));
  pBuffer->Set(&stTriggers, sizeof(stTriggers));
  pBuffer->Set(&stLiaisons, sizeof(stLiaisons));
  S(sVJD5Initial.pszGet());
  *pBuffer << nNumGenVJD5 << eType5;
  S(sExtendedInfo.pszGet());
  S(sRepOperation.pszGet());
  S(sLibUtilisateurML.pszGet());
  *pBuffer << static_cast<u32>(tabListe37.size());
  for (i64 ll : tabListe37) *pBuffer << ll;
  for (i32 n : aPosition) *pBuffer << n;
  pBuffer->Set(&stRubriquesLogiques, sizeof(stRubriquesLogiques));
  pBuffer->Set(&stInfoRubEx, sizeof(stInfoRubEx));
  S(sNoteML.pszGet());
  // The full-text bit follows the indexes the record holds.
  const u64 qw = tabIndexFullText.empty() ? (qwFonctionnalite & ~kFONCTIONNALITE_FULLTEXT)
                                          : (qwFonctionnalite | kFONCTIONNALITE_FULLTEXT);
  *pBuffer << qw;
  clNomsML.bSerialise(*pBuffer, eMode);
  clLibellesML.bSerialise(*pBuffer, eMode);
  if (!tabIndexFullText.empty()) {
    *pBuffer << static_cast<u32>(tabIndexFullText.size());
    for (const auto& p : tabIndexFullText) p->Write(pBuffer, eMode);
  }
  *pBuffer << byLectureRepetable;
  for (const auto& p : tabIndexFullText) p->WriteAfter(pBuffer);
  *pBuffer << static_cast<u32>(tabBlocTypes.size());
  if (!tabBlocTypes.empty()) pBuffer->Set(tabBlocTypes.data(), static_cast<unsigned long>(tabBlocTypes.size()));
}

}  // namespace vj
