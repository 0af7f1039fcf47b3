#include "vm/startup/FormatLog.h"

#include <sys/time.h>

#include <cstring>

#include "util/buffers/CVJBufferMark.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTStringAnsi.h"
#include "vm/startup/CLocalisation.h"
#include "vm/utilities/CGenBuffer.h"

namespace vj::formatlog {

u64 qwMaintenant() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<u64>(tv.tv_sec) * 1000u + static_cast<u64>(tv.tv_usec) / 1000u;
}

void AjoutePX(CGenBuffer& clBuffer, const wchar_t* pszTexte, u32 nMax) {
  const CTStringAnsi str(pszTexte != nullptr ? pszTexte : L"");
  std::size_t n = std::strlen(str.pszGet());
  if (nMax > kLONGUEUR_MAX) nMax = kLONGUEUR_MAX;
  if (n > nMax) n = nMax;
  clBuffer.AddWORD(static_cast<u16>(n));
  clBuffer.AddBUFFER(str.pszGet(), static_cast<unsigned long>(n));
}

void Termine(CGenBuffer& clBuffer, u32 nDebutCorps, CCryptHomeMade* pclCle, CKLBIN& clRecord) {
  u32 n = clBuffer.nGetUtilise();
  u8* pby = const_cast<u8*>(clBuffer.pGetData());
  if (pclCle != nullptr && n > nDebutCorps) pclCle->Crypt(pby + nDebutCorps, n - nDebutCorps);
  clRecord.nAssign(pby, static_cast<int>(n), 0);
}

namespace {

void Entete(CGenBuffer& cl, u8 nGenre, u8 nVersion) {
  cl.AddBYTE(nGenre);
  cl.AddBYTE(nVersion);
}

void AjouteCle(CGenBuffer& cl, const char* pszCle32) {
  char sz[32];
  std::memset(sz, '0', sizeof(sz));
  if (pszCle32 != nullptr) std::memcpy(sz, pszCle32, std::min<std::size_t>(32, std::strlen(pszCle32)));
  cl.AddBUFFER(sz, 32);
}

// Room left for a text when the fixed rest of the record is still to come.
u32 nPlace(const CGenBuffer& cl, u32 nReste) {
  const u32 nUtilise = cl.nGetUtilise() + nReste + 2;
  return nUtilise >= kLONGUEUR_MAX ? 0 : kLONGUEUR_MAX - nUtilise;
}

}  // namespace

void Lancement(CKLBIN& clRecord, CCryptHomeMade* pclCle, const wchar_t* pszExe, const wchar_t* pszLigne,
               const wchar_t* pszApplication, u16 nLID, const char* pszCle32, u64 qwTemps, u64 qwDateHeure) {
  CGenBuffer cl(256, 1);
  Entete(cl, kLANCEMENT, kVERSION_LANCEMENT);
  cl.AddWORD(4);
  cl.AddWORD(1);
  const u32 nCorps = cl.nGetUtilise();
  // The three texts share the room of one record; the command line, the only
  // one without a bound of its own, is cut first.
  constexpr u32 kFixe = 2 + 32 + 8 + 8 + 8;
  AjoutePX(cl, pszExe, nPlace(cl, kFixe + 4));
  const CTStringAnsi strApp(pszApplication != nullptr ? pszApplication : L"");
  const u32 nApp = static_cast<u32>(std::min<std::size_t>(std::strlen(strApp.pszGet()), kLONGUEUR_MAX));
  AjoutePX(cl, pszLigne, nPlace(cl, kFixe + 2 + nApp));
  AjoutePX(cl, pszApplication, nPlace(cl, kFixe));
  cl.AddWORD(nLID);
  AjouteCle(cl, pszCle32);
  cl.AddQWORD(qwTemps);
  cl.AddQWORD(kUNITES_PAR_SECONDE);
  cl.AddQWORD(qwDateHeure);
  Termine(cl, nCorps, pclCle, clRecord);
}

void Composant(CKLBIN& clRecord, CCryptHomeMade* pclCle, const wchar_t* pszNom, u16 nLID, const char* pszCle32,
               u64 qwTemps) {
  CGenBuffer cl(128, 1);
  Entete(cl, kCOMPOSANT, kVERSION_COMPOSANT);
  const u32 nCorps = cl.nGetUtilise();
  AjoutePX(cl, pszNom, nPlace(cl, 2 + 32 + 8));
  cl.AddWORD(nLID);
  AjouteCle(cl, pszCle32);
  cl.AddQWORD(qwTemps);
  Termine(cl, nCorps, pclCle, clRecord);
}

