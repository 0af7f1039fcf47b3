#include "db/analysis/stVJDINFOANALYSE.h"

#include <cstring>

#include "util/crypto/EffaceSecret.h"
#include "util/strings/Windows1252.h"

namespace vj {

void stVJDINFOANALYSE::EffaceMotsDePasse() noexcept {
  for (CTString* p : {&sMdpHistoOperation, &sPasswordVJD5}) {
    const std::size_t n = static_cast<std::size_t>(p->nTaille());
    EffaceSecret(p->pszGet(), n * sizeof(wchar_t));
  }
}

void stVJDINFOANALYSE::Reset() {
  tabLangues.clear();
  EffaceMotsDePasse();
  for (CTString* p : {&sNom, &sRepertoire, &sTexte3, &sGUID, &sRepHistoOperation, &sMdpHistoOperation,
                      &sRepDefautFichier, &sRepReplica, &sVJD5, &sPasswordVJD5})
    p->Vide();
  dwNumGeneration = 0;
  abyMotDePasse[0] = 0;
  wNbFichier = wNbLiaison = 0;
  w16 = 0;
}

void stVJDINFOANALYSE::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  Reset();
  const u8 byVersion = pBuffer->xLitVJD<u8>();
  pBuffer->xLitChaine(&sNom, wVersion);
  pBuffer->xLitChaine(&sRepertoire, wVersion);
  pBuffer->xLitChaine(&sTexte3, wVersion);
  pBuffer->xLitChaine(&sGUID, wVersion);
  dwNumGeneration = pBuffer->xLitVJD<u32>();
  pBuffer->xLitVJD(abyMotDePasse, sizeof(abyMotDePasse));
  wNbFichier = pBuffer->xLitVJD<u16>();
  wNbLiaison = pBuffer->xLitVJD<u16>();
  pBuffer->xLitChaine(&sRepHistoOperation, wVersion);
  pBuffer->xLitChaine(&sMdpHistoOperation, wVersion);
  pBuffer->xLitChaine(&sRepDefautFichier, wVersion);
  pBuffer->xLitChaine(&sRepReplica, wVersion);
  if (byVersion < 2) {
    sRepDefautFichier.Vide();
    sRepReplica.Vide();
  }
  pBuffer->xLitChaine(&sVJD5, wVersion);
  pBuffer->xLitChaine(&sPasswordVJD5, wVersion);
  if (byVersion >= 3) w16 = pBuffer->xLitVJD<u16>();
  if (byVersion >= 4) {
    const u32 n = pBuffer->xLitVJD<u32>();
    // Each language takes 4 bytes of the content: a count beyond it is a short read.
    if (n > pBuffer->dwGetReste() / 4) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
    tabLangues.resize(n);
    if (n != 0) pBuffer->xLitVJD(tabLangues.data(), n * 4ull);
  }
  if (byVersion >= 5) {
    qwFonctionnaliteLow = pBuffer->xLitVJD<u64>();
    qwFonctionnaliteHigh = pBuffer->xLitVJD<u64>();
  }
}

void stVJDINFOANALYSE::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << kVERSION;
  for (const CTString* p : {&sNom, &sRepertoire, &sTexte3, &sGUID}) pBuffer->SaveString(p->pszGet(), eMode, 1252);
  *pBuffer << dwNumGeneration;
  pBuffer->Set(abyMotDePasse, sizeof(abyMotDePasse));
  *pBuffer << wNbFichier << wNbLiaison;
  for (const CTString* p : {&sRepHistoOperation, &sMdpHistoOperation, &sRepDefautFichier, &sRepReplica, &sVJD5,
                            &sPasswordVJD5})
    pBuffer->SaveString(p->pszGet(), eMode, 1252);
  *pBuffer << w16 << static_cast<u32>(tabLangues.size());
  for (u32 n : tabLangues) *pBuffer << n;
  *pBuffer << qwFonctionnaliteLow << qwFonctionnaliteHigh;
}

// A Windows-1252 text ending at its first zero within its field.
static void VJDInfo_Texte(CTString* pcl, const u8* p, std::size_t n) {
  std::wstring s;
  for (std::size_t i = 0; i < n && p[i] != 0; ++i) s += STR_FromCP1252(static_cast<char>(p[i]));
  *pcl = s.c_str();
}

void stVJDINFOANALYSE::ReadBloc(CVJBufferMutex* pBuffer, u16 wVersion) {
  Reset();
  std::size_t n;
  if (wVersion <= 1548) {
    n = 1075;
  } else if (wVersion <= 1551) {
    n = 2109;
  } else if (wVersion == 1562) {
    n = 2370;
  } else {
    return;
  }
  std::vector<u8> tab(2370, 0);
  pBuffer->xLitVJD(tab.data(), n);
  const u8* p = tab.data();
  VJDInfo_Texte(&sNom, p, 261);
  VJDInfo_Texte(&sRepertoire, p + 261, 261);
  VJDInfo_Texte(&sGUID, p + 778, 33);
  std::memcpy(&dwNumGeneration, p + 811, 4);
  std::memcpy(abyMotDePasse, p + 815, 256);
  std::memcpy(&wNbFichier, p + 1071, 2);
  std::memcpy(&wNbLiaison, p + 1073, 2);
  VJDInfo_Texte(&sRepHistoOperation, p + 1075, 261);
  VJDInfo_Texte(&sMdpHistoOperation, p + 1336, 261);
  VJDInfo_Texte(&sVJD5, p + 2109, 261);
}

}  // namespace vj
