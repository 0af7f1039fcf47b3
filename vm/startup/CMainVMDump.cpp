// The main machine's debug dumps and memory dumps of the application
// (layouts: FormatDump.h, CDumpBuffer.h, CDumpMemoire.h).
#include <algorithm>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CVJFile.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/context/CContexteElement.h"
#include "vm/startup/CThread.h"
#include "vm/components/CLibShop.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/FichierPrive.h"
#include "vm/startup/FormatDump.h"
#include "vm/startup/FormatLog.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

using namespace formatdump;

namespace {

// The general section while several threads run (the pair that stops and
// lets go every thread).
struct STArretThreads {
  explicit STArretThreads(CMainVM& cl) : clMain(cl), bPris(cl.__bStopTousThreads()) {}
  ~STArretThreads() { clMain.__GoTousThreads(bPris); }
  STArretThreads(const STArretThreads&) = delete;
  STArretThreads& operator=(const STArretThreads&) = delete;
  CMainVM& clMain;
  bool bPris;
};

constexpr std::size_t kLONGUEUR_NOM = 260;

// Memory dumps: the visit of the contexts. The main context and each
// external component write their context record; the context then owns
// what follows.
class CVisiteurDumpMemoire final : public CVisiteurOperationContexte {
 public:
  CVisiteurDumpMemoire(CDumpMemoire& clDump, u16 nLogID, const char* pszCle)
      : m_clDump(clDump), m_nLogID(nLogID), m_pszCle(pszCle) {}
  bool vbExecuteOperationVM() override { return false; }
  void vOperationContextePrincipal(CContexteExecution* pcl) override {
    const wchar_t* pszNom = pcl != nullptr ? pcl->vpszGetNomLogiqueComplet() : nullptr;
    m_clDump.DeclareContexteExecution(pcl, CDumpMemoire::kZONE_PROJET, CDumpMemoire::kINFO_PROJET, pszNom, 0,
                                      m_nLogID, m_pszCle);
    if (pcl != nullptr) pcl->DumpMemoireContexte(m_clDump);  // the context's own memory
    m_pProprietaire = pcl;
  }
  void vOperationComposant(CContexteExecution* pcl) override {
    const wchar_t* pszNom = pcl != nullptr ? pcl->vpszGetNomLogiqueComplet() : nullptr;
    m_clDump.DeclareContexteExecution(pcl, CDumpMemoire::kZONE_COMPOSANTE, CDumpMemoire::kINFO_COMPOSANTE, pszNom, 0,
                                      pcl != nullptr ? pcl->vwGetLogID() : 0, m_pszCle);
    if (pcl != nullptr) pcl->DumpMemoireContexte(m_clDump);
    m_pProprietaire = pcl;
  }
  void vOperationComposantInterne(CContexteExecution* pcl) override { m_pProprietaire = pcl; }
  const void* pGetProprietaire() const { return m_pProprietaire; }

 private:
  CDumpMemoire& m_clDump;
  u16 m_nLogID;
  const char* m_pszCle;
  const void* m_pProprietaire = nullptr;
};

}  // namespace

// ---- Debug dumps ----------------------------------------------------------------------------------------

int CMainVM::__eRemplitInfoDumpDebogage(CDumpBuffer& clDump) {
  RemplitNomEXE(clDump.m_strExecutable);
  clDump.m_strVersion = m_strBibliotheque1;
  clDump.m_clDate.InitDateCourante();
  // The texts of the standard-functions and communication components stay
  // empty without them; the user name without the user-rights feature.
  return 0;
}

