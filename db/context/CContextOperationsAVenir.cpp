// The operations of the engine context whose functions are not built yet.
// Each fails the same way: the context error becomes 72326 (an internal
// error of the engine) and the answer is the failure of its kind. An
// operation leaves this file, and the block of CContext.h that declares
// these, when its function is built.
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

void CtxAVenir_Refuse(CXError& clErreur) {
  clErreur.RAZ();
  clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  clErreur.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
}

}  // namespace





bool CContext::bHPrepareRequeteSQL(const wchar_t*, const wchar_t*, int, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExporteXML(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteTexte(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                              IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteRequeteSQL(const wchar_t*, const wchar_t*, int, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteTexte_55(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                                 IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteXML(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                            IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHConnecte(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                          int, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHOuvreConnexion(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHFermeConnexion(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHChangeConnexion(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHOuvreNouvelleConnexion(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                        const wchar_t*, int, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLTransaction(int*, int, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDecritConnexion(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                 const wchar_t*, int, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDiagnostiqueConnexion(wchar_t**, const wchar_t*, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeProvider(wchar_t**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeConnexion(wchar_t**, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLFormatColonneEx(wchar_t**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHEnregistrementVersXML(char**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bNbEnrNeedParse(bool*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLConnecte(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                            const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLDeconnecte(int*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLChangeConnexion(int*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLAssocie(const wchar_t*, int, IKLVariable**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLBloque(int*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLAvance(int*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLDernier(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLCol(CAny*, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLExec(int*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLFerme(int*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLFormatColonne(wchar_t**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLInfoGene(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLListeTables(wchar_t**, bool, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLLitCol(CAny*, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLLitMemo(CKLMemoImage**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLModifie(int*, const wchar_t*, int, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLPositionne(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLPrecedent(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLPremier(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLReqExiste(int*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLSuivant(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bInitSQLTable(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

IQBDataSourceDescription* CContext::piExternalGetSQLDataSourceDescription(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return nullptr;
}

IQBItemData* CContext::piExternalGetSQLItemData(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return nullptr;
}

bool CContext::bSQLListeSource(wchar_t**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLEnDehors() {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bChangeReplicationPath(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLColonne(wchar_t**, unsigned int, const wchar_t*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLLitColForSQLTableODBC(CAny*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLConnecteEx(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSetTypeOfReplicat(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLExecVJR(int*, const wchar_t*, unsigned int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLColonneReq(wchar_t**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLLitMemoText(CAny*, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHOptimiseRequete(const wchar_t*, unsigned int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHChangeLocalisation(const wchar_t*, int, unsigned int, const wchar_t* const* const*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHInfoBlocage(wchar_t**, const wchar_t*, const wchar_t*, long long) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeBaseDeDonnees(wchar_t**, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeUtilisateurConnecte(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHInfoServeur(const wchar_t*, int, wchar_t**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeBaseDeDonneesEx(wchar_t**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHArreteServeur(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDemarreServeur(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHEtatServeur(int*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeBaseDeDonnees(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHActionSurClient(const wchar_t*, int, unsigned int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSurAppelServeur(int, IVM*, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSetConnectionProperty(INAConnectionDescription*, int, const CAny*, CXError*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bGetConnectionProperty(INAConnectionDescription*, int, CAny*, CXError*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

INAConnectionDescription* CContext::piGetNewConnectionDesc(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return nullptr;
}

INAConnectionDescription* CContext::piGetExistingConnectionDesc(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return nullptr;
}

bool CContext::bHSupprimeBaseDeDonneesEx(const wchar_t*, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHFichierExisteCS(const wchar_t*, const wchar_t*, signed char*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bCanGiveNbEnrWhileFilling(bool*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHGereServeur(wchar_t**, const wchar_t*, int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHInfoLog(wchar_t**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRecupereLog(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHPriorite(const wchar_t*, bool, int, int*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHPrioriteClient(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteProcedure(CAny*, const wchar_t*, const wchar_t*, int, IKLVariable**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeElementStocke(wchar_t**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDecritTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*, int, const wchar_t*,
                                      const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHActiveTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDetruitTriggerServeur(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeTriggerServeur(wchar_t**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteXML2(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                             IGaugeControl*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteProcedureAny(CAny*, const wchar_t*, const wchar_t*, int, CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bAttacheDebogueurDirect(const wchar_t*, const void*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bAttacheDebogueurDirect(const wchar_t*, unsigned long long, const void*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bAttacheDebogueurFiltre(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                       const void*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeUtilisateurConnecteEx(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, wchar_t**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSauvegarde(unsigned int*, const wchar_t*, CBackupDesc*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHAnnuleSauvegarde(const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHInfoSauvegarde(wchar_t**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRestaureSauvegarde(const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHReconnecte() {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteRequeteSQLEx(const wchar_t*, const wchar_t*, int, const STManipAUB&) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRepTravailServeur(wchar_t**) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHPurgeRepTravail() {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRestaureSauvegardeEtendu(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, const wchar_t*,
                                          IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeSauvegarde(const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDebitConnexion(long long*, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeServeur(wchar_t**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeConnexionEx(wchar_t**, unsigned int, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHModifieOptimisationPlanifiee(const wchar_t*, COptimisationPlanifiee*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeOptimisationPlanifiee(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeOptimisationPlanifiee(IKLTableau**, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHModifieSauvegardePlanifiee(const wchar_t*, CBackupDesc*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeSauvegardePlanifiee(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeSauvegardePlanifiee(IKLTableau**, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRestaureSauvegardeDiff(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, unsigned int,
                                        IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteSauvegardePlanifiee(const wchar_t*, int, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHCreeTriggerServeur(const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeRepertoire(const wchar_t*, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterDemarre(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterArrete(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterEtat(unsigned int*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoNoeud(wchar_t**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterAjouteNoeud(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterSupprimeNoeud(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterIgnoreSynchro(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterParametre(wchar_t**, const wchar_t*, const wchar_t*, unsigned int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHEnregistrementVersXML(char**, const wchar_t*, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

ISqlAnalyse* CContext::piGetAnalyseQueryEdition(const STManipAUB&) {
  CtxAVenir_Refuse(m_clErreur);
  return nullptr;
}

bool CContext::bHRSAjouteConfig(const wchar_t*, CKLRSConfig*, bool, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRSSupprimeConfig(const wchar_t*, CKLRSConfig*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRSModifieConfig(const wchar_t*, CKLRSConfig*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRSListeConfig(IKLTableau**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSQLConnecteWS(int*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteXLS(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimePlanification(const wchar_t*, CMatViewPlanificationDINO*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHModifiePlanification(const wchar_t*, CMatViewPlanificationDINO*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecutePlanification(const wchar_t*, CKLTask*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecutePlanification(const wchar_t*, COptimisationPlanifiee*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecutePlanification(const wchar_t*, CMatViewPlanificationDINO*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListePlanification(IKLTableau**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHCreateViewServer(const wchar_t*, const wchar_t*, bool, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDropViewServer(const wchar_t*, const wchar_t*, bool, bool, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHInfoViewServer(const wchar_t*, const wchar_t*, wchar_t**, bool*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bQBTListeMot(IKLTableau**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHEnregistrementVersJSON(char**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExporteJSON(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHImporteJSON(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                             IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoSynchronisation(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoErreurSynchronisation(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDuplicateDatabase(const wchar_t*, const wchar_t*, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}
}  // namespace vj