void DebutThread(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nParent, u16 nThread, const wchar_t* pszNom,
                 const wchar_t* pszNomInterne, const wchar_t* pszLibelle, u64 qwTemps) {
  CGenBuffer cl(128, 1);
  Entete(cl, kDEBUT_THREAD, kVERSION_THREAD);
  cl.AddWORD(nParent);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddWORD(nThread);
  AjoutePX(cl, pszNom, nPlace(cl, 2 + 2 + 8));
  AjoutePX(cl, pszNomInterne, nPlace(cl, 2 + 8));
  AjoutePX(cl, pszLibelle, nPlace(cl, 8));
  cl.AddQWORD(qwTemps);
  Termine(cl, nCorps, pclCle, clRecord);
}

void FinThread(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nThread, u64 qwTemps) {
  CGenBuffer cl(16, 1);
  Entete(cl, kFIN_THREAD, kVERSION_THREAD);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddQWORD(qwTemps);
  Termine(cl, nCorps, pclCle, clRecord);
}

void Fin(CKLBIN& clRecord, CCryptHomeMade* pclCle, u64 qwTemps) {
  CGenBuffer cl(16, 1);
  Entete(cl, kFIN, kVERSION_FIN);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddQWORD(qwTemps);
  Termine(cl, nCorps, pclCle, clRecord);
}

void Traitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u64 qwId, u32 nNumero, const wchar_t* pszElement,
                const wchar_t* pszTraitement, u32 nValeurDebug, u32 nType, u32 nValeurElement) {
  CGenBuffer cl(128, 1);
  Entete(cl, kTRAITEMENT, kVERSION_TRAITEMENT);
  cl.AddWORD(nLID);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddQWORD(qwId);
  cl.AddDWORD(nNumero);
  AjoutePX(cl, pszElement, nPlace(cl, 2 + 12));
  AjoutePX(cl, pszTraitement, nPlace(cl, 12));
  cl.AddDWORD(nValeurDebug);
  cl.AddDWORD(nType);
  cl.AddDWORD(nValeurElement);
  Termine(cl, nCorps, pclCle, clRecord);
}

namespace {

// A u16 length and the block, cut to the room left in the record.
// A u16 length and the block, cut so that nReste more bytes still fit in
// the record.
void AjouteBloc(CGenBuffer& cl, const CKLBIN& clBloc, u32 nReste = 0) {
  u32 n = static_cast<u32>(clBloc.nGetTaille());
  const u32 nPlaceBloc = nPlace(cl, nReste);
  if (n > nPlaceBloc) n = nPlaceBloc;
  cl.AddWORD(static_cast<u16>(n));
  if (n != 0) cl.AddBUFFER(clBloc.pbyGet(), n);
}

}  // namespace

void AppelFonction(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDebut,
                   u8 nComposante, u16 nFonction, u8 nSyntaxe, u16 nLigne, const CKLBIN& clParametres) {
  CGenBuffer cl(64, 1);
  Entete(cl, kAPPEL, kVERSION_APPEL);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddBYTE(kAPPEL_FONCTION);
  cl.AddDWORD(nNumero);
  cl.AddQWORD(qwDebut);
  cl.AddBYTE(nComposante);
  cl.AddWORD(nFonction);
  cl.AddBYTE(nSyntaxe);
  cl.AddWORD(nLigne);
  AjouteBloc(cl, clParametres);
  Termine(cl, nCorps, pclCle, clRecord);
}

void RetourFonction(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDuree,
                    const CKLBIN& clRetour) {
  CGenBuffer cl(64, 1);
  Entete(cl, kAPPEL, kVERSION_APPEL);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddBYTE(kRETOUR_FONCTION);
  cl.AddDWORD(nNumero);
  cl.AddQWORD(qwDuree);
  AjouteBloc(cl, clRetour);
  Termine(cl, nCorps, pclCle, clRecord);
}

