// Command line, directories and resources: the application's command line,
// whole or by parameter or option; the directories of its execution
// context and the identified directories of the main machine; and the
// resource functions this platform does not offer.
#include <mutex>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Identified directories and the answer of one the main machine refuses.
constexpr int kREP_DONNEES_UTILISATEUR = 1;
constexpr int kREP_DONNEES_COMMUN = 2;
constexpr int kREP_GLOBAL_UTILISATEUR = 3;
constexpr int kREP_GLOBAL_COMMUN = 4;
constexpr wchar_t kREFUS[] = {4, 0};
// A resource function this platform does not offer (its name).
constexpr unsigned int kERR_RESSOURCE_INDISPONIBLE = 1183;

CXYString<wchar_t> sRepertoireIdentifie(int nGenre, int nCree) {
  wchar_t sz[CMainVM::kTAILLE_REPERTOIRE] = {};
  if (gpclMainVM == nullptr ||
      !gpclMainVM->bRemplitRepertoireIdentifie(sz, nGenre, static_cast<unsigned int>(nCree))) {
    return CXYString<wchar_t>(kREFUS);
  }
  return CXYString<wchar_t>(sz);
}

// A directory without its last "/" (only when it is the last character).
CXYString<wchar_t> sSansSeparateur(const wchar_t* psz) {
  CTString s(psz != nullptr ? psz : L"");
  const int n = static_cast<int>(s.nTaille());
  if (n > 0 && s.pszGet()[n - 1] == L'/') s.Set(s.pszGet(), static_cast<unsigned long>(n - 1));
  return CXYString<wchar_t>(s.pszGet());
}

// The main machine's command line (an empty one made and kept when none
// was given).
CLigneCommande* pclLigne() { return gpclMainVM != nullptr ? gpclMainVM->pclGetLigneCommande() : nullptr; }

}  // namespace

CXYString<wchar_t> CComposanteVM::LigneCommande() {
  CLigneCommande* pcl = pclLigne();
  return CXYString<wchar_t>(pcl != nullptr ? pcl->vpszGetLigneCommande() : L"");
}

CXYString<wchar_t> CComposanteVM::LigneCommande(int nParametre) {
  CLigneCommande* pcl = pclLigne();
  CTString s;
  // Parameters count from 1: 0 and negative numbers name none (and the
  // lowest integer has no number before it).
  if (pcl != nullptr && nParametre >= 1) pcl->vbGetOption(s, nParametre - 1);
  return CXYString<wchar_t>(s.pszGet());
}

CXYString<wchar_t> CComposanteVM::LigneCommande(const wchar_t* pszOption, const wchar_t* pszDefaut) {
  CLigneCommande* pcl = pclLigne();
  CTString s(pszDefaut != nullptr ? pszDefaut : L"");
  if (pcl != nullptr) pcl->vbGetOption(s, pszOption != nullptr ? pszOption : L"", pszDefaut != nullptr ? pszDefaut : L"");
  return CXYString<wchar_t>(s.pszGet());
}

CXYString<wchar_t> CComposanteVM::fRepExe() {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  return sSansSeparateur(pcl != nullptr ? pcl->vpszGetRepertoireExecution() : L"");
}

CXYString<wchar_t> CComposanteVM::fRepDonnees() {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  if (pcl == nullptr) return CXYString<wchar_t>();
  const wchar_t* psz = pcl->vpszGetRepertoireDonnees();
  if (psz == nullptr || psz[0] == 0) psz = pcl->vpszGetRepertoireExecution();
  return sSansSeparateur(psz);
}

CXYString<wchar_t> CComposanteVM::fRepRessource() {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  CTString s;
  if (pcl != nullptr) pcl->RemplitRepertoireRessource(s);
  return CXYString<wchar_t>(s.pszGet());
}

CXYString<wchar_t> CComposanteVM::fRepGlobalCommun() { return sRepertoireIdentifie(kREP_GLOBAL_COMMUN, 1); }
CXYString<wchar_t> CComposanteVM::fRepGlobalUtilisateur() { return sRepertoireIdentifie(kREP_GLOBAL_UTILISATEUR, 1); }
CXYString<wchar_t> CComposanteVM::fRepDonneesCommun(int nCree) {
  return sRepertoireIdentifie(kREP_DONNEES_COMMUN, nCree);
}
CXYString<wchar_t> CComposanteVM::fRepDonneesUtilisateur(int nCree) {
  return sRepertoireIdentifie(kREP_DONNEES_UTILISATEUR, nCree);
}
CXYString<wchar_t> CComposanteVM::fRepTabulex() { return CXYString<wchar_t>(); }
CXYString<wchar_t> CComposanteVM::fListeRessource() { return CXYString<wchar_t>(); }

bool CComposanteVM::fExtraitRessource() {
  // The function's name from the machine's table, by the call's function.
  const STKLAppel* pst = pstGetAppelCourant();
  const CTablesComposanteVM& clTables = CTablesComposanteVM::s_clGet();
  CXYString<wchar_t> sNom;
  if (pst != nullptr) {
    _s_GetNomFonction(sNom, static_cast<unsigned long>(pst->nFonction), clTables.ptabFonction(),
                      static_cast<unsigned long>(CTablesComposanteVM::kNB_FONCTIONS));
  }
  if (sNom.nGetLongueur() == 0) sNom = CXYString<wchar_t>(L"fExtraitRessource");
  RaiseError(&gstMyModuleInfo0, kERR_RESSOURCE_INDISPONIBLE, sNom.pszGet());
  return false;
}

namespace {

const STMethodeIntegree gtabRepertoire[] = {
    {"LigneCommande",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const int nSyntaxe = cl.pstAppel() != nullptr ? cl.pstAppel()->nSyntaxe : -1;
       if (cl.nNbArgument() == 0) {
         cl.SetChaine(c.LigneCommande());
       } else if (nSyntaxe == 1 || (nSyntaxe < 0 && cl.pszTexte(0) == nullptr)) {
         cl.SetChaine(c.LigneCommande(cl.nEntier(0)));
       } else {
         cl.SetChaine(c.LigneCommande(cl.pszTexte(0), cl.pszTexte(1)));
       }
     }},
    {"fRepExe", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepExe()); }},
    {"fRepDonnees", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepDonnees()); }},
    {"fRepRessource", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepRessource()); }},
    {"fRepGlobalCommun", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepGlobalCommun()); }},
    {"fRepGlobalUtilisateur", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepGlobalUtilisateur()); }},
    {"fRepDonneesCommun",
     [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepDonneesCommun(cl.nEntier(0))); }},
    {"fRepDonneesUtilisateur",
     [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepDonneesUtilisateur(cl.nEntier(0))); }},
    {"fRepTabulex", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fRepTabulex()); }},
    {"fListeRessource", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().fListeRessource(), 126); }},
    {"fExtraitRessource", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().fExtraitRessource() ? 1 : 0); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesRepertoire() { return gtabRepertoire; }

}  // namespace vj