int CMainVM::_eSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  int e = 0;
  const unsigned int nDebut = clDump.nDebutSection();
  {
    const unsigned int nDeclarations = clDump.nDebutSection();
    clDump.SauveDeclarationObjet(this);  // the main machine
    clDump.SauveDeclarationObjet(static_cast<CContexteExecution*>(this));  // its project context
    clDump.SauveDeclarationObjet(static_cast<IVMEditeurClient*>(this));  // its second base
    clDump.SauveDeclarationObjet(static_cast<CContexteGlobalClient*>(this));  // its global client context
    // The threads: the main one, then the others of the table.
    {
      const unsigned int nThread = clDump.nDebutSection();
      CThread* pclPrincipal = pclGetThreadPrincipal();
      clDump.SauveDeclarationObjet(pclPrincipal);
      if (pclPrincipal != nullptr) e = pclPrincipal->eSauveDumpDebogage(clDump);
      clDump.FinSection(nThread);
    }
    {
      CSectionSiMT clSection(ms_stSectionCritiqueThread);
      const int nAutres = nGetNbThreadTable();
      clDump << static_cast<u32>(nAutres);
      for (int i = 1; i <= nAutres && e == 0; ++i) {
        CThread* pclThread = pclGetThread(i);
        const unsigned int nThread = clDump.nDebutSection();
        clDump.SauveDeclarationObjet(pclThread);
        if (pclThread != nullptr) e = pclThread->eSauveDumpDebogage(clDump);
        clDump.FinSection(nThread);
      }
    }
    clDump.SauveDeclarationObjet(m_pclEnsemble);  // the set whose code runs in the project
    {
      const unsigned int nElement = clDump.nDebutSection();
      clDump.SauveDeclarationObjet(nGetNbElementExecution() > 0 ? pclGetElementExecution(0) : nullptr);
      clDump.FinSection(nElement);
    }
    clDump.SauveDeclarationObjet(pclGetGestPOO());
    clDump.SauveDeclarationObjet(pclGetVMProjet());
    clDump.FinSection(nDeclarations);
  }
  if (e == 0) {
    // The global client context's frames (its global components), then the
    // project context's.
    e = CContexteGlobalClient::_eSauveDumpDebogageTrame(clDump);
    if (e == 0) e = CContexteExecution::veSauveDumpDebogageTrame(clDump);
    if (e == 0) clDump.SectionVide();
  }
  clDump.FinSection(nDebut);
  return e;
}

namespace {

// The contexts' part of a debug dump: each context writes u32 tag, then a
// section with its declaration and its content; the context's class
// manager becomes the dump context's meanwhile. The first failure stops
// the walk.
class CVisiteurDumpDebogage final : public CVisiteurOperationContexte {
 public:
  CVisiteurDumpDebogage(CMainVM& clMain, CDumpBuffer& clDump) : m_clMain(clMain), m_clDump(clDump) {}
  int eGetResultat() const { return m_e; }

  void vOperationContextePrincipal(CContexteExecution* pcl) override {
    __Ecrit(kTAG_CONTEXTE_PRINCIPAL, pcl, pcl != nullptr ? pcl->pclGetGestPOO() : nullptr, [&] {
      // An empty section, the global client context's contents (its global
      // components), the project context's, an empty section.
      m_clDump.SectionVide();
      int e = m_clMain.CContexteGlobalClient::_eSauveDumpDebogageContenu(m_clDump);
      if (e == 0) e = m_clMain.CContexteExecution::veSauveDumpDebogageContenu(m_clDump);
      if (e == 0) m_clDump.SectionVide();
      return e;
    });
  }
  void vOperationComposant(CContexteExecution* pcl) override { __Contexte(kTAG_COMPOSANTE_EXTERNE, pcl); }
  void vOperationComposantInterne(CContexteExecution* pcl) override { __Contexte(kTAG_COMPOSANTE_INTERNE, pcl); }
  void vOperationElement(CContexteElement* pcl) override {
    CVM* pclProjet = m_clMain.pclGetVMProjet();
    if (pcl == nullptr || (pclProjet != nullptr && pcl == pclProjet->pGetContexteVM())) return;
    __Ecrit(kTAG_CONTEXTE_ELEMENT, pcl, m_clDump.clGetContexte().pclGestPOO, [&] { return pcl->eSauveDumpDebogage(m_clDump); });
  }
  void vOperationVM(CVM* pcl) override {
    if (pcl == nullptr) return;
    CContexteExecution* pclContexte = pcl->pclGetContexteExecution();
    const bool bPrincipale = pclContexte != nullptr && pclContexte->pclGetVMProjet() == pcl;
    __Ecrit(bPrincipale ? kTAG_MACHINE_PRINCIPALE : kTAG_MACHINE, pcl,
            pclContexte != nullptr ? pclContexte->pclGetGestPOO() : m_clDump.clGetContexte().pclGestPOO,
            [&] { return pcl->eSauveDumpDebogage(m_clDump); });
  }

