// The facade of the server accounts, groups and rights, the backups and
// their restores, the tasks, the scheduled backups and optimisations and
// the schedules of every kind, and the cluster of servers: one engine
// context operation each, with the fixed values of the omitted arguments.
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "include/IKLTableau.h"
#include "include/STKLFonction.h"
#include "util/any/CAny.h"
#include "util/platform/CGaugeControl.h"

namespace vj {

namespace {

// The kinds of object of the rights functions.
constexpr int kADM_DROIT_SERVEUR = 1;
constexpr int kADM_DROIT_BASE = 2;
constexpr int kADM_DROIT_FICHIER = 4;
constexpr int kADM_DROIT_VUE = 8;
// The shared empty text of the restores that name a backup by identifier.
constexpr const wchar_t* kADM_VIDE = CXYString<wchar_t>::ChaineVide;
// The engine context's task record, as the language's variables.
constexpr int kADM_TACHE_JOUR_DU_MOIS = 84;
constexpr int kADM_TACHE_JOUR_DE_LA_SEMAINE = 85;
constexpr int kADM_TACHE_MOIS = 86;
constexpr int kADM_TACHE_HEURE = 87;
constexpr int kADM_TACHE_MINUTE = 88;
constexpr int kADM_TACHE_EXECUTIONS = 89;
constexpr int kADM_TACHE_JOUR_OU_SEMAINE = 90;
constexpr int kADM_TACHE_DESCRIPTION = 91;
// The old task syntax's own arguments: the connection and the procedure.
constexpr int kADM_TACHE_ARGUMENTS_FIXES = 2;

}  // namespace

// ---- Accounts and groups.

bool CComposanteQuillbase::HAjouteUtilisateur(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAjouteUtilisateur(pszConnexion); });
}
bool CComposanteQuillbase::HModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifieUtilisateur(pszConnexion, pszUtilisateur); });
}
bool CComposanteQuillbase::HSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bSupprimeUtilisateur(pszConnexion, pszUtilisateur); });
}
bool CComposanteQuillbase::HInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoUtilisateur(pszConnexion, pszUtilisateur); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeUtilisateur(const wchar_t* pszConnexion) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeUtilisateur(pp, pszConnexion); });
}
bool CComposanteQuillbase::HRAZUtilisateur() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZUtilisateur(); });
}
bool CComposanteQuillbase::HAjouteGroupe(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAjouteGroupe(pszConnexion); });
}
bool CComposanteQuillbase::HModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifieGroupe(pszConnexion, pszGroupe); });
}
bool CComposanteQuillbase::HSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeGroupe(pszConnexion, pszGroupe); });
}
bool CComposanteQuillbase::HInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoGroupe(pszConnexion, pszGroupe); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeGroupe(const wchar_t* pszConnexion) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeGroupe(pp, pszConnexion); });
}
bool CComposanteQuillbase::HRAZGroupe() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZGroupe(); });
}
bool CComposanteQuillbase::HRAZClient() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZClient(); });
}
bool CComposanteQuillbase::HChangeMotDePasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHChangeMotDePasse(pszFichier, pszMotDePasse); });
}
bool CComposanteQuillbase::HErreurMotDePasse() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHErreurMotDePasse(pb); });
}
bool CComposanteQuillbase::HInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInterditAccesBaseDeDonnees(pszConnexion, pszBase); });
}
bool CComposanteQuillbase::HFinInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bFinHInterditAccesBaseDeDonnees(pszConnexion, pszBase); });
}

// ---- Rights: kind 1 the server, 2 a database, 4 a file, 8 a view.