namespace {

// The fields of sub-kinds 3, 4 and 5 from the treatment identifier on.
void AjouteAppelTraitement(CGenBuffer& cl, const STAppelTraitement& st) {
  constexpr u32 kApresBloc = 4 + 1;
  cl.AddQWORD(st.qwIdTraitement);
  cl.AddDWORD(st.nNumeroTraitement);
  cl.AddQWORD(st.qwDebut);
  cl.AddWORD(st.nLigne);
  AjouteBloc(cl, st.pclParametres != nullptr ? *st.pclParametres : CKLBIN(), kApresBloc);
  cl.AddDWORD(st.nInstance);
  cl.AddBYTE(st.nStatut);
}

// The record's header and the sub-kind; the offset of the body.
u32 nDebutAppel(CGenBuffer& cl, u16 nLID, u16 nThread, u8 nSousType) {
  Entete(cl, kAPPEL, kVERSION_APPEL);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddBYTE(nSousType);
  return nCorps;
}

}  // namespace

void AppelTraitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero,
                     const STAppelTraitement& st) {
  CGenBuffer cl(64, 1);
  const u32 nCorps = nDebutAppel(cl, nLID, nThread, kAPPEL_TRAITEMENT);
  cl.AddDWORD(nNumero);
  AjouteAppelTraitement(cl, st);
  Termine(cl, nCorps, pclCle, clRecord);
}

void AppelTraitementContexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumeroAppelant,
                             u32 nNumeroAppele, u16 nLIDAppele, const STAppelTraitement& st) {
  CGenBuffer cl(64, 1);
  const u32 nCorps = nDebutAppel(cl, nLID, nThread, kAPPEL_TRAITEMENT_CONTEXTE);
  cl.AddDWORD(nNumeroAppelant);
  cl.AddDWORD(nNumeroAppele);
  cl.AddWORD(nLIDAppele);
  AjouteAppelTraitement(cl, st);
  Termine(cl, nCorps, pclCle, clRecord);
}

void AppelTraitementAppele(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumeroAppele,
                           u32 nNumeroAppelant, const STAppelTraitement& st) {
  CGenBuffer cl(64, 1);
  const u32 nCorps = nDebutAppel(cl, nLID, nThread, kAPPEL_TRAITEMENT_APPELE);
  cl.AddDWORD(nNumeroAppele);
  cl.AddDWORD(nNumeroAppelant);
  AjouteAppelTraitement(cl, st);
  Termine(cl, nCorps, pclCle, clRecord);
}

void RetourTraitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDuree,
                      const CKLBIN& clRetour) {
  CGenBuffer cl(64, 1);
  const u32 nCorps = nDebutAppel(cl, nLID, nThread, kRETOUR_TRAITEMENT);
  cl.AddDWORD(nNumero);
  cl.AddQWORD(qwDuree);
  AjouteBloc(cl, clRetour);
  Termine(cl, nCorps, pclCle, clRecord);
}

void RetourTraitementContexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u8 nSousType, u16 nLID, u16 nThread,
                              u32 nNumero, u32 nNumeroAutre, u64 qwDuree, const CKLBIN& clRetour) {
  CGenBuffer cl(64, 1);
  const u32 nCorps = nDebutAppel(cl, nLID, nThread, nSousType);
  cl.AddDWORD(nNumero);
  cl.AddDWORD(nNumeroAutre);
  cl.AddQWORD(qwDuree);
  AjouteBloc(cl, clRetour);
  Termine(cl, nCorps, pclCle, clRecord);
}

void Element(CKLBIN& clRecord, CCryptHomeMade* pclCle, u8 nGenre, u16 nLID, u16 nThread, u32 nInstance,
             const wchar_t* pszNom, u32 nTypeParent, u64 qwTemps, u8 nRaison, u32 nMessage, u32 nLIDParent) {
  CGenBuffer cl(128, 1);
  Entete(cl, nGenre, kVERSION_ELEMENT);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddDWORD(nInstance);
  AjoutePX(cl, pszNom, nPlace(cl, 4 + 8 + 1 + 4 + 4));
  cl.AddDWORD(nTypeParent);
  cl.AddQWORD(qwTemps);
  cl.AddBYTE(nRaison);
  cl.AddDWORD(nMessage);
  cl.AddDWORD(nLIDParent);
  Termine(cl, nCorps, pclCle, clRecord);
}