 private:
  void __Contexte(u32 nTag, CContexteExecution* pcl) {
    if (pcl == nullptr) return;
    __Ecrit(nTag, pcl, pcl->pclGetGestPOO(), [&] { return pcl->veSauveDumpDebogageContenu(m_clDump); });
  }
  template <class F>
  void __Ecrit(u32 nTag, const void* pObjet, CGestPOO* pclGestPOO, F fContenu) {
    if (m_e != 0) return;
    m_clDump << nTag;
    m_clDump.clGetContexte().pclGestPOO = pclGestPOO;
    const unsigned int nDebut = m_clDump.nDebutSection();
    m_clDump.SauveDeclarationObjet(pObjet);
    m_e = fContenu();
    m_clDump.FinSection(nDebut);
  }

  CMainVM& m_clMain;
  CDumpBuffer& m_clDump;
  int m_e = 0;
};

}  // namespace

int CMainVM::__eSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  CVisiteurDumpDebogage clVisiteur(*this, clDump);
  vExecuteOperation(&clVisiteur);
  if (const int e = clVisiteur.eGetResultat(); e != 0) return e;
  if (const int e = clDump.eSauveObjetAutonome(); e != 0) return e;
  clDump << kTAG_FIN;
  return 0;
}

int CMainVM::__eSauveDumpDebogage(CDumpBuffer& clDump) {
  if (__eRemplitInfoDumpDebogage(clDump) != 0) return 1;
  // A machine that handles an exception with a dump prepared at the moment
  // of the error: that content is the dump.
  if (CVM* pclVM = clDump.pclGetVM(); pclVM != nullptr && pclVM->pclGetDumpException() != nullptr &&
                                      pclVM->pclGetDumpException() != &clDump) {
    CDumpBuffer* pclPrepare = pclVM->pclGetDumpException();
    clDump.Set(pclPrepare->pGetBuffer(), static_cast<unsigned long>(pclPrepare->dwGetSize()));
    return 0;
  }
  // Every instance is written once per dump: no mark is left from a dump
  // that stopped half way.
  CInstanceClasse::s_SetMarque(0);
  const unsigned int nDebut = clDump.nDebutSection();
  CVJBufferMark::s_WriteEntete(&clDump, kVERSION_CONTENU, kVERSION_CONTENU_COMPATIBLE);
  const unsigned int nMarque = clDump.nDebutSection();
  clDump << kMARQUE_CONTENU;
  clDump.FinSection(nMarque);
  int e = _eSauveDumpDebogageTrame(clDump);
  if (e == 0) e = __eSauveDumpDebogageContenu(clDump);
  clDump.FinSection(nDebut);
  if (e == 0) CInstanceClasse::s_SetMarque(0);
  return e;
}

CDumpBuffer* CMainVM::pclPrepareDump(CVM* pclVM, CDebogageErreur* pclDebogage) {
  auto* pclDump = new CDumpBuffer(pclVM);
  pclDump->clGetContexte().nFlag = 1;
  pclDump->SetErreurDump(pclDebogage);
  int e = 0;
  {
    STArretThreads clArret(*this);
    e = __eSauveDumpDebogage(*pclDump);
  }
  if (e != 0) {
    delete pclDump;
    return nullptr;
  }
  return pclDump;
}

bool CMainVM::__bStopTousThreads() {
  if (!bMTEnCours()) return false;
  ms_stSectionCritiqueGenerale.lock();
  return true;
}

void CMainVM::__GoTousThreads(bool bPris) {
  if (bPris) ms_stSectionCritiqueGenerale.unlock();
}

bool CMainVM::__bSauveDumpDebogageFichier(CDumpBuffer& clDump, const wchar_t* pszChemin, CXError* pclErreur) {
  return clDump.bSauveFichier(pszChemin, pclErreur);
}