bool CComposanteQuillbase::__bHModifieDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                                            const wchar_t* pszDroits, const wchar_t* pszValeurs,
                                            const wchar_t* pszBase, const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHModifieDroit(pszConnexion, pszUtilisateur, nObjet, pszDroits, pszValeurs, pszBase, pszFichier);
  });
}
CXYString<wchar_t> CComposanteQuillbase::__sHInfoDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                       int nObjet, const wchar_t* pszDroits, int nOptions,
                                                       const wchar_t* pszBase, const wchar_t* pszFichier) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoDroit(pp, pszConnexion, pszUtilisateur, nObjet, pszDroits, static_cast<unsigned int>(nOptions),
                           pszBase, pszFichier);
  });
}
bool CComposanteQuillbase::HModifieDroitServeur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                const wchar_t* pszDroits, const wchar_t* pszValeurs) {
  return __bHModifieDroit(pszConnexion, pszUtilisateur, kADM_DROIT_SERVEUR, pszDroits, pszValeurs, nullptr, nullptr);
}
bool CComposanteQuillbase::HModifieDroitBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                      const wchar_t* pszDroits, const wchar_t* pszValeurs,
                                                      const wchar_t* pszBase) {
  return __bHModifieDroit(pszConnexion, pszUtilisateur, kADM_DROIT_BASE, pszDroits, pszValeurs, pszBase, nullptr);
}
bool CComposanteQuillbase::HModifieDroitFichier(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                const wchar_t* pszDroits, const wchar_t* pszValeurs,
                                                const wchar_t* pszBase, const wchar_t* pszFichier) {
  return __bHModifieDroit(pszConnexion, pszUtilisateur, kADM_DROIT_FICHIER, pszDroits, pszValeurs, pszBase,
                          pszFichier);
}
bool CComposanteQuillbase::HModifieDroitVue(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                            const wchar_t* pszDroits, const wchar_t* pszValeurs,
                                            const wchar_t* pszBase, const wchar_t* pszVue) {
  return __bHModifieDroit(pszConnexion, pszUtilisateur, kADM_DROIT_VUE, pszDroits, pszValeurs, pszBase, pszVue);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoDroitServeur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                           const wchar_t* pszDroits, int nOptions) {
  return __sHInfoDroit(pszConnexion, pszUtilisateur, kADM_DROIT_SERVEUR, pszDroits, nOptions, nullptr, nullptr);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoDroitBaseDeDonnees(const wchar_t* pszConnexion,
                                                                 const wchar_t* pszUtilisateur,
                                                                 const wchar_t* pszDroits, const wchar_t* pszBase,
                                                                 int nOptions) {
  return __sHInfoDroit(pszConnexion, pszUtilisateur, kADM_DROIT_BASE, pszDroits, nOptions, pszBase, nullptr);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoDroitFichier(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                           const wchar_t* pszDroits, const wchar_t* pszBase,
                                                           const wchar_t* pszFichier, int nOptions) {
  return __sHInfoDroit(pszConnexion, pszUtilisateur, kADM_DROIT_FICHIER, pszDroits, nOptions, pszBase, pszFichier);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoDroitVue(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                                       const wchar_t* pszDroits, const wchar_t* pszBase,
                                                       const wchar_t* pszVue, int nOptions) {
  return __sHInfoDroit(pszConnexion, pszUtilisateur, kADM_DROIT_VUE, pszDroits, nOptions, pszBase, pszVue);
}

// ---- Backups and restores.

int CComposanteQuillbase::HSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSource,
                                      const wchar_t* pszDestination, int nAvecIndex, const wchar_t* pszDescription,
                                      IJaugeExec* piJauge) {
  CBackupDesc cl;
  cl.sSource = pszSource != nullptr ? pszSource : L"";
  cl.sDestination = pszDestination != nullptr ? pszDestination : L"";
  cl.bAvecIndex = static_cast<u8>(nAvecIndex) != 0;
  cl.sDescription = pszDescription != nullptr ? pszDescription : L"";
  cl.piJauge = piJauge;
  return HSauvegarde(pszConnexion, &cl);
}
int CComposanteQuillbase::HSauvegarde(const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde) {
  return static_cast<int>(__xSortie(0u, [&](IQBContextExtended& ctx, unsigned int* pn) {
    return ctx.bHSauvegarde(pn, pszConnexion, pclSauvegarde);
  }));
}
bool CComposanteQuillbase::HAnnuleSauvegarde(const wchar_t* pszConnexion, int nId) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHAnnuleSauvegarde(pszConnexion, static_cast<unsigned int>(nId)); });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoSauvegarde(const wchar_t* pszConnexion, int nId) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoSauvegarde(pp, pszConnexion, static_cast<unsigned int>(nId));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoSauvegarde(const wchar_t* pszConnexion) {
  return HInfoSauvegarde(pszConnexion, 0);
}
bool CComposanteQuillbase::HSupprimeSauvegarde(const wchar_t* pszConnexion, int nId) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHSupprimeSauvegarde(pszConnexion, static_cast<unsigned int>(nId)); });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, int nId) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegarde(pszConnexion, kADM_VIDE, static_cast<unsigned int>(nId), nullptr);
  });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegarde(pszConnexion, kADM_VIDE, static_cast<unsigned int>(nId), &clJauge);
  });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHRestaureSauvegarde(pszConnexion, pszSauvegarde, 0, nullptr); });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde,
                                               IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHRestaureSauvegarde(pszConnexion, pszSauvegarde, 0, &clJauge); });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, const wchar_t* psz1,
                                               const wchar_t* psz2) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeEtendu(pszConnexion, kADM_VIDE, static_cast<unsigned int>(nId), psz1, psz2,
                                          nullptr);
  });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, int nId, const wchar_t* psz1,
                                               const wchar_t* psz2, IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeEtendu(pszConnexion, kADM_VIDE, static_cast<unsigned int>(nId), psz1, psz2,
                                          &clJauge);
  });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde,
                                               const wchar_t* psz1, const wchar_t* psz2) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeEtendu(pszConnexion, pszSauvegarde, 0, psz1, psz2, nullptr);
  });
}
bool CComposanteQuillbase::HRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde,
                                               const wchar_t* psz1, const wchar_t* psz2, IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeEtendu(pszConnexion, pszSauvegarde, 0, psz1, psz2, &clJauge);
  });
}
bool CComposanteQuillbase::HRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde,
                                                   const wchar_t* pszSauvegarde2, IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeDiff(pszConnexion, pszSauvegarde, 0, pszSauvegarde2, 0,
                                        piJauge != nullptr ? &clJauge : nullptr);
  });
}
bool CComposanteQuillbase::HRestaureSauvegardeDiff(const wchar_t* pszConnexion, int nId, int nId2,
                                                   IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRestaureSauvegardeDiff(pszConnexion, nullptr, static_cast<unsigned int>(nId), nullptr,
                                        static_cast<unsigned int>(nId2), piJauge != nullptr ? &clJauge : nullptr);
  });
}

