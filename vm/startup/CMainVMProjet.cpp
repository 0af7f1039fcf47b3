// The main machine's answers about the running project: its name, company,
// registry key, the project information codes, the directories where it runs
// and keeps its data (with the directory markers an application may write),
// the application directory built from them, and the external library files
// the host handed over.
#include <algorithm>
#include <cwchar>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/library/CVJLFile.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/NomType.h"

namespace vj {

namespace {

constexpr int kLONGUEUR_REPERTOIRE = CMainVM::kTAILLE_REPERTOIRE - 1;
constexpr unsigned int kCOMPARE_SANS_CASSE_NI_ACCENT = 3;

// The directory markers, French form first, each with its identifier.
struct STMarqueur {
  const wchar_t* pszFrancais;
  const wchar_t* pszAnglais;
  int nRepertoire;
};
constexpr STMarqueur kMARQUEURS[] = {
    {L"<RepDonneesUtilisateur>", L"<DataDirUser>", 1},
    {L"<RepDonneesCommun>", L"<DataDirCommon>", 2},
    {L"<RepGlobalUtilisateur>", L"<GlobalDirUser>", 3},
    {L"<RepGlobalCommun>", L"<GlobalDirCommon>", 4},
};

// The length of the marker when the text starts with it.
std::size_t nDebutMarqueur(const wchar_t* pszTexte, const wchar_t* pszMarqueur) {
  const std::size_t n = std::wcslen(pszMarqueur);
  for (std::size_t i = 0; i < n; ++i) {
    if (pszTexte[i] == L'\0') return 0;
  }
  return STR_nNCompare<wchar_t>(pszMarqueur, pszTexte, static_cast<int>(n), kCOMPARE_SANS_CASSE_NI_ACCENT) == 0 ? n
                                                                                                               : 0;
}

// Appends at most what the buffer still holds.
void Ajoute(wchar_t (&szBuffer)[CMainVM::kTAILLE_REPERTOIRE], const wchar_t* psz) {
  if (psz == nullptr) return;
  std::size_t n = std::wcslen(szBuffer);
  for (; *psz != L'\0' && n < static_cast<std::size_t>(kLONGUEUR_REPERTOIRE); ++psz) szBuffer[n++] = *psz;
  szBuffer[n] = L'\0';
}

void Copie(wchar_t (&szBuffer)[CMainVM::kTAILLE_REPERTOIRE], const wchar_t* psz) {
  szBuffer[0] = L'\0';
  Ajoute(szBuffer, psz);
}

bool bVide(const wchar_t* psz) { return psz == nullptr || psz[0] == L'\0'; }

}  // namespace

// ---- Names -----------------------------------------------------------------------------------

const wchar_t* CMainVM::pszGetNomProjet() const {
  return m_pclInfoProjet != nullptr ? m_strNomProjet.pszGet() : m_strNomProjetForce.pszGet();
}

bool CMainVM::bTKXActif() const {
  return m_pclInfoProjet != nullptr && m_pclInfoProjet->vrstGetTessaroUtilisateurConst().nMode != 0;
}

void CMainVM::GetSociete(CXYString<wchar_t>& strOut, bool bDefaut) {
  strOut.Vide();
  if (nGetNbVJL() > 0) {
    CFichierVJLContexte* pclVJL = pclGetVJL(0);
    if (pclVJL != nullptr && pclVJL->pclGetFichier() != nullptr) {
      const wchar_t* psz = pclVJL->pclGetFichier()->pszGetSociete();
      if (!bVide(psz)) strOut = CXYString<wchar_t>(psz);
    }
  }
  if (strOut.dwGetTailleOctets() < sizeof(wchar_t) && bDefaut) strOut.printf(L"Applications %s", m_clInformationProduit.m_strNom.pszGet());
}

unsigned long CMainVM::ForceRegistre(const wchar_t* pszCle) {
  m_strRegistreForce = pszCle;
  CVM* pclVM = pclGetVMProjet();
  if (m_pclLibShop == nullptr || pclVM == nullptr) return 0;
  if (m_pclLibShop->hGetDllInstanceSansChargement(kCOMPOSANTE_REGISTRE) == nullptr) return 0;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!pclVM->bPushInt(0, pclErreur)) return 0;
  if (!pclVM->bPushStringW(bVide(pszCle) ? L"" : pszCle, pclErreur)) return 0;
  CCompatAnsiUnicode clCompat;
  pclVM->vGetCompatAnsiUnicode(clCompat);
  return pclVM->bAppelDirectFonctionComposanteCompat(kCOMPOSANTE_REGISTRE, kFONCTION_REGISTRE, 1, 2, clCompat,
                                                      pclErreur)
             ? 1
             : 0;
}