bool CMainVM::bSauveDumpDebogageFichier(const wchar_t* pszMotif, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage,
                                        CXError* pclErreur) {
  wchar_t sz[kLONGUEUR_NOM + 1];
  FormateNomFichierExtension(sz, pszMotif, kEXTENSION_DUMP);
  CDumpBuffer clDump(pclVM);
  clDump.clGetContexte().nFlag = nFlag;
  clDump.SetErreurDump(pclDebogage);
  {
    STArretThreads clArret(*this);
    if (__eSauveDumpDebogage(clDump) != 0) return false;
  }
  return __bSauveDumpDebogageFichier(clDump, sz, pclErreur);
}

bool CMainVM::bSauveDumpDebogageFichier(const wchar_t* pszFichier, CDebogageErreur* pclDebogage, CVM* pclVM) {
  if (pszFichier == nullptr) return false;
  CDumpBuffer clDump(pclVM);
  clDump.SetErreurDump(pclDebogage);
  {
    STArretThreads clArret(*this);
    if (__eSauveDumpDebogage(clDump) != 0) return false;
  }
  return __bSauveDumpDebogageFichier(clDump, pszFichier, nullptr);
}

bool CMainVM::bSauveDumpDebogageBuffer(CKLBIN& clBuffer, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage) {
  CDumpBuffer clDump(pclVM);
  clDump.clGetContexte().nFlag = nFlag;
  clDump.SetErreurDump(pclDebogage);
  {
    STArretThreads clArret(*this);
    if (__eSauveDumpDebogage(clDump) != 0) return false;
  }
  // The file's image: the typed header, then the container.
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  bool bOk = false;
  {
    CVJFile clFichier(pclFlux, kTYPE_FICHIER_DUMP);
    if (clFichier.bOpen(L"", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_CREE, IXStream::FLAG_AUCUN)) {
      bOk = clDump.eSauveFichier(clFichier, nullptr) == 0;
      if (bOk) clBuffer = CKLBIN(pclFlux->pGetAddress(), static_cast<int>(pclFlux->xoGetSize()));
    }
  }
  pclFlux->dwRelease();
  return bOk;
}

bool CMainVM::bSauveDumpDebogageAudit(CLogAudit& clLog, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage) {
  if (!clLog.bActifLogAudit(0)) return true;
  CDumpBuffer clDump(pclVM);
  clDump.clGetContexte().nFlag = nFlag;
  clDump.SetErreurDump(pclDebogage);
  {
    STArretThreads clArret(*this);
    if (__eSauveDumpDebogage(clDump) != 0) return false;
  }
  CKLBIN clAudit;
  clDump.RemplitBufferAudit(clAudit, kGENRE_AUDIT_DUMP);
  CKLBIN clRecord;
  formatlog::EvenementDump(clRecord, &vclGetEncrypteur(), vwGetLogID(), 0, formatlog::kEVT_DUMP, formatlog::qwMaintenant(),
                           nullptr, static_cast<u32>(clAudit.nGetTaille()), 0);
  clLog.EcritLogAudit(clRecord, 0, nullptr, &clAudit);
  return true;
}

// ---- Memory dumps ---------------------------------------------------------------------------------------

void CMainVM::DumpMemoire(CDumpMemoire& clDump) {
  clDump.EcritEntete();
  char szCle[33] = {};
  CTString strGUID;
  vGetGUID(strGUID);
  CLogExecCommun::s_ConstruitCleContexte(szCle, strGUID.pszGet(), vwGetLogID(), m_strNomProjet.pszGet());
  CVisiteurDumpMemoire clVisiteur(clDump, vwGetLogID(), szCle);
  vExecuteOperation(&clVisiteur);
  if (m_pclLibShop != nullptr) m_pclLibShop->DumpMemoire(&clDump);
  CInstanceClasse::s_DumpMemoire(clDump);
}