// ---- Scheduled backups and optimisations.

bool CComposanteQuillbase::HAjouteSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifieSauvegardePlanifiee(pszConnexion, pcl, true); });
}
bool CComposanteQuillbase::HModifieSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pcl) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHModifieSauvegardePlanifiee(pszConnexion, pcl, false); });
}
bool CComposanteQuillbase::HSupprimeSauvegardePlanifie(const wchar_t* pszConnexion, int nId) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeSauvegardePlanifiee(pszConnexion, nId); });
}
IKLTableau* CComposanteQuillbase::HListeSauvegardePlanifie(const wchar_t* pszConnexion) {
  return __xSortie(static_cast<IKLTableau*>(nullptr), [&](IQBContextExtended& ctx, IKLTableau** pp) {
    return ctx.bHListeSauvegardePlanifiee(pp, pszConnexion);
  });
}
bool CComposanteQuillbase::HExecuteSauvegardePlanifiee(const wchar_t* pszConnexion, int nId, int nDrapeau) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHExecuteSauvegardePlanifiee(pszConnexion, nId, static_cast<u8>(nDrapeau) != 0);
  });
}
bool CComposanteQuillbase::HAjouteOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHModifieOptimisationPlanifiee(pszConnexion, pcl, true); });
}
bool CComposanteQuillbase::HModifieOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHModifieOptimisationPlanifiee(pszConnexion, pcl, false); });
}
bool CComposanteQuillbase::HSupprimeOptimisationPlanifiee(const wchar_t* pszConnexion, int nId) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeOptimisationPlanifiee(pszConnexion, nId); });
}
IKLTableau* CComposanteQuillbase::HListeOptimisationPlanifiee(const wchar_t* pszConnexion) {
  return __xSortie(static_cast<IKLTableau*>(nullptr), [&](IQBContextExtended& ctx, IKLTableau** pp) {
    return ctx.bHListeOptimisationPlanifiee(pp, pszConnexion);
  });
}

// ---- Schedules of every kind.