// ---- Directories -----------------------------------------------------------------------------

bool CMainVM::bRemplitRepertoire(wchar_t* pszBuffer, int nRepertoire, unsigned int) {
  return bRemplitRepertoireIdentifie(pszBuffer, nRepertoire, 1);
}

bool CMainVM::bRemplitRepertoireIdentifie(wchar_t* pszBuffer, int nRepertoire, unsigned int) {
  if (pszBuffer == nullptr) return false;
  auto& szBuffer = *reinterpret_cast<wchar_t(*)[kTAILLE_REPERTOIRE]>(pszBuffer);
  szBuffer[0] = L'\0';
  const wchar_t* psz = nullptr;
  switch (nRepertoire) {
    case kREP_EXECUTION:
      psz = m_strRepertoireExecution.pszGet();
      break;
    case kREP_PROJET:
      if ((m_nModeLancement & kMODE_TEST) == 0 || m_pclInfoProjet == nullptr) return false;
      psz = m_pclInfoProjet->pszGetRepertoire();
      break;
    case kREP_DONNEES:
      psz = vpszGetRepertoireDonnees();
      break;
    default:
      return false;
  }
  Copie(szBuffer, psz != nullptr ? psz : L"");
  return true;
}

IInfoProjet* CMainVM::vpclGetInfoProjet() { return m_pclInfoProjet; }

const wchar_t* CMainVM::vpszGetRepertoireDonnees() {
  return m_strRepertoireDonnees.bEstVide() ? m_strRepertoireExecution.pszGet() : m_strRepertoireDonnees.pszGet();
}

void CMainVM::PrepareRepertoire(wchar_t (&szBuffer)[kTAILLE_REPERTOIRE], const wchar_t* pszTexte) {
  szBuffer[0] = L'\0';
  if (pszTexte == nullptr) return;
  for (const STMarqueur& st : kMARQUEURS) {
    std::size_t n = nDebutMarqueur(pszTexte, st.pszFrancais);
    if (n == 0) n = nDebutMarqueur(pszTexte, st.pszAnglais);
    if (n == 0) continue;
    bRemplitRepertoireIdentifie(szBuffer, st.nRepertoire, 1);
    Ajoute(szBuffer, pszTexte + n);
    return;
  }
  Copie(szBuffer, pszTexte);
}

bool CMainVM::__bCompleteRepertoireApplication(wchar_t (&szBuffer)[kTAILLE_REPERTOIRE], unsigned int nFlags) {
  if (szBuffer[0] == L'\0') {
    Copie(szBuffer, m_strRepertoireExecution.pszGet());
    const std::size_t n = std::wcslen(szBuffer);
    if (n > 1 && szBuffer[n - 1] == L'/') szBuffer[n - 1] = L'\0';
    return true;
  }
  const std::size_t n = std::wcslen(szBuffer);
  if (szBuffer[n - 1] != L'/') Ajoute(szBuffer, L"/");
  CXYString<wchar_t> strSociete;
  GetSociete(strSociete, true);
  Ajoute(szBuffer, strSociete.pszGet());
  Ajoute(szBuffer, L"/");
  if ((m_nModeLancement & kMODE_TEST) != 0) {
    Ajoute(szBuffer, m_pclInfoProjet != nullptr ? m_strNomProjet.pszGet() : L"HorsProjet");
  } else {
    Ajoute(szBuffer, m_strNomProgramme.pszGet());
  }
  if ((nFlags & kFLAG_SANS_CREATION) != 0) return true;
  return CDiskFileRecherche::bCreateDirectory(szBuffer, m_pclErreurPrincipale.get());
}

void CMainVM::GetRepertoireWPF(CTString& strOut) const {
  strOut = L"";
  if ((m_nModeLancement & kMODE_TEST) == 0) return;
  CTString strNom;
  DecoupeChemin(m_strCheminProgramme.pszGet(), strOut, strNom);
  AjouteSeparateur(strOut);
}

void CMainVM::RemplitNomType(unsigned short nType, CXYString<wchar_t>& strNom) {
  RemplitNomTypeKL(&strNom, nType, NCAU_UNICODE);
}

// ---- Project information ---------------------------------------------------------------------