void FinElement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nInstance, u64 qwTemps) {
  CGenBuffer cl(32, 1);
  Entete(cl, kFIN_ELEMENT, kVERSION_ELEMENT);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddDWORD(nInstance);
  cl.AddQWORD(qwTemps);
  Termine(cl, nCorps, pclCle, clRecord);
}

namespace {

// The sub-kind and the event block; the offset of the body.
u32 DebutEvenement(CGenBuffer& cl, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                   const CLocalisation* pclLocalisation) {
  Entete(cl, kEVENEMENT, kVERSION_EVENEMENT);
  cl.AddWORD(nLID);
  cl.AddWORD(nThread);
  const u32 nCorps = cl.nGetUtilise();
  cl.AddBYTE(nSousType);
  const u32 nBloc = cl.nGetUtilise();
  const u32 nLongueur = cl.dwReserveTaille();
  cl.AddDWORD(kBLOC_EVENEMENT);
  cl.AddQWORD(qwTemps);
  if (pclLocalisation != nullptr) {
    pclLocalisation->vEcrit(cl);
  } else {
    CLocalisationTraitement(nullptr, nullptr).vEcrit(cl);
  }
  cl.bRewriteDWORD(nLongueur, cl.nGetUtilise() - nBloc);
  return nCorps;
}

}  // namespace

void AjouteErreur(CGenBuffer& cl, const CXError& clErreur, u32 nMax, u32 nReste) {
  CVJBufferMark clBuffer;
  clErreur.Serialise(clBuffer);
  clBuffer.ForceCode();
  u64 n = clBuffer.dwGetSize();
  // An error that would not fit the record is written empty.
  if (n + 12 + nReste > nMax) n = 0;
  cl.AddDWORD(static_cast<u32>(12 + n));
  cl.AddDWORD(kBLOC_ERREUR);
  cl.AddDWORD(static_cast<u32>(n));
  if (n != 0) cl.AddBUFFER(clBuffer.pGetBuffer(), static_cast<unsigned long>(n));
}

void EvenementErreur(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                     const CLocalisation* pclLocalisation, const CXError& clErreur, u32 nCode) {
  CGenBuffer cl(256, 1);
  const u32 nCorps = DebutEvenement(cl, nLID, nThread, nSousType, qwTemps, pclLocalisation);
  AjouteErreur(cl, clErreur, nPlace(cl, 0), nSousType == kEVT_WARNING ? 0 : 4);
  if (nSousType == kEVT_ERREUR) cl.AddDWORD(1);
  if (nSousType == kEVT_EXCEPTION) cl.AddDWORD(nCode);
  Termine(cl, nCorps, pclCle, clRecord);
}

void EvenementDump(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                   const CLocalisation* pclLocalisation, u32 nLongueur, u64 qwOctetsDeclares) {
  CGenBuffer cl(128, 1);
  const u32 nCorps = DebutEvenement(cl, nLID, nThread, nSousType, qwTemps, pclLocalisation);
  cl.AddDWORD(nLongueur);
  if (nSousType != kEVT_DUMP) cl.AddQWORD(qwOctetsDeclares);
  Termine(cl, nCorps, pclCle, clRecord);
}

void EvenementTexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                    const CLocalisation* pclLocalisation, const wchar_t* pszTexte) {
  CGenBuffer cl(128, 1);
  const u32 nCorps = DebutEvenement(cl, nLID, nThread, nSousType, qwTemps, pclLocalisation);
  AjoutePX(cl, pszTexte, nPlace(cl, 0));
  Termine(cl, nCorps, pclCle, clRecord);
}

bool bLitTrame(const std::vector<u8>& tab, std::size_t& nPosition, std::vector<u8>& tabRecord) {
  if (nPosition > tab.size() || tab.size() - nPosition < kTAILLE_LONGUEUR_TRAME) return false;
  const std::size_t n = static_cast<std::size_t>(tab[nPosition] | (tab[nPosition + 1] << 8));
  if (tab.size() - nPosition - kTAILLE_LONGUEUR_TRAME < n) return false;
  const auto it = tab.begin() + static_cast<std::ptrdiff_t>(nPosition + kTAILLE_LONGUEUR_TRAME);
  tabRecord.assign(it, it + static_cast<std::ptrdiff_t>(n));
  nPosition += kTAILLE_LONGUEUR_TRAME + n;
  return true;
}

}  // namespace vj::formatlog