bool CComposanteQuillbase::HAjoutePlanification(const wchar_t* pszConnexion, CKLTask* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAjouteTache(nullptr, pszConnexion, pcl); });
}
bool CComposanteQuillbase::HAjoutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return HAjouteOptimisationPlanifiee(pszConnexion, pcl);
}
bool CComposanteQuillbase::HAjoutePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl) {
  return HAjouteSauvegardePlanifiee(pszConnexion, pcl);
}
bool CComposanteQuillbase::HAjoutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifiePlanification(pszConnexion, pcl, true); });
}
bool CComposanteQuillbase::HModifiePlanification(const wchar_t* pszConnexion, CKLTask* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHModifieTache(pszConnexion, pcl != nullptr ? static_cast<int>(pcl->nGetIdentifiant()) : 0, pcl);
  });
}
bool CComposanteQuillbase::HModifiePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return HModifieOptimisationPlanifiee(pszConnexion, pcl);
}
bool CComposanteQuillbase::HModifiePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl) {
  return HModifieSauvegardePlanifiee(pszConnexion, pcl);
}
bool CComposanteQuillbase::HModifiePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifiePlanification(pszConnexion, pcl, false); });
}
bool CComposanteQuillbase::HSupprimePlanification(const wchar_t* pszConnexion, CKLTask* pcl) {
  return HSupprimeTache(pszConnexion, pcl != nullptr ? static_cast<int>(pcl->nGetIdentifiant()) : 0);
}
bool CComposanteQuillbase::HSupprimePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return HSupprimeOptimisationPlanifiee(pszConnexion, pcl != nullptr ? static_cast<int>(pcl->nIdentifiant) : 0);
}
bool CComposanteQuillbase::HSupprimePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl) {
  return HSupprimeSauvegardePlanifie(pszConnexion, pcl != nullptr ? static_cast<int>(pcl->nIdentifiant) : 0);
}
bool CComposanteQuillbase::HSupprimePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimePlanification(pszConnexion, pcl); });
}
bool CComposanteQuillbase::HExecutePlanification(const wchar_t* pszConnexion, CKLTask* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExecutePlanification(pszConnexion, pcl); });
}
bool CComposanteQuillbase::HExecutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExecutePlanification(pszConnexion, pcl); });
}
bool CComposanteQuillbase::HExecutePlanification(const wchar_t* pszConnexion, CBackupDesc* pcl, int nDrapeau) {
  return HExecuteSauvegardePlanifiee(pszConnexion, pcl != nullptr ? static_cast<int>(pcl->nIdentifiant) : 0, nDrapeau);
}
bool CComposanteQuillbase::HExecutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExecutePlanification(pszConnexion, pcl); });
}
IKLTableau* CComposanteQuillbase::HListePlanification(const wchar_t* pszConnexion, int nGenre) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return nullptr;
  // On failure the engine's empty array of the kind comes back all the same.
  IKLTableau* piTableau = nullptr;
  if (!pi->bHListePlanification(&piTableau, pszConnexion, nGenre)) __CoordinateError();
  return piTableau;
}

// ---- Tasks.

int CComposanteQuillbase::HAjouteTache(const wchar_t* pszConnexion, CKLTask* pcl) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHAjouteTache(pn, pszConnexion, pcl); });
}
int CComposanteQuillbase::HAjouteTache(const wchar_t* pszConnexion, const wchar_t* pszProcedure) {
  const STKLAppel* pstAppel = pstGetAppelCourant();
  IVM* piVM = pstAppel != nullptr ? pstAppel->piVM : nullptr;
  CKLTask clTache;
  if (!clTache.bInit(piVM, pclGetError())) return 0;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return 0;
  // The schedule of the context's task record.
  auto Texte = [&](int nVariable, std::wstring* ps) {
    void* p = nullptr;
    if (!pi->bGetVariableAdresse(&p, nVariable) || p == nullptr) return false;
    const wchar_t* psz = static_cast<const CXYString<wchar_t>*>(p)->pszGet();
    *ps = psz != nullptr ? psz : L"";
    return true;
  };
  auto Nombre = [&](int nVariable, u32* pn) {
    void* p = nullptr;
    if (!pi->bGetVariableAdresse(&p, nVariable) || p == nullptr) return false;
    *pn = *static_cast<const u32*>(p);
    return true;
  };
  u32 nExecutions = 0;
  u32 nJourOuSemaine = 0;
  if (!Texte(kADM_TACHE_JOUR_DU_MOIS, &clTache.sJourDuMois) ||
      !Texte(kADM_TACHE_JOUR_DE_LA_SEMAINE, &clTache.sJourDeLaSemaine) || !Texte(kADM_TACHE_MOIS, &clTache.sMois) ||
      !Texte(kADM_TACHE_HEURE, &clTache.sHeure) || !Texte(kADM_TACHE_MINUTE, &clTache.sMinute) ||
      !Nombre(kADM_TACHE_EXECUTIONS, &nExecutions) || !Nombre(kADM_TACHE_JOUR_OU_SEMAINE, &nJourOuSemaine) ||
      !Texte(kADM_TACHE_DESCRIPTION, &clTache.sDescription)) {
    __CoordinateError();
    return 0;
  }
  clTache.nNombreExecution = static_cast<int>(nExecutions);
  clTache.bJourDuMoisOuDeLaSemaine = static_cast<u8>(nJourOuSemaine) != 0;
  clTache.sProcedure = pszProcedure != nullptr ? pszProcedure : L"";
  // The call's arguments from the third on are the procedure's.
  std::unique_ptr<CAny[]> tabValeurs;
  unsigned int nValeurs = 0;
  if (!__bValeursAppel(kADM_TACHE_ARGUMENTS_FIXES, &tabValeurs, &nValeurs)) return 0;
  std::vector<CAny> tabParametres(tabValeurs.get(), tabValeurs.get() + nValeurs);
  if (!clTache.bSetParametres(tabParametres, piVM, pclGetError())) return 0;
  return HAjouteTache(pszConnexion, &clTache);
}
bool CComposanteQuillbase::HModifieTache(const wchar_t* pszConnexion, int nId, CKLTask* pcl) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifieTache(pszConnexion, nId, pcl); });
}
bool CComposanteQuillbase::HSupprimeTache(const wchar_t* pszConnexion, int nId) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeTache(pszConnexion, nId); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeTache(const wchar_t* pszConnexion) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeTache(pp, pszConnexion); });
}
int CComposanteQuillbase::HActiveTache(const wchar_t* pszConnexion, int nId, int nEtat) {
  return __xSortie(static_cast<signed char>(1), [&](IQBContextExtended& ctx, signed char* pb) {
    return ctx.bHActiveTache(pb, pszConnexion, nId, static_cast<u8>(nEtat) != 0, false);
  });
}
int CComposanteQuillbase::HActiveTache(const wchar_t* pszConnexion, int nId) {
  return __xSortie(static_cast<signed char>(1), [&](IQBContextExtended& ctx, signed char* pb) {
    return ctx.bHActiveTache(pb, pszConnexion, nId, false, true);
  });
}