bool CMainVM::__bDumpMemoire(CDumpMemoire& clDump, CXError* pclErreur) {
  {
    STArretThreads clArret(*this);
    DumpMemoire(clDump);
  }
  if (clDump.clGetErreur().eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return true;
  if (pclErreur != nullptr) pclErreur->Copy(clDump.clGetErreur());
  return false;
}

bool CMainVM::__bDumpMemoireFichier(CEmpreinteMemoire& clEmpreinte, CDumpMemoire::EModeDump eMode,
                                    const wchar_t* pszChemin, CVM* pclVM, CXError* pclErreur) {
  clEmpreinte.EffaceEcrits();
  CDumpMemoire clDump(clEmpreinte, eMode, pclVM);
  if (!__bDumpMemoire(clDump, pclErreur)) return false;
  CKLBIN clAudit;
  clDump.RemplitBufferAudit(clAudit, kGENRE_AUDIT_DUMP);
  bPrepareFichierPrive(pszChemin, kMODE_FICHIER_DUMP);
  CVJFile clFichier(kTYPE_FICHIER_MEMOIRE);
  if (!clFichier.bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_CREE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return false;
  }
  bool bOk = true;
  try {
    u32 nEcrit = 0;
    clFichier.xWrite(clAudit.pbyGet(), static_cast<u32>(clAudit.nGetTaille()), &nEcrit);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    bOk = false;
  }
  clFichier.Close();
  return bOk;
}

bool CMainVM::bDumpMemoire(const wchar_t* pszMotif, CContexteGlobalClient* pclClient, CVM* pclVM,
                           CXError* pclErreur) {
  bool bAttendu = false;
  if (!m_bDumpMemoireEnCours.compare_exchange_strong(bAttendu, true)) return true;  // one dump at a time
  const bool bOk = __bDumpMemoireInterne(pszMotif, pclClient, pclVM, pclErreur);
  m_bDumpMemoireEnCours = false;
  return bOk;
}

void CMainVM::DumpMemoireInteractif() {
  bDumpMemoire(L"?", this, pclGetVMProjet(), pclGetErreurPrincipale());
}

namespace {

// A message of the machine's resources shown to the user through the
// user-interface component's information function; without the text in the
// resources, a short text of our own (the path, when given, in it).
void AfficheMessageDump(CVM* pclVM, unsigned int nMessage, const wchar_t* pszDefaut, const wchar_t* pszChemin) {
  if (pclVM == nullptr) return;
  CXYString<wchar_t> strFormat;
  std::wstring sTexte = pszDefaut;
  if (DLLRES_bLoadString(&gstMyModuleInfo0, nMessage, &strFormat) && strFormat.pszGet() != nullptr &&
      strFormat.pszGet()[0] != 0) {
    sTexte = strFormat.pszGet();
  }
  if (pszChemin != nullptr) {
    const std::size_t n = sTexte.find(L"%s");
    if (n != std::wstring::npos) {
      sTexte.replace(n, 2, pszChemin);
    } else {
      sTexte += L" ";
      sTexte += pszChemin;
    }
  }
  pclVM->OBJ_Info(sTexte.c_str());
}

}  // namespace

bool CMainVM::__bDumpMemoireInterne(const wchar_t* pszMotif, CContexteGlobalClient* pclClient, CVM* pclVM,
                                    CXError* pclErreur) {
  wchar_t sz[kLONGUEUR_NOM + 1];
  const bool bInteractif = pszMotif != nullptr && pszMotif[0] == L'?';
  if (bInteractif) {
    CLogAudit* pclLog = pclClient != nullptr ? pclClient->pclGetLogAudit() : nullptr;
    if (pclLog != nullptr && (pclLog->nGetEtatAudit() & CLogExecution::kETAT_ACTIF) != 0) {
      const bool bOk = bDumpMemoireAudit(*pclLog, formatlog::kEVT_MEMOIRE, pclVM, pclErreur);
      if (bOk) AfficheMessageDump(pclVM, kMSG_DUMP_MEMOIRE_AUDIT, L"The memory dump was written to the audit.", nullptr);
      return bOk;
    }
    FormateNomFichierExtension(sz, nullptr, kEXTENSION_MEMOIRE);
    CXYString<wchar_t> strChemin(sz);
    const int e = vnSelecteurFichier(kMSG_DUMP_MEMOIRE_TITRE, kMSG_DUMP_MEMOIRE_FILTRE, strChemin, kEXTENSION_MEMOIRE,
                                     pclVM, pclErreur);
    if (e != 0) return e == 1;  // cancelled: nothing to do
    const std::wstring sChoisi = strChemin.pszGet() != nullptr ? strChemin.pszGet() : L"";
    const std::size_t n = std::min(sChoisi.size(), kLONGUEUR_NOM);
    sChoisi.copy(sz, n);
    sz[n] = 0;
  } else {
    FormateNomFichierExtension(sz, pszMotif, kEXTENSION_MEMOIRE);
  }
  CEmpreinteMemoire clEmpreinte;
  const bool bOk = __bDumpMemoireFichier(clEmpreinte, CDumpMemoire::MODE_COMPLET, sz, pclVM, pclErreur);
  if (bOk && bInteractif) AfficheMessageDump(pclVM, kMSG_DUMP_MEMOIRE_ECRIT, L"Memory dump written to %s.", sz);
  return bOk;
}

bool CMainVM::bDebutDiffMemoire(CVM* pclVM, CXError* pclErreur) {
  m_clEmpreinteMemoire.Vide();
  CDumpMemoire clDump(m_clEmpreinteMemoire, CDumpMemoire::MODE_EMPREINTE, pclVM);
  return __bDumpMemoire(clDump, pclErreur);
}

bool CMainVM::bFinDiffMemoire(const wchar_t* pszMotif, CVM* pclVM, CXError* pclErreur) {
  wchar_t sz[kLONGUEUR_NOM + 1];
  FormateNomFichierExtension(sz, pszMotif, kEXTENSION_MEMOIRE);
  return __bDumpMemoireFichier(m_clEmpreinteMemoire, CDumpMemoire::MODE_DIFFERENCE, sz, pclVM, pclErreur);
}

bool CMainVM::bDumpMemoireAudit(CLogAudit& clLog, u8 nSousGenre, CVM* pclVM, CXError* pclErreur) {
  CEmpreinteMemoire clEmpreinte;
  return __bDumpMemoireAudit(clEmpreinte, CDumpMemoire::MODE_COMPLET, clLog, nSousGenre, pclVM, pclErreur);
}

bool CMainVM::bFinDiffMemoireAudit(CLogAudit& clLog, CVM* pclVM, CXError* pclErreur) {
  return __bDumpMemoireAudit(m_clEmpreinteMemoire, CDumpMemoire::MODE_DIFFERENCE, clLog,
                             formatlog::kEVT_DIFFERENCE_MEMOIRE, pclVM, pclErreur);
}

bool CMainVM::__bDumpMemoireAudit(CEmpreinteMemoire& clEmpreinte, CDumpMemoire::EModeDump eMode, CLogAudit& clLog,
                                  u8 nSousGenre, CVM* pclVM, CXError* pclErreur) {
  if (!clLog.bActifLogAudit(0)) return true;
  clEmpreinte.EffaceEcrits();
  CDumpMemoire clDump(clEmpreinte, eMode, pclVM);
  if (!__bDumpMemoire(clDump, pclErreur)) return false;
  CKLBIN clAudit;
  clDump.RemplitBufferAudit(clAudit, kGENRE_AUDIT_DUMP);
  const u32 nCode = clAudit.nGetTaille() >= static_cast<int>(kTAILLE_ENTETE_AUDIT)
                        ? static_cast<u32>(clAudit.nGetTaille()) - kTAILLE_ENTETE_AUDIT
                        : 0;
  CKLBIN clRecord;
  formatlog::EvenementDump(clRecord, &vclGetEncrypteur(), vwGetLogID(), 0, nSousGenre, formatlog::qwMaintenant(), nullptr,
                           nCode, clDump.nGetTotal());
  clLog.EcritLogAudit(clRecord, 0, nullptr, &clAudit);
  return true;
}

}  // namespace vj