void CMainVM::vRemplitProjetInfo(u32 nCode, CAny* pclValeur, bool bAnsi) {
  if (pclValeur == nullptr) return;
  const bool b8 = bAnsi != 0;
  CVJLFile::s_RemplitTexte(pclValeur, L"", b8);
  CVJLFile* pclVJL = nullptr;
  if (nGetNbVJL() > 0 && pclGetVJL(0) != nullptr) pclVJL = pclGetVJL(0)->pclGetFichier();
  auto Texte = [&](const wchar_t* psz) { CVJLFile::s_RemplitTexte(pclValeur, psz != nullptr ? psz : L"", b8); };
  switch (nCode) {
    case kINFO_GUID:
      if (pclVJL != nullptr) pclVJL->RemplitGUID(pclValeur, b8);
      break;
    case 0:
    case 16:
      if (m_pclInfoProjet != nullptr) Texte(m_strNomProjet.pszGet());
      break;
    case 2:
      if (m_pclInfoProjet != nullptr) Texte(m_pclInfoProjet->pszGetRepertoire());
      break;
    case 3:
      if (m_pclInfoProjet != nullptr) {
        CTString strChemin, strRep, strNom;
        strChemin = m_pclInfoProjet->pszAnalyse();
        DecoupeChemin(strChemin.pszGet(), strRep, strNom);
        Texte(strNom.pszGet());
      }
      break;
    case 4:
    case 6:
      if (pclVJL != nullptr) Texte(pclVJL->pszGetAdresseMail());
      break;
    case 5:
    case 7:
      if (pclVJL != nullptr) Texte(pclVJL->pszGetSiteInternet());
      break;
    case 8:
    case 9:
      if (pclVJL != nullptr) Texte(pclVJL->pszGetCheminCC());
      break;
    case 10:
      if (m_pclInfoProjet != nullptr) Texte(m_pclInfoProjet->pszGetNomAideNouveaute(eGetLangueCourante()));
      break;
    case 11:
      if (m_pclInfoProjet != nullptr) {
        pclValeur->__SetType(8);
        CVJLFile::s_RemplitTexte(pclValeur, L"", b8);
        CTString s;
        s.printf(L"%d", m_pclInfoProjet->m_nProduit);
        Texte(s.pszGet());
      }
      break;
    case 12:
      Texte(m_strNomProgramme.pszGet());
      break;
    case 13: {
      CXYString<wchar_t> strSociete;
      GetSociete(strSociete, false);
      Texte(strSociete.pszGet());
      break;
    }
    case 14:
      if (pclVJL != nullptr) Texte(pclVJL->pszGetCopyright());
      break;
    case 15:
      if (pclVJL != nullptr) Texte(pclVJL->pszGetDescription());
      break;
    default:
      break;
  }
}

// ---- External library files and windows ---------------------------------------------------------

bool CMainVM::__vbChargeVJLExterne(CVM* pclVM, CXError* pclErreur) {
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  CTString strRepertoireProjet, strNom;
  if (bTest) DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoireProjet, strNom);
  // The list the host handed over (the project context's); in test mode a
  // relative name is taken from the project file's directory.
  std::vector<CTString> tabVJL;
  for (int i = 0; i < nGetNbVJLExterne(); ++i) tabVJL.emplace_back(pszGetVJLExterne(i));
  for (const CTString& strVJL : tabVJL) {
    CTString strChemin = strVJL;
    if (bTest && !strVJL.bEstVide() && strVJL.pszGet()[0] != L'/' && !strRepertoireProjet.bEstVide()) {
      strChemin = strRepertoireProjet;
      AjouteSeparateur(strChemin);
      strChemin.Add(strVJL.pszGet());
    }
    STOuvreVJL st;
    st.pszNom = strChemin.pszGet();
    if (pclChargeInitialiseVJL(st, pclVM != nullptr ? pclVM : pclGetVMProjet(), nullptr, pclErreur) == nullptr) {
      if (pclErreur != nullptr) {
        CTString s;
        s.printf(L"Chargement de la VJL externe : %s", strChemin.pszGet());
        pclErreur->AddDebugMessageNoFormat(s.pszGet());
      }
      return false;
    }
  }
  return true;
}

bool CMainVM::bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(const wchar_t** ppsz) {
  if (ppsz == nullptr) return false;
  if (*ppsz == nullptr) {
    m_tabEnumereFenetre.clear();
    m_nEnumereFenetre = 0;
    if (m_pclInfoProjet != nullptr) {
      ListeNoms tab;
      m_pclInfoProjet->GetListeNomLogiqueType(&tab, 2, 0, nullptr);
      for (const wchar_t* psz : tab) m_tabEnumereFenetre.emplace_back(psz);
    }
  }
  if (m_nEnumereFenetre >= m_tabEnumereFenetre.size()) return false;
  *ppsz = m_tabEnumereFenetre[m_nEnumereFenetre++].pszGet();
  return true;
}

}  // namespace vj