// ---- The cluster of servers.

bool CComposanteQuillbase::HClusterDemarre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHClusterDemarre(pszAdresse, pszMotDePasse); });
}
bool CComposanteQuillbase::HClusterArrete(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHClusterArrete(pszAdresse, pszMotDePasse); });
}
int CComposanteQuillbase::HClusterEtat(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return static_cast<int>(__xSortie(0u, [&](IQBContextExtended& ctx, unsigned int* pn) {
    return ctx.bHClusterEtat(pn, pszAdresse, pszMotDePasse);
  }));
}
CXYString<wchar_t> CComposanteQuillbase::HClusterInfoNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHClusterInfoNoeud(pp, pszAdresse, pszMotDePasse); });
}
bool CComposanteQuillbase::HClusterAjouteNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                               const wchar_t* pszNoeud) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHClusterAjouteNoeud(pszAdresse, pszMotDePasse, pszNoeud); });
}
bool CComposanteQuillbase::HClusterSupprimeNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszNoeud) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHClusterSupprimeNoeud(pszAdresse, pszMotDePasse, pszNoeud); });
}
bool CComposanteQuillbase::HClusterIgnoreSynchro(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszNoeud) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHClusterIgnoreSynchro(pszAdresse, pszMotDePasse, pszNoeud); });
}
CXYString<wchar_t> CComposanteQuillbase::HClusterParametre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                                           int nParametre, const CAny* pclValeur) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHClusterParametre(pp, pszAdresse, pszMotDePasse, static_cast<unsigned int>(nParametre), pclValeur);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HClusterInfoSynchronisation(const wchar_t* pszAdresse,
                                                                     const wchar_t* pszMotDePasse,
                                                                     const wchar_t* pszNoeud) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHClusterInfoSynchronisation(pp, pszAdresse, pszMotDePasse, pszNoeud);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HClusterInfoErreurSynchronisation(const wchar_t* pszAdresse,
                                                                           const wchar_t* pszMotDePasse,
                                                                           const wchar_t* pszNoeud) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHClusterInfoErreurSynchronisation(pp, pszAdresse, pszMotDePasse, pszNoeud);
  });
}
bool CComposanteQuillbase::HDupliqueBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase,
                                                  IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHDuplicateDatabase(pszConnexion, pszBase, piJauge != nullptr ? &clJauge : nullptr);
  });
}
bool CComposanteQuillbase::HMiseAJourVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nDrapeau) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCreateViewServer(pszConnexion, pszVue, true, static_cast<u8>(nDrapeau) != 0);
  });
}

}  // namespace vj
