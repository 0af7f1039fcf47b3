/*
 * Applies one section of the execution parameter file to an engine context. The section is chosen
 * from the flags or from the file itself; its connections are then described, and opened on
 * request, before its data files are redirected, declared or created. Keys are built from an entry
 * number and read through one helper that treats an absent key and an empty value alike. The first
 * engine operation that fails stops the run, leaving the entries already handled in place, and the
 * context's error is copied to the caller's.
 */
#include "db/manager/CParametresRZ.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "util/crypto/CCrypt.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringConvert.h"
#include "util/strings/TransferEncodings.h"

namespace vj {

namespace {

constexpr int kRZ_TAILLE_TEXTE = 1025;   // 1,024 characters and the terminator
constexpr int kRZ_TAILLE_CHEMIN = 261;
constexpr unsigned long kRZ_MAX_MOT_DE_PASSE = 1024;

// The format must hold one integer field: FILE_%d_NAME with 3 gives FILE_3_NAME.
std::wstring sRZCle(const wchar_t* pszFormat, int n) {
  wchar_t sz[64];
  std::swprintf(sz, 64, pszFormat, n);
  return sz;
}

// The value, or false when the key is absent (or empty).
bool bRZLit(IParametreExecution* pi, const wchar_t* pszSection, const std::wstring& sCle, int nTaille,
            std::wstring& sValeur) {
  std::vector<wchar_t> tab(static_cast<std::size_t>(nTaille), 0);
  const int n = pi->nLitChaineSection(pszSection, sCle.c_str(), L"", tab.data(), nTaille);
  if (n <= 0) return false;
  // A reported length that reaches the buffer size is cut to leave out the terminator: with 1025,
  // at most 1,024 characters are taken.
  sValeur.assign(tab.data(), static_cast<std::size_t>(n < nTaille ? n : nTaille - 1));
  return true;
}

// UU-decoded (at most 1,024 bytes), deciphered, ended by four zero bytes,
// read as Windows-1252 text or as wide (32-bit) text.
std::wstring sRZMotDePasse(const std::wstring& sCode, CCrypt* pclChiffre, bool bLarge) {
  // Decoding runs twice: without a destination it only gives the byte count, then it fills the
  // buffer sized from it.
  const unsigned long nTaille = CUUEncode::nDecode(sCode.c_str(), nullptr);
  std::vector<unsigned char> tab(nTaille + 4, 0);
  CUUEncode::nDecode(sCode.c_str(), tab.data());
  unsigned long n = nTaille < kRZ_MAX_MOT_DE_PASSE ? nTaille : kRZ_MAX_MOT_DE_PASSE;
  if (pclChiffre != nullptr && n > 0) pclChiffre->Uncrypt(tab.data(), n);
  // Bytes past the 1,024 limit were not deciphered, so they are cleared with the four extra ones.
  // The strlen below therefore finds a zero even when the text fills the whole limit.
  std::fill(tab.begin() + static_cast<std::ptrdiff_t>(n), tab.end(), 0);
  std::wstring s;
  if (bLarge) {
    // Four bytes make one character, lowest byte first: 41 00 00 00 in hexadecimal gives the
    // letter A. An incomplete last group is dropped, so 10 bytes give at most two characters.
    for (unsigned long i = 0; i + 4 <= n; i += 4) {
      const u32 c = static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
                    static_cast<u32>(tab[i + 3]) << 24;
      if (c == 0) break;
      s.push_back(static_cast<wchar_t>(c));
    }
  } else {
    const std::size_t nTexte = std::strlen(reinterpret_cast<const char*>(tab.data()));
    if (nTexte > 0) {
      wchar_t* pw = nullptr;
      int nLong = 0;
      if (STR_CharToWChar_AnyCodepage(reinterpret_cast<const char*>(tab.data()), static_cast<int>(nTexte), 0, &pw,
                                      &nLong, 1252) &&
          pw != nullptr) {
        s.assign(pw, static_cast<std::size_t>(nLong));
      }
      // Also reached when the conversion failed; free accepts a null pointer.
      std::free(pw);
    }
  }
  return s;
}

// The name part of a path: what follows its last separator.
std::wstring sRZSansRepertoire(const std::wstring& sChemin) {
  const std::size_t nSep = sChemin.find_last_of(L"/\\");
  return nSep == std::wstring::npos ? sChemin : sChemin.substr(nSep + 1);
}

// The left text is taken by value and the right one copied, because the upper-casing works in
// place.
bool bRZEgalSansCasse(std::wstring s, const wchar_t* psz) {
  std::wstring t = psz;
  STR_ToUpper(s.data());
  STR_ToUpper(t.data());
  return s == t;
}

// Hands back nReponse unchanged, so that a caller can report the failure and return its code in
// one statement. The context's error is copied first, as the user message is added to that copy.
int eRZEchec(CXError* pclErreur, IContexteRZ* piContexte, bool bMessage, int nReponse) {
  if (pclErreur != nullptr) {
    if (piContexte->pclGetError() != nullptr) pclErreur->Copy(piContexte->pclGetError());
    if (bMessage) pclErreur->AddUserMessage(&gstMyModuleInfo7, CParametresRZ::kMESSAGE_ECHEC_FICHIER);
  }
  return nReponse;
}

}  // namespace

int CParametresRZ::eInitQB(IParametreExecution* piParametres, CXError* pclErreur, IContexteRZ* piContexte,
                           unsigned nFlags, CCrypt* pclChiffre) {
  // An absent parameter file counts as success: the engine starts with its own settings.
  if (piParametres == nullptr || piContexte == nullptr || !piParametres->bDisponible()) return kREUSSI;
  if (pclChiffre != nullptr) {
    const wchar_t* pszCle = piParametres->pszGetCleCryptage();
    // The key must be set before the section runs, since passwords are deciphered as they are
    // read.
    pclChiffre->bSetPassword(pszCle != nullptr ? pszCle : L"");
  }
  std::wstring sSection;
  // kRPL wins over kCONNECT when both are set. With neither, the CONNECT key of section RPL names
  // the section to use, and CONNECT is the fallback.
  if ((nFlags & kRPL) != 0) {
    sSection = L"CONNECT_MASTER_RPL";
  } else if ((nFlags & kCONNECT) != 0) {
    sSection = L"CONNECT";
  } else if (!bRZLit(piParametres, L"RPL", L"CONNECT", kRZ_TAILLE_TEXTE, sSection)) {
    sSection = L"CONNECT";
  }
  return __eRZTraiteSectionCONNECT(sSection.c_str(), piParametres, pclErreur, piContexte, nFlags, pclChiffre);
}

int CParametresRZ::__eRZTraiteSectionCONNECT(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                             IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre) {
  // Connections come first because a file entry may refer to one by name through FILE_n_CNX.
  const int e = __eRZTraiteConnection(pszSection, pi, pclErreur, piContexte, nFlags, pclChiffre);
  if (e != kREUSSI) return e;
  return __eRZTraiteFichier(pszSection, pi, pclErreur, piContexte, nFlags, pclChiffre);
}

int CParametresRZ::__eRZTraiteConnection(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                         IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre) {
  const int nVersion = pi->nLitEntierSection(pszSection, L"VERSION", 0);
  // A missing NBCX reads as 0 and the loop does not run. An entry lacking a required key is
  // skipped without an error.
  for (int n = pi->nLitEntierSection(pszSection, L"NBCX", 0); n >= 1; --n) {
    std::wstring sNom, sFournisseur, sInfo, sBase, sSource, sUtilisateur, sMotDePasse;
    if (!bRZLit(pi, pszSection, sRZCle(L"NOM_%d", n), kRZ_TAILLE_TEXTE, sNom)) continue;
    if (!bRZLit(pi, pszSection, sRZCle(L"BASE_%d", n), kRZ_TAILLE_TEXTE, sFournisseur)) continue;
    bRZLit(pi, pszSection, sRZCle(L"INFOEXT_%d", n), kRZ_TAILLE_TEXTE, sInfo);
    // Another provider than the local engine needs an address and a user, while its database and
    // password may be missing. For the local engine the address is optional and serves as the
    // source as it stands.
    if (!bRZEgalSansCasse(sFournisseur, kBASE_LOCALE)) {
      bRZLit(pi, pszSection, sRZCle(L"DATABASE_%d", n), kRZ_TAILLE_TEXTE, sBase);
      std::wstring sAdresse;
      if (!bRZLit(pi, pszSection, sRZCle(L"ADRESSE_%d", n), kRZ_TAILLE_TEXTE, sAdresse)) continue;
      const int nPort = pi->nLitEntierSection(pszSection, sRZCle(L"PORT_%d", n).c_str(), 0);
      // Address "hote" with port 5000 gives "hote:5000"; with port 0 or no port key it stays
      // "hote".
      sSource = nPort != 0 ? sAdresse + L":" + std::to_wstring(nPort) : sAdresse;
      if (!bRZLit(pi, pszSection, sRZCle(L"LOGIN_%d", n), kRZ_TAILLE_TEXTE, sUtilisateur)) continue;
      std::wstring sCode;
      if (bRZLit(pi, pszSection, sRZCle(L"PWD_%d", n), kRZ_TAILLE_TEXTE, sCode)) {
        sMotDePasse = sRZMotDePasse(sCode, pclChiffre, nVersion >= 2);
      }
    } else {
      bRZLit(pi, pszSection, sRZCle(L"ADRESSE_%d", n), kRZ_TAILLE_TEXTE, sSource);
    }
    const int nAcces = pi->nLitEntierSection(pszSection, sRZCle(L"ACCES_%d", n).c_str(), 3);
    if (!piContexte->bHDecritConnexion(sNom.c_str(), sUtilisateur.c_str(), sMotDePasse.c_str(), sSource.c_str(),
                                       sBase.c_str(), sFournisseur.c_str(), nAcces, sInfo.c_str(), 0)) {
      return eRZEchec(pclErreur, piContexte, false, kECHEC);
    }
    if ((nFlags & kOUVRE) != 0 && !piContexte->bHOuvreConnexion(sNom.c_str())) {
      // A code apart from kECHEC tells the caller that the connection was described but could not
      // be opened.
      return eRZEchec(pclErreur, piContexte, false, kCONNEXION_NON_OUVERTE);
    }
  }
  return kREUSSI;
}

int CParametresRZ::__eRZTraiteFichier(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                      IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre) {
  for (int n = pi->nLitEntierSection(pszSection, L"NBFILE", 0); n >= 1; --n) {
    std::wstring sNom, sCnx, sRep, sFic, sCode;
    if (!bRZLit(pi, pszSection, sRZCle(L"FILE_%d_NAME", n), kRZ_TAILLE_TEXTE, sNom)) continue;
    const bool bCnx = bRZLit(pi, pszSection, sRZCle(L"FILE_%d_CNX", n), kRZ_TAILLE_CHEMIN, sCnx);
    const bool bRep = bRZLit(pi, pszSection, sRZCle(L"FILE_%d_PATH", n), kRZ_TAILLE_CHEMIN, sRep);
    const bool bFic = bRZLit(pi, pszSection, sRZCle(L"FILE_%d_FIC", n), kRZ_TAILLE_CHEMIN, sFic);
    const bool bMdp = bRZLit(pi, pszSection, sRZCle(L"FILE_%d_PWD", n), kRZ_TAILLE_TEXTE, sCode);
    // b carries the outcome through the steps below: after a first failure the later engine
    // changes are skipped, and the entry is reported as failed at its end.
    bool b = true;
    if (bCnx) b = piContexte->bHChangeConnexion(sNom.c_str(), sCnx.c_str());
    if (b && bRep) {
      // The separator is needed because the declared path below is made by joining the directory
      // and the name directly.
      if (!sRep.empty() && sRep.back() != L'/' && sRep.back() != L'\\') sRep += L'/';
      b = piContexte->bHChangeRep(sNom.c_str(), sRep.c_str());
    }
    std::wstring sNomPhysique, sExtension;
    if (bFic) {
      // "data/CLIENT.DAT" gives the physical name "CLIENT" and the extension ".DAT". The cut is at
      // the last point, so "A.B.DAT" keeps "A.B".
      const std::wstring s = sRZSansRepertoire(sFic);
      const std::size_t nPoint = s.find_last_of(L'.');
      sNomPhysique = nPoint == std::wstring::npos ? s : s.substr(0, nPoint);
      if (nPoint != std::wstring::npos) sExtension = s.substr(nPoint);
      if (b) b = piContexte->bHChangeNom(sNom.c_str(), sNomPhysique.c_str());
    }
    // A file password is read as Windows-1252 text whatever the section's VERSION, which only
    // concerns connections.
    if (b && bMdp) b = piContexte->bHPasse(sNom.c_str(), sRZMotDePasse(sCode, pclChiffre, false).c_str());
    if (b && (nFlags & kDECLARE_EXTERNE) != 0) {
      const int nFournisseur = piContexte->nGetFournisseur(sNom.c_str());
      std::wstring sExt;
      // Providers 1 and 12, and a file without a provider, get an extension: the one given in
      // FILE_n_FIC, else ".fic". For the others the declared path ends with the bare name.
      if (nFournisseur == 1 || nFournisseur == 12 || nFournisseur < 0) sExt = sExtension.empty() ? L".fic" : sExtension;
      // The logical name standing for the physical one keeps only its own
      // name, as FILE_n_FIC does: a directory part in it would lead the
      // declared path out of the directory the section gives.
      const std::wstring sChemin = sRep + (bFic ? sNomPhysique : sRZSansRepertoire(sNom)) + sExt;
      // Under kRPL the existing declaration of this logical name is cancelled before the new one
      // is made.
      if ((nFlags & kRPL) != 0) b = piContexte->bHAnnuleDeclaration(sNom.c_str());
      if (b) b = piContexte->bHDeclareExterne(sChemin.c_str(), sNom.c_str(), bCnx ? sCnx.c_str() : nullptr);
    } else if (b && (nFlags & kCREE) != 0) {
      // The directory is made first, since the file is to be created inside it.
      if (bRep && !sRep.empty()) CDiskFileRecherche::bCreateDirectory(sRep.c_str());
      b = piContexte->bHCreationSiInexistant(sNom.c_str(), 0);
    }
    if (!b) return eRZEchec(pclErreur, piContexte, true, kECHEC);
  }
  return kREUSSI;
}

}  // namespace vj
